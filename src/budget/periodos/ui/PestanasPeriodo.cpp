/*
 * These are the two period tabs of the movements window. The start tab collects a mode (zero,
 * carried or annual matrix), a date or a year, and can open the matrix editor; Generar runs
 * GenerarInicioPeriodo and adopts the period it reports. The viewer tab lists a year's starts,
 * opens a matrix start read-only, and offers carry-over, period change and a recalculation passed
 * in through the services. Each action opens its own Transaction on m_modulo.IBDatabase1, commits
 * it or ends it without committing, and only then updates the module's FechaIniPeriodo and
 * FechaFinPeriodo and calls mostrarPeriodo when that service is set. Mostrar is the entry point
 * that resets each tab when it is shown.
 */
#include "budget/periodos/ui/PestanasPeriodo.h"

#include "budget/matriz/MatrizSaldos.h"
#include "budget/matriz/ui/TfmMatrizSaldosIni.h"
#include "budget/periodos/PeriodosPresupuesto.h"
#include "common/errores/MensajeError.h"
#include "common/host/ServiciosHost.h"
#include "common/modulo/Modulo.h"
#include "common/permisos/ClavesPermiso.h"
#include "common/ui/ModeloFilas.h"
#include "db/DbError.h"
#include "db/Formats.h"
#include "db/Transaction.h"
#include "platform/dialogs/DialogService.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

#include <optional>

namespace rq::presupuesto::periodos {

namespace {

bool tiene(Modulo &modulo, const char *clave)
{
    // Any permission level of 1 or more counts as granted.
    return modulo.TienePermiso(QString::fromLatin1(clave)) >= 1;
}

// The matrix of `anio` prepared and shown, editable or read-only.
void abrirMatriz(Modulo &modulo, QWidget *parent, int anio, bool importar)
{
    // The window is shown modally, and only when preparing the year's matrix succeeds.
    matriz::TfmMatrizSaldosIni ventana(modulo, parent);
    ventana.Ano = QString::number(anio);
    ventana.HabilitarImportacion = importar;
    if (ventana.GenerarPresupuestosIniciales())
        ventana.exec();
}

} // namespace

// Each item holds its year as data. If `actual` is not in the list, for example a year before
// 2013, the last year offered is selected instead.
void llenarAnios(QComboBox *combo, int actual)
{
    combo->clear();
    for (int a : AniosDisponibles(QDate::currentDate().year()))
        combo->addItem(QString::number(a), a);
    const int i = combo->findData(actual);
    combo->setCurrentIndex(i >= 0 ? i : combo->count() - 1);
}

// ---- "Inicio de periodo" ----

PestanaInicioPeriodo::PestanaInicioPeriodo(Modulo &modulo, ServiciosPeriodo servicios,
                                           QWidget *parent)
    : QWidget(parent)
    , m_modulo(modulo)
    , m_servicios(std::move(servicios))
{
    auto *layout = new QVBoxLayout(this);
    m_opciones = new QGroupBox(QStringLiteral("Opciones para inicio de periodo:  "));
    auto *opciones = new QVBoxLayout(m_opciones);
    rbCero = new QRadioButton(QStringLiteral("Iniciar presupuesto en cero"));
    rbTraspaso = new QRadioButton(QStringLiteral("Traspaso presupuesto"));
    rbAnual = new QRadioButton(QStringLiteral("Iniciar presupuesto anual de los 12 meses"));
    for (QRadioButton *rb : {rbCero, rbTraspaso, rbAnual}) {
        opciones->addWidget(rb);
        // Toggling any of the three buttons re-applies the enabled state, so the date or year
        // fields always follow whichever option is checked.
        connect(rb, &QRadioButton::toggled, this, [this] { HabilitarOpcionAnual(); });
    }
    auto *campos = new QFormLayout;
    dtFecha = new QDateEdit;
    dtFecha->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    dtFecha->setCalendarPopup(true);
    campos->addRow(QStringLiteral("Fecha de inicio de periodo: "), dtFecha);
    cbAnio = new QComboBox;
    campos->addRow(QStringLiteral("Año:"), cbAnio);
    opciones->addLayout(campos);
    btnMatriz = new QPushButton(QStringLiteral("Matriz de saldos iniciales"));
    opciones->addWidget(btnMatriz);
    layout->addWidget(m_opciones);
    layout->addWidget(new QLabel(QStringLiteral("El saldo inicial se aplica de forma masiva.")));
    btnGenerar = new QPushButton(QStringLiteral("Generar"));
    auto *botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(btnGenerar);
    layout->addLayout(botones);
    layout->addStretch();
    connect(btnMatriz, &QPushButton::clicked, this, [this] { btnMatrizClick(); });
    connect(btnGenerar, &QPushButton::clicked, this, [this] { btnGenerarClick(); });
}

int PestanaInicioPeriodo::anio() const
{
    // The year is read from the item's data, not from its text.
    return cbAnio->currentData().toInt();
}

void PestanaInicioPeriodo::Mostrar()
{
    // Without the permission the options and Generar stay disabled, and the form is not prepared.
    const bool permitido = tiene(m_modulo, permisos::kCapturarSaldoInicial);
    m_opciones->setEnabled(permitido);
    btnGenerar->setEnabled(permitido);
    if (!permitido) {
        dialogs().warning(kSinPermisoSaldoInicial);
        return;
    }
    PrepararInicioPeriodo();
}

void PestanaInicioPeriodo::PrepararInicioPeriodo()
{
    // The local date is only a fallback. If the server time cannot be read, the error is shown and
    // the form is still filled.
    QDate hoy = QDate::currentDate();
    try {
        Transaction tr(m_modulo.IBDatabase1);
        hoy = FechaHoraServidor(tr).date();
    } catch (const DbError &e) {
        avisarError(e);
    }
    dtFecha->setDate(hoy);
    llenarAnios(cbAnio, hoy.year());
    // Every preparation resets the tab to a zero start.
    rbCero->setChecked(true);
    HabilitarOpcionAnual();
}

void PestanaInicioPeriodo::HabilitarOpcionAnual()
{
    const bool anual = rbAnual->isChecked();
    dtFecha->setEnabled(!anual);
    cbAnio->setEnabled(anual);
    btnMatriz->setEnabled(anual);
}

void PestanaInicioPeriodo::btnMatrizClick()
{
    // The editor opens only for a year that has no start yet, and then with importing enabled.
    int iniciados = 0;
    try {
        Transaction tr(m_modulo.IBDatabase1);
        iniciados = PeriodosPres(tr).ContarDelAnio(anio());
    } catch (const DbError &e) {
        avisarError(e);
        return;
    }
    if (iniciados > 0) {
        dialogs().information(
            QStringLiteral("Anteriormente ya se generaron los saldos iniciales para el año %1.")
                .arg(anio()));
        return;
    }
    abrirMatriz(m_modulo, this, anio(), true);
}

void PestanaInicioPeriodo::btnGenerarClick()
{
    if (!tiene(m_modulo, permisos::kGenerarCambiarPeriodo)) {
        dialogs().warning(kSinPermisoGenerar);
        return;
    }
    if (!dialogs().question(kPreguntaGenerar))
        return;
    const ModoInicio modo = rbAnual->isChecked()      ? ModoInicio::Matricial
                            : rbTraspaso->isChecked() ? ModoInicio::Traspaso
                                                      : ModoInicio::Cero;
    // The request carries both the date and the year; GenerarInicioPeriodo uses the one that fits
    // the mode.
    const SolicitudInicio solicitud{modo, dtFecha->date(), anio()};
    const Periodo actual{m_modulo.FechaIniPeriodo, m_modulo.FechaFinPeriodo};
    Periodo nuevo = actual;
    // The transaction is declared outside the try block so the catch can roll it back. It is
    // rolled back only while still active.
    Transaction tr(m_modulo.IBDatabase1);
    try {
        const std::unique_ptr<Progress> progreso =
            dialogs().progress(QStringLiteral("Generando saldos iniciales"), 0);
        const ResultadoReglaMovimientos r =
            GenerarInicioPeriodo(tr, solicitud, actual, progreso.get(), &nuevo);
        if (!r.ok) {
            // The rollback also releases the preference row that GenerarInicioPeriodo locked, so
            // other workstations are not held up by the refusal.
            tr.rollback();
            dialogs().warning(r.mensajes.join(u'\r'));
            return;
        }
        tr.commit();
    } catch (const DbError &e) {
        if (tr.active())
            tr.rollback();
        dialogs().error(matriz::kErrorGenerar + mensajeServidor(e));
        return;
    }
    // The period the start opened, the one its figures were computed over.
    m_modulo.FechaIniPeriodo = nuevo.inicio;
    m_modulo.FechaFinPeriodo = nuevo.fin;
    if (m_servicios.mostrarPeriodo)
        m_servicios.mostrarPeriodo();
    // The form is reset before the success message, ready for another start.
    PrepararInicioPeriodo();
    dialogs().information(kGeneradosCorrectamente);
}

// ---- "Visor de periodos" ----

PestanaVisorPeriodos::PestanaVisorPeriodos(Modulo &modulo, ServiciosPeriodo servicios,
                                           QWidget *parent)
    : QWidget(parent)
    , m_modulo(modulo)
    , m_servicios(std::move(servicios))
{
    auto *layout = new QVBoxLayout(this);
    auto *arriba = new QHBoxLayout;
    arriba->addWidget(new QLabel(QStringLiteral("Año:")));
    cbAnio = new QComboBox;
    arriba->addWidget(cbAnio);
    arriba->addStretch();
    layout->addLayout(arriba);
    // FECHA is shown with date formatting; TIPO is the text that PeriodosPres::DelAnio produces.
    m_periodos = new ui::ModeloFilas({{QStringLiteral("FECHA"), QStringLiteral("Fecha"),
                                       ui::ColumnaFila::Formato::Fecha},
                                      {QStringLiteral("TIPO"), QStringLiteral("Tipo")}},
                                     this);
    dbgPeriodos = new QTableView;
    dbgPeriodos->setModel(m_periodos);
    dbgPeriodos->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgPeriodos->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgPeriodos->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(dbgPeriodos, 1);
    layout->addWidget(new QLabel(
        QStringLiteral("Seleccione en el grid el periodo a cambiar. Para un cambio de periodo es "
                       "importante primero traspasar los saldos del periodo actual.")));
    btnTraspaso = new QPushButton(QStringLiteral("Traspaso de saldos del periodo actual"));
    btnCambiar = new QPushButton(QStringLiteral("Cambiar de periodo"));
    btnRecalculo = new QPushButton(QStringLiteral("Recálculo de saldos de presupuestos"));
    auto *botones = new QHBoxLayout;
    for (QPushButton *b : {btnTraspaso, btnCambiar, btnRecalculo})
        botones->addWidget(b);
    layout->addLayout(botones);
    connect(cbAnio, &QComboBox::currentIndexChanged, this, [this] { ListarPeriodos(); });
    connect(dbgPeriodos, &QTableView::doubleClicked, this,
            [this](const QModelIndex &i) { dbgPeriodosDblClick(i.row()); });
    // Cambiar de periodo is only usable while a row is current.
    connect(dbgPeriodos->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { habilitarCambio(); });
    connect(btnTraspaso, &QPushButton::clicked, this, [this] { btnTraspasoClick(); });
    connect(btnCambiar, &QPushButton::clicked, this, [this] { btnCambiarClick(); });
    connect(btnRecalculo, &QPushButton::clicked, this, [this] { btnRecalculoClick(); });
}

int PestanaVisorPeriodos::anio() const
{
    return cbAnio->currentData().toInt();
}

void PestanaVisorPeriodos::Mostrar()
{
    // Blocking signals keeps the combo refill from reloading the list for each item added; the
    // reload happens once at the end.
    const QSignalBlocker bloqueo(cbAnio);
    // The list starts at 2013, so a missing or earlier period start falls back to the current
    // year.
    llenarAnios(cbAnio, m_modulo.FechaIniPeriodo.isValid() &&
                                m_modulo.FechaIniPeriodo.year() >= 2013
                            ? m_modulo.FechaIniPeriodo.year()
                            : QDate::currentDate().year());
    // Recalculation is offered only when the window supplied that service.
    btnRecalculo->setEnabled(static_cast<bool>(m_servicios.recalcularSaldos));
    ListarPeriodos();
}

void PestanaVisorPeriodos::ListarPeriodos()
{
    try {
        Transaction tr(m_modulo.IBDatabase1);
        m_periodos->cargar(PeriodosPres(tr).DelAnio(anio()));
    } catch (const DbError &e) {
        // After a failed read the list is cleared, so no rows from another year remain.
        m_periodos->cargar({});
        avisarError(e);
    }
    // Selecting the first row makes it current, which enables the change button.
    if (m_periodos->rowCount() > 0)
        dbgPeriodos->selectRow(0);
    habilitarCambio();
}

void PestanaVisorPeriodos::habilitarCambio()
{
    btnCambiar->setEnabled(dbgPeriodos->currentIndex().isValid());
}

void PestanaVisorPeriodos::dbgPeriodosDblClick(int fila)
{
    // Only matrix starts open a window. It shows that row's year read-only, without importing.
    if (fila < 0 || fila >= m_periodos->rowCount() ||
        m_periodos->fila(fila)["TIPO"].asString() != QLatin1String("MATRICIAL"))
        return;
    abrirMatriz(m_modulo, this, m_periodos->fila(fila)["FECHA"].asDate().year(), false);
}

void PestanaVisorPeriodos::btnTraspasoClick()
{
    // The current period is shown before the question, so the user can see which period will be
    // carried over.
    if (m_servicios.mostrarPeriodo)
        m_servicios.mostrarPeriodo();
    if (!dialogs().warningQuestion(kPreguntaTraspaso))
        return;
    // The failure, told once the transaction is rolled back (its end) and the list read again.
    std::optional<DbError> falla;
    {
        WaitCursor espera;
        Transaction tr(m_modulo.IBDatabase1);
        try {
            TraspasarSaldosPeriodo(tr, m_modulo.FechaIniPeriodo);
            tr.commit();
        } catch (const DbError &e) {
            falla = e;
        }
    }
    ListarPeriodos();
    if (falla) {
        avisarError(*falla, {kErrorTraspaso, {}, true});
        return;
    }
    // The dates in the message are the module's working period, which the carry-over does not
    // change.
    dialogs().information(QStringLiteral("El traspaso de los saldos terminó correctamente. "
                                         "\r\rPeriodo inicial: ") +
                          formats::date(m_modulo.FechaIniPeriodo) + QStringLiteral(" final: ") +
                          formats::date(m_modulo.FechaFinPeriodo));
}

void PestanaVisorPeriodos::btnCambiarClick()
{
    const QModelIndex actual = dbgPeriodos->currentIndex();
    if (!actual.isValid())
        return;
    if (!tiene(m_modulo, permisos::kGenerarCambiarPeriodo)) {
        dialogs().warning(kSinPermisoCambiar);
        return;
    }
    // Both warnings must be accepted before anything is written.
    if (!dialogs().warningQuestion(kPreguntaCambio1) ||
        !dialogs().warningQuestion(kPreguntaCambio2))
        return;
    // The selected row's date becomes the new period start. For example, 01/04/2025 gives
    // 01/04/2025 to 30/04/2025.
    const QDate fecha = m_periodos->fila(actual.row())["FECHA"].asDate();
    std::optional<DbError> falla;
    {
        WaitCursor espera;
        Transaction tr(m_modulo.IBDatabase1);
        try {
            const Periodo nuevo = CambiarPeriodo(tr, fecha);
            tr.commit();
            // The module's dates change only after the commit succeeds, so a failure leaves the
            // earlier period in place.
            m_modulo.FechaIniPeriodo = nuevo.inicio;
            m_modulo.FechaFinPeriodo = nuevo.fin;
        } catch (const DbError &e) {
            falla = e;
        }
    }
    if (falla)
        avisarError(*falla, {kErrorCambio, {}, true});
    else
        dialogs().information(kCambioCorrecto);
    // Whatever the outcome, the list is reloaded and the period shown again.
    ListarPeriodos();
    if (m_servicios.mostrarPeriodo)
        m_servicios.mostrarPeriodo();
}

void PestanaVisorPeriodos::btnRecalculoClick()
{
    if (m_servicios.mostrarPeriodo)
        m_servicios.mostrarPeriodo();
    // The recalculation itself belongs to the window's service; this tab only shows the period
    // first.
    if (m_servicios.recalcularSaldos)
        m_servicios.recalcularSaldos();
}

} // namespace rq::presupuesto::periodos
