/*
 * Builds and drives the price comparison window, which has two tabs. The first reports one
 * requisition, optionally for one article, looked up by key or by name. The second is a matrix
 * over a date range, optionally for one folio. FormShow starts the transaction, loads the
 * requisition folios and two article lists (by key and by name) into the boxes, and resets every
 * filter. The article boxes keep m_articuloId in step with what they show, and Imprimir sends it
 * with the chosen requisition. Imprimir counts the rows before printing. Design mode skips the
 * count and checks the administrator permission again. FormClose and Salir roll back.
 */
#include "purchasing/comparativos/ui/TfmRptCompPrecios.h"

#include "common/errores/MensajeError.h"
#include "common/modulo/Modulo.h"
#include "common/permisos/ClavesPermiso.h"
#include "common/textos/TextRoutines.h"
#include "db/DbError.h"
#include "platform/dialogs/DialogService.h"
#include "purchasing/articulos/ui/Instancias.h"
#include "purchasing/articulos/ui/TfmBusqueda.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace rq {

using comparativos::BusquedaArticulo;

TfmRptCompPrecios::TfmRptCompPrecios(Modulo &modulo, QWidget *parent)
    : VentanaModulo(parent)
    , m_modulo(modulo)
    , m_tr(modulo.IBDatabase1)
{
    setObjectName(QStringLiteral("fmRptCompPrecios"));
    setWindowTitle(QStringLiteral("Reporte Comparativo de Precios"));
    pcReportes = new QTabWidget(this);
    // Every tab title shows whole, side by side: the window is never narrower than the bar.
    pcReportes->setUsesScrollButtons(false);
    pcReportes->tabBar()->setElideMode(Qt::ElideNone);

    auto *precios = new QWidget;
    dblcFolioRq = new QComboBox;
    rbTodos = new QRadioButton(QStringLiteral("Todos"));
    rbUnArticulo = new QRadioButton(QStringLiteral("Un artículo"));
    dblcdClaveArt = new QComboBox;
    // Editable so a key can be typed; the typed text is looked up when the box is left.
    dblcdClaveArt->setEditable(true);
    dblcdClaveArt->setToolTip(QStringLiteral("Buscar artículo por clave"));
    dblcdNombreArt = new QComboBox;
    dblcdNombreArt->setEditable(true);
    dblcdNombreArt->setToolTip(QStringLiteral("Buscar artículo por nombre"));
    btnDisenio = new QPushButton(QStringLiteral("..."));
    auto *grupoArticulo = new QGroupBox(QStringLiteral("Artículo"));
    auto *layoutArticulo = new QFormLayout(grupoArticulo);
    auto *opciones = new QHBoxLayout;
    opciones->addWidget(rbTodos);
    opciones->addWidget(rbUnArticulo);
    layoutArticulo->addRow(opciones);
    layoutArticulo->addRow(QStringLiteral("Clave:"), dblcdClaveArt);
    layoutArticulo->addRow(QStringLiteral("Nombre:"), dblcdNombreArt);
    auto *layoutPrecios = new QFormLayout(precios);
    layoutPrecios->addRow(QStringLiteral("Requisición:"), dblcFolioRq);
    layoutPrecios->addRow(grupoArticulo);
    layoutPrecios->addRow(QStringLiteral("Diseñar:"), btnDisenio);
    pcReportes->addTab(precios, QStringLiteral("Comparativo de precios"));

    auto *matriz = new QWidget;
    dtpFechaIni = new QDateEdit;
    dtpFechaFin = new QDateEdit;
    for (QDateEdit *fecha : {dtpFechaIni, dtpFechaFin}) {
        fecha->setCalendarPopup(true);
        fecha->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    rbTodosFolios = new QRadioButton(QStringLiteral("Todos"));
    rbUnFolio = new QRadioButton(QStringLiteral("Un folio"));
    eFolio = new QLineEdit;
    eFolio->setMaxLength(9);
    btnDisenioMat = new QPushButton(QStringLiteral("..."));
    auto *grupoFolio = new QGroupBox(QStringLiteral("Folio"));
    auto *layoutFolio = new QHBoxLayout(grupoFolio);
    layoutFolio->addWidget(rbTodosFolios);
    layoutFolio->addWidget(rbUnFolio);
    layoutFolio->addWidget(eFolio);
    auto *layoutMatriz = new QFormLayout(matriz);
    layoutMatriz->addRow(QStringLiteral("De:"), dtpFechaIni);
    layoutMatriz->addRow(QStringLiteral("al"), dtpFechaFin);
    layoutMatriz->addRow(grupoFolio);
    layoutMatriz->addRow(QStringLiteral("Diseñar:"), btnDisenioMat);
    pcReportes->addTab(matriz, QStringLiteral("Comparativo de precios matricial"));

    btnImprimir = new QPushButton(QStringLiteral("Imprimir"));
    btnVistaPrevia = new QPushButton(QStringLiteral("Vista preliminar"));
    btnSalir = new QPushButton(QStringLiteral("Salir"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pcReportes);
    layout->addLayout(filaBotones({btnImprimir, btnVistaPrevia, btnSalir}));

    connect(rbTodos, &QRadioButton::clicked, this, [this] { rbTodosClick(); });
    connect(rbUnArticulo, &QRadioButton::clicked, this, [this] { rbUnArticuloClick(); });
    // activated gives the picked index, which ArticuloElegido reads from the list the box was
    // filled from.
    connect(dblcdClaveArt, &QComboBox::activated, this,
            [this](int i) { ArticuloElegido(BusquedaArticulo::Clave, i); });
    connect(dblcdNombreArt, &QComboBox::activated, this,
            [this](int i) { ArticuloElegido(BusquedaArticulo::Nombre, i); });
    // While the search dialog is open, the key box loses focus; that editingFinished is ignored,
    // and dblcdClaveArtCustomDlg does the lookup itself afterwards.
    connect(dblcdClaveArt->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        if (!m_buscandoClave)
            ClaveArtExit();
    });
    // F4 would open the box's own list: here it opens the article search instead.
    dblcdClaveArt->installEventFilter(this);
    // With an editable box, key presses reach its line edit, so both objects are filtered.
    dblcdClaveArt->lineEdit()->installEventFilter(this);
    connect(dblcdNombreArt->lineEdit(), &QLineEdit::editingFinished, this,
            [this] { NombreArtExit(); });
    // textEdited fires only on the user's typing, so any text typed switches to "Un folio".
    connect(eFolio, &QLineEdit::textEdited, this, [this] { eFolioChange(); });
    connect(eFolio, &QLineEdit::editingFinished, this, [this] { eFolioExit(); });
    connect(btnImprimir, &QPushButton::clicked, this, [this] { Imprimir(QStringLiteral("I")); });
    connect(btnVistaPrevia, &QPushButton::clicked, this,
            [this] { Imprimir(QStringLiteral("V")); });
    // Both design buttons send D; the template designed follows the active tab, not the button
    // pressed.
    connect(btnDisenio, &QPushButton::clicked, this, [this] { Imprimir(QStringLiteral("D")); });
    connect(btnDisenioMat, &QPushButton::clicked, this,
            [this] { Imprimir(QStringLiteral("D")); });
    connect(btnSalir, &QPushButton::clicked, this, [this] { btnSalirClick(); });
}

void TfmRptCompPrecios::FormShow()
{
    // Everything is cleared before the queries, so a failed load leaves empty boxes, never the
    // previous showing's. The boxes are filled after the try from whatever lists did load.
    m_articuloId = 0;
    dblcFolioRq->clear();
    dblcdClaveArt->clear();
    dblcdNombreArt->clear();
    m_folios.clear();
    m_porClave.clear();
    m_porNombre.clear();
    try {
        m_tr.ensureStarted();
        m_folios = comparativos::foliosDocumentos(m_tr, u'R');
        m_porClave = comparativos::articulos(m_tr, BusquedaArticulo::Clave);
        m_porNombre = comparativos::articulos(m_tr, BusquedaArticulo::Nombre);
    } catch (const DbError &e) {
        avisarError(e);
    }
    for (const auto &f : m_folios)
        dblcFolioRq->addItem(f.folio, f.id);
    for (const auto &a : m_porClave)
        dblcdClaveArt->addItem(a.clave, a.id);
    for (const auto &a : m_porNombre)
        dblcdNombreArt->addItem(a.nombre, a.id);
    // With no folios, index -1 leaves currentData invalid, and Imprimir then sends requisition id
    // 0.
    dblcFolioRq->setCurrentIndex(m_folios.isEmpty() ? -1 : 0);
    rbTodos->setChecked(true);
    dblcdClaveArt->setEnabled(false);
    dblcdNombreArt->setEnabled(false);
    dblcdClaveArt->setCurrentIndex(-1);
    dblcdNombreArt->setCurrentIndex(-1);
    dblcdClaveArt->setEditText(QString());
    dblcdNombreArt->setEditText(QString());
    dtpFechaIni->setDate(QDate::currentDate());
    dtpFechaFin->setDate(QDate::currentDate());
    pcReportes->setCurrentIndex(0);
    eFolio->clear();
    rbTodosFolios->setChecked(true);
    // Designing changes a template every user prints with: only the administrator may.
    bool disenia = false;
    try {
        // TienePermiso above 0 counts as granted, the same test Imprimir repeats as "below 1
        // refuses".
        disenia = m_modulo.TienePermiso(QString::fromLatin1(permisos::kAdministrador)) > 0;
    } catch (const DbError &e) {
        avisarError(e); // a failed check grants nothing; printing still works
    }
    btnDisenio->setEnabled(disenia);
    btnDisenioMat->setEnabled(disenia);
}

void TfmRptCompPrecios::FormClose()
{
    m_tr.rollback();
}

// m_articuloId 0 is what Imprimir sends for every article.
void TfmRptCompPrecios::rbTodosClick()
{
    rbTodos->setChecked(true);
    m_articuloId = 0;
    dblcdClaveArt->setEnabled(false);
    dblcdNombreArt->setEnabled(false);
}

// The first article by key is preselected, so "Un artículo" starts with a real id; with no
// articles m_articuloId stays as it was.
void TfmRptCompPrecios::rbUnArticuloClick()
{
    rbUnArticulo->setChecked(true);
    dblcdClaveArt->setEnabled(true);
    dblcdNombreArt->setEnabled(true);
    if (!m_porClave.isEmpty())
        mostrarArticulo(m_porClave.first());
}

// Keeps both boxes and m_articuloId on one article. Signals are blocked while both boxes change.
// The edit texts are set after the indexes, because changing the index replaces the text. findData
// gives -1 for an id missing from a box, and that box then shows the text with no item selected.
void TfmRptCompPrecios::mostrarArticulo(const comparativos::ArticuloComparativo &articulo)
{
    m_articuloId = articulo.id;
    const QSignalBlocker clave(dblcdClaveArt);
    const QSignalBlocker nombre(dblcdNombreArt);
    dblcdClaveArt->setCurrentIndex(dblcdClaveArt->findData(articulo.id));
    dblcdNombreArt->setCurrentIndex(dblcdNombreArt->findData(articulo.id));
    dblcdClaveArt->setEditText(articulo.clave);
    dblcdNombreArt->setEditText(articulo.nombre);
}

// The boxes were filled in the order of m_porClave and m_porNombre, so an index maps to the same
// article; indexes out of range are ignored.
void TfmRptCompPrecios::ArticuloElegido(BusquedaArticulo caja, int indice)
{
    const auto &lista = caja == BusquedaArticulo::Clave ? m_porClave : m_porNombre;
    if (indice >= 0 && indice < lista.size())
        mostrarArticulo(lista.at(indice));
}

// A disabled box or blank text passes and leaves m_articuloId unchanged. A text that matches no
// article shows the message for that box, puts the focus back and returns false, again leaving the
// id unchanged. A database error is shown and also gives false.
bool TfmRptCompPrecios::salirDeCaja(BusquedaArticulo caja)
{
    const bool porClave = caja == BusquedaArticulo::Clave;
    QComboBox *box = porClave ? dblcdClaveArt : dblcdNombreArt;
    if (!box->isEnabled())
        return true;
    const QString texto = box->currentText().trimmed();
    if (texto.isEmpty())
        return true;
    try {
        const auto articulo = comparativos::buscarArticulo(m_tr, caja, texto);
        if (!articulo) {
            dialogs().error(porClave ? comparativos::kMensajeClaveNoRegistrada
                                     : comparativos::kMensajeNombreNoRegistrado);
            box->setFocus();
            return false;
        }
        mostrarArticulo(*articulo);
        return true;
    } catch (const DbError &e) {
        avisarError(e);
        return false;
    }
}

bool TfmRptCompPrecios::ClaveArtExit()
{
    return salirDeCaja(BusquedaArticulo::Clave);
}

bool TfmRptCompPrecios::NombreArtExit()
{
    return salirDeCaja(BusquedaArticulo::Nombre);
}

void TfmRptCompPrecios::dblcdClaveArtCustomDlg()
{
    if (!dblcdClaveArt->isEnabled())
        return;
    // The search opens on the key box's trimmed text with its matches already built by
    // ArmarBusqueda.
    TfmBusqueda &fm = fmBuscArtClave();
    fm.Origen = QStringLiteral("5");
    fm.DepartamentoId = 0;
    fm.eClave->setText(dblcdClaveArt->currentText().trimmed());
    fm.ArmarBusqueda();
    m_buscandoClave = true;
    fm.exec();
    m_buscandoClave = false;
    dblcdClaveArt->setFocus();
    const busquedas::Seleccion &seleccion = fm.Seleccion();
    // Only a selection that para() matches to this window and this box is applied; a cancelled
    // search changes nothing.
    if (!seleccion.para(QStringLiteral("TfmRptCompPrecios"), QStringLiteral("dblcdClaveArt")))
        return;
    // As if typed into the box and left: the key is looked up and its name shown.
    dblcdClaveArt->setEditText(seleccion.valor.asString());
    ClaveArtExit();
}

// Only F4 with no modifier is taken, and returning true keeps it from the box; every other event
// goes to the base filter.
bool TfmRptCompPrecios::eventFilter(QObject *objeto, QEvent *evento)
{
    if ((objeto == dblcdClaveArt || objeto == dblcdClaveArt->lineEdit()) &&
        evento->type() == QEvent::KeyPress) {
        const auto *tecla = static_cast<QKeyEvent *>(evento);
        if (tecla->key() == Qt::Key_F4 && tecla->modifiers() == Qt::NoModifier) {
            dblcdClaveArtCustomDlg();
            return true;
        }
    }
    return VentanaModulo::eventFilter(objeto, evento);
}

void TfmRptCompPrecios::eFolioChange()
{
    if (!eFolio->text().isEmpty())
        rbUnFolio->setChecked(true);
}

// The text is rewritten by FormatearFolio with the field's signals blocked.
void TfmRptCompPrecios::eFolioExit()
{
    const QSignalBlocker bloqueo(eFolio);
    eFolio->setText(FormatearFolio(eFolio->text()));
}

void TfmRptCompPrecios::Imprimir(const QString &modo)
{
    ReportRunner *runner = reportRunner();
    if (!runner)
        return;
    // Index 1 is the matrix tab; tab order and template choice must agree.
    const bool matricial = pcReportes->currentIndex() == 1;
    const QString plantilla = matricial ? comparativos::kPlantillaCompPreciosMatricial
                                        : comparativos::kPlantillaCompPrecios;
    try {
        if (modo == QLatin1String("D")) {
            // Checked again at click time, so design does not rest on the button's enabled state
            // from FormShow.
            if (m_modulo.TienePermiso(QString::fromLatin1(permisos::kAdministrador)) < 1) {
                dialogs().information(comparativos::kMensajeSinPermisoDisenio);
                return;
            }
            runner->ImprimirReporte(plantilla, modo);
            return;
        }
        ReportCall call;
        if (matricial) {
            // Formats a folio typed but not yet left, so the count and the report use the same
            // text.
            eFolioExit();
            comparativos::FiltroMatricial filtro{dtpFechaIni->date(), dtpFechaFin->date(),
                                                 rbTodosFolios->isChecked() ? QStringLiteral("%")
                                                                            : eFolio->text()};
            // A count of zero shows a message and prints nothing.
            if (comparativos::filasComparativoMatricial(m_tr, filtro) == 0) {
                dialogs().information(comparativos::kMensajeSinDatos);
                return;
            }
            call = comparativos::llamadaComparativoMatricial(filtro);
        } else {
            // An invalid item data (no folio selected) converts to 0.
            const int doctoRqId = dblcFolioRq->currentData().toInt();
            if (comparativos::filasComparativoPrecios(m_tr, doctoRqId, m_articuloId) == 0) {
                dialogs().information(comparativos::kMensajeSinDatos);
                return;
            }
            call = comparativos::llamadaComparativoPrecios(doctoRqId, m_articuloId);
        }
        runner->ImprimirReporte(plantilla, modo, call);
    } catch (const DbError &e) {
        avisarError(e);
    }
}

// The transaction is ended before the window closes.
void TfmRptCompPrecios::btnSalirClick()
{
    m_tr.rollback();
    close();
}

} // namespace rq
