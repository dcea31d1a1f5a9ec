/*
 * Builds the budget-control tab over the request's ControlPresupuestal: a bar with the account
 * lookup and two buttons, the budget grid, and the budget-summary window opened by F5. Each
 * handler passes the grid's current row to ControlPresupuestal, and for editing rights also the
 * lines grid's current row, then shows or acts on what it returns. The constructor routes the
 * rules' notices and questions to dialogs. Refrescar fills the lookup from Cuentas(), so the
 * combo's item indexes are the ones ElegirCuenta takes and IndiceCuenta gives back.
 */
#include "purchasing/cotizaciones/ui/PestanaPresupuesto.h"

#include "budget/informacion/ui/TfmResumenPresupuestos.h"
#include "common/modulo/Modulo.h"
#include "common/tablas/ui/RejillaEditable.h"
#include "common/ui/LimiteCaracteres.h"
#include "platform/dialogs/DialogService.h"
#include "purchasing/cotizaciones/ControlPresupuestal.h"
#include "purchasing/cotizaciones/Cotizacion.h"
#include "purchasing/cotizaciones/ui/ControlesComunes.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace rq::cotizaciones {

namespace {

// The budget grid draws the lines authorised from an open order in bold.
class DelegadoPresupuesto : public catalogos::DelegadoTabla
{
public:
    DelegadoPresupuesto(ControlPresupuestal &presupuesto, QObject *parent)
        : catalogos::DelegadoTabla(parent)
        , m_presupuesto(presupuesto)
    {}

protected:
    // The base styling comes first, so bold is added on top of the grid's usual look and only
    // changes the weight.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        catalogos::DelegadoTabla::initStyleOption(option, index);
        if (m_presupuesto.Negrita(index.row()))
            option->font.setBold(true);
    }

private:
    ControlPresupuestal &m_presupuesto;
};

} // namespace

PestanaPresupuesto::PestanaPresupuesto(Cotizacion &documento, Ventana ventana, QWidget *parent)
    : QWidget(parent)
    , m_documento(documento)
    , m_ventana(std::move(ventana))
{
    auto *b = new QVBoxLayout(this);
    auto *barra = new QHBoxLayout;
    barra->addWidget(new QLabel(QStringLiteral("Número de cuenta:")));
    m_dblcCuentaCo = new QComboBox;
    m_dblcCuentaCo->setObjectName(QStringLiteral("dblcCuentaCo"));
    // Typed to find an account; left empty, the line keeps none.
    m_dblcCuentaCo->setEditable(true);
    m_dblcCuentaCo->setInsertPolicy(QComboBox::NoInsert);
    barra->addWidget(m_dblcCuentaCo, 1);
    m_tna = new QPushButton(QStringLiteral("Cambiar Autorización del renglón"));
    m_tna->setObjectName(QStringLiteral("tna"));
    m_toolButton7 = new QPushButton(QStringLiteral("Validar renglones"));
    m_toolButton7->setObjectName(QStringLiteral("ToolButton7"));
    m_toolButton7->setToolTip(QStringLiteral("Verificar importe de partidas contra presupuesto"));
    barra->addWidget(m_tna);
    barra->addWidget(m_toolButton7);
    b->addLayout(barra);
    ControlPresupuestal &presupuesto = m_documento.presupuesto();
    // These callbacks live on the document's ControlPresupuestal: its notices go to
    // MostrarResultado, and its questions get the dialog service's answer back as the lambda's
    // return value.
    presupuesto.Avisar = [](const ResultadoReglaCotizacion &r) { MostrarResultado(r); };
    presupuesto.Confirmar = [](const QString &pregunta) { return dialogs().question(pregunta); };
    m_dbgControlPresupuestal = new catalogos::RejillaEditable;
    m_dbgControlPresupuestal->setObjectName(QStringLiteral("dbgControlPresupuestal"));
    // Parented to the grid, the delegate is destroyed with it.
    m_dbgControlPresupuestal->setItemDelegate(
        new DelegadoPresupuesto(presupuesto, m_dbgControlPresupuestal));
    m_dbgControlPresupuestal->setTabla(&presupuesto);
    // As in the lines grid: name and description take the width the other columns leave, and
    // go on to another line of the row rather than being cut.
    QHeaderView *titulos = m_dbgControlPresupuestal->horizontalHeader();
    // With the last section not stretching, only the name and description columns share the spare
    // width.
    titulos->setStretchLastSection(false);
    for (int c : {int(ControlPresupuestal::colNombre), int(ControlPresupuestal::colDescripcion)})
        titulos->setSectionResizeMode(c, QHeaderView::Stretch);
    m_dbgControlPresupuestal->setWordWrap(true);
    // Rows grow to fit the wrapped text instead of keeping a fixed height.
    m_dbgControlPresupuestal->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The tab's eventFilter handles F5 and focus entry on the grid.
    m_dbgControlPresupuestal->installEventFilter(this);
    b->addWidget(m_dbgControlPresupuestal, 1);
    b->addWidget(new QLabel(QStringLiteral(" *  F5 Información de la cuenta contable.")));
    // activated fires only on a user's choice, not on setCurrentIndex, so the sync in
    // mostrarCuentaActual never chooses an account.
    connect(m_dblcCuentaCo, QOverload<int>::of(&QComboBox::activated), this,
            &PestanaPresupuesto::dblcCuentaCoCloseUp);
    // editingFinished comes on Enter or on leaving the lookup; dblcCuentaCoExit acts only when the
    // text is blank.
    connect(m_dblcCuentaCo->lineEdit(), &QLineEdit::editingFinished, this,
            &PestanaPresupuesto::dblcCuentaCoExit);
    connect(m_tna, &QPushButton::clicked, this, &PestanaPresupuesto::tnaClick);
    connect(m_toolButton7, &QPushButton::clicked, this, &PestanaPresupuesto::ToolButton7Click);
    // Each move to another budget row re-applies what that row and the lines grid's current line
    // allow, then shows the new row's account.
    connect(m_dbgControlPresupuestal->selectionModel(), &QItemSelectionModel::currentRowChanged,
            this, [this](const QModelIndex &actual) {
                m_documento.presupuesto().AjustarEdicionPresupuesto(actual.row(),
                                                                    m_ventana.lineas->filaActual());
                mostrarCuentaActual();
            });
    // Made once and parented to the tab; each F5 reuses it with new figures.
    m_fmResumenPresupuestos = new presupuesto::TfmResumenPresupuestos(m_documento.modulo(), this);
}

void PestanaPresupuesto::Refrescar()
{
    ControlPresupuestal &presupuesto = m_documento.presupuesto();
    {
        // Blocks the combo's signals while it is cleared and refilled; the blocker ends with this
        // scope, before mostrarCuentaActual takes its own.
        const QSignalBlocker bloqueo(m_dblcCuentaCo);
        m_dblcCuentaCo->clear();
        // Item text, e.g. account "5100", name "Papelería", cost centre "Ventas" gives "5100
        // Papelería / Ventas".
        for (const Row &c : presupuesto.Cuentas())
            m_dblcCuentaCo->addItem(c[QStringLiteral("CUENTA_PT")].asString() + u' ' +
                                    c[QStringLiteral("NOMBRE_CUENTA")].asString() +
                                    QStringLiteral(" / ") +
                                    c[QStringLiteral("NOMBRE_CENTRO_COSTOS")].asString());
        m_dblcCuentaCo->setEnabled(presupuesto.puedeModificar());
    }
    mostrarCuentaActual();
    MostrarColumnasPresupuesto();
}

int PestanaPresupuesto::ArticuloActual() const
{
    return m_documento.presupuesto()
        .valor(m_dbgControlPresupuestal->filaActual(), QStringLiteral("ARTICULO_ID"))
        .asInt();
}

void PestanaPresupuesto::tnaClick()
{
    // When entregarEdiciones returns false the step is skipped entirely.
    if (!entregarEdiciones(this))
        return;
    const ControlPresupuestal::Paso paso =
        m_documento.presupuesto().tnaClick(m_dbgControlPresupuestal->filaActual());
    if (paso.guardar)
        m_ventana.GuardarTrasAutorizar(paso.validacionFallida ? 0 : paso.doctoRqDetId);
    else
        m_ventana.Refrescar();
}

void PestanaPresupuesto::ToolButton7Click()
{
    if (!entregarEdiciones(this))
        return;
    m_documento.presupuesto().ToolButton7Click();
    // After the check the grid goes back to its first row.
    m_dbgControlPresupuestal->irAFila(0);
}

void PestanaPresupuesto::dblcCuentaCoCloseUp(int indice)
{
    m_documento.presupuesto().ElegirCuenta(m_dbgControlPresupuestal->filaActual(), indice);
}

void PestanaPresupuesto::dblcCuentaCoExit()
{
    // Any non-blank text keeps the account; only text that is empty after trimming, such as "   ",
    // removes it.
    if (!m_dblcCuentaCo->currentText().trimmed().isEmpty())
        return;
    m_documento.presupuesto().QuitarCuenta(m_dbgControlPresupuestal->filaActual());
}

void PestanaPresupuesto::mostrarCuentaActual()
{
    // Blocked so nothing connected to the combo reacts to this sync from the row.
    const QSignalBlocker bloqueo(m_dblcCuentaCo);
    m_dblcCuentaCo->setCurrentIndex(
        m_documento.presupuesto().IndiceCuenta(m_dbgControlPresupuestal->filaActual()));
}

bool PestanaPresupuesto::dbgControlPresupuestalKeyDown(int key)
{
    // Other keys return false, so eventFilter lets the grid handle them as usual.
    if (key != Qt::Key_F5)
        return false;
    const auto parametros = m_documento.presupuesto().TeclaF5(
        m_dbgControlPresupuestal->filaActual(),
        m_documento.campo(QStringLiteral("DEPARTAMENTO")).asString());
    // Still true when the rules give no parameters: F5 is consumed even if no window opens.
    if (!parametros)
        return true;
    presupuesto::TfmResumenPresupuestos &fm = *m_fmResumenPresupuestos;
    fm.ArticuloId = parametros->ArticuloId;
    fm.CuentaId = parametros->CuentaId;
    fm.CentroCostoId = parametros->CentroCostoId;
    fm.Departamento = parametros->Departamento;
    fm.Importe = parametros->Importe;
    fm.Abrir();
    return true;
}

void PestanaPresupuesto::MostrarColumnasPresupuesto()
{
    // Without budgets, the account, cost-centre and fund columns and the "Validar renglones"
    // button are hidden.
    const bool presupuestos = m_documento.modulo().HabPresupuestos;
    for (const char *campo : {"CUENTA_PT", "NOMBRE_CENTRO_COSTOS", "NOMBRE_FONDO"}) {
        // Columns are matched by field name, so their order may change; a name not present is
        // skipped.
        const QList<catalogos::Columna> &columnas = m_documento.presupuesto().columnas();
        for (int c = 0; c < columnas.size(); ++c)
            if (columnas.at(c).campo == QLatin1String(campo))
                m_dbgControlPresupuestal->setColumnHidden(c, !presupuestos);
    }
    m_toolButton7->setVisible(presupuestos);
}

bool PestanaPresupuesto::eventFilter(QObject *watched, QEvent *event)
{
    // A disabled control does nothing, though its filter still sees the presses sent to it.
    if (auto *control = qobject_cast<QWidget *>(watched); control && !control->isEnabled())
        return QWidget::eventFilter(watched, event);
    if (watched == m_dbgControlPresupuestal) {
        // A handled key press is eaten here; every other event reaches the base filter.
        if (event->type() == QEvent::KeyPress &&
            dbgControlPresupuestalKeyDown(static_cast<QKeyEvent *>(event)->key()))
            return true;
        // Entering the grid sets what the current row and line allow.
        if (event->type() == QEvent::FocusIn)
            m_documento.presupuesto().AjustarEdicionPresupuesto(
                m_dbgControlPresupuestal->filaActual(), m_ventana.lineas->filaActual());
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace rq::cotizaciones
