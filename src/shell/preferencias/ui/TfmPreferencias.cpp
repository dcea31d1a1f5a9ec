/*
 * The modal preferences window. Its three tabs mirror FormularioPreferencias, and everything is
 * read and written on the window's own transaction, trTrans. Each show starts that transaction and
 * loads the catalogs, the preferences and the series grid. The grid posts the edited row as soon
 * as the user leaves it. Guardar checks the digit edits, posts the pending row, saves the form and
 * runs the module hooks before accepting. Cancel and the close box roll back whatever trTrans
 * still holds, series posts included. While m_cargando is set, filling the controls neither marks
 * rows pending nor recomputes which controls are enabled.
 */
#include "shell/preferencias/ui/TfmPreferencias.h"

#include "common/ui/TamanoVentana.h"

#include "common/errores/MensajeError.h"
#include "common/ui/AnchoColumnas.h"
#include "common/textos/LimitesCaptura.h"
#include "common/ui/LimiteCaracteres.h"
#include "db/DbError.h"
#include "platform/dialogs/DialogService.h"
#include "common/modulo/Modulo.h"
#include "common/preferencias/PreferenciasModulo.h"
#include "shell/preferencias/PreferenciasCorreo.h"
#include "shell/preferencias/SeriesFolios.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace rq {

using namespace preferencias;

namespace {

// Item-data roles of the type cell: the type code and the FOLIO_ID, which is -1 for a row never
// posted.
constexpr int kTipo = TfmPreferencias::kRolTipo;
constexpr int kFolioId = TfmPreferencias::kRolFolioId;
// Grid columns: document type, series, next folio.
constexpr int kColTipo = 0;
constexpr int kColSerie = 1;
constexpr int kColConsecutivo = 2;

// The choices of the type column: code "R" or "C" with the text shown; built once as a static.
const std::vector<Opcion> &tiposDocumento()
{
    static const std::vector<Opcion> o{{QStringLiteral("R"), QStringLiteral("Requisición")},
                                       {QStringLiteral("C"), QStringLiteral("Cotización")}};
    return o;
}

// Text shown for a type code; empty for a code not in the list, so such a row shows a blank type
// cell.
QString textoDeTipo(const QString &tipo)
{
    for (const Opcion &o : tiposDocumento()) {
        if (o.valor == tipo)
            return o.texto;
    }
    return {};
}

void llenar(QComboBox *combo, const std::vector<Opcion> &opciones)
{
    for (const Opcion &o : opciones)
        combo->addItem(o.texto, o.valor);
}

// Selects the item whose stored value is `valor`; none when no item has it.
void elegir(QComboBox *combo, const QVariant &valor)
{
    // findData gives -1 for a missing value, and setCurrentIndex(-1) clears the selection.
    combo->setCurrentIndex(combo->findData(valor));
}

QString valorDe(const QComboBox *combo)
{
    // Empty when nothing is selected, so an unset combo reads as no value instead of its first
    // item's.
    return combo->currentIndex() >= 0 ? combo->currentData().toString() : QString();
}

// Whole numbers of at most `maximo` digits.
void soloDigitos(QLineEdit *edit, int maximo = 9)
{
    // Zero decimal places; with the default of 9 digits the largest value, 999999999, still fits
    // an int.
    limitarNumero(edit, CapacidadNumero{maximo, 0});
}

// Every edit and memo of the window takes at most what a preference holds, so a save never
// fails on a value too long for its row.
QPlainTextEdit *memo(QWidget *parent, int alto = 48)
{
    // Tab moves the focus instead of inserting a tab character; the height stays fixed at `alto`.
    auto *m = new QPlainTextEdit(parent);
    limitarCaracteres(m, kLargoValorPreferencia);
    m->setTabChangesFocus(true);
    m->setFixedHeight(alto);
    return m;
}

// The editors of the series grid: the document type as a choice, the series (3 characters)
// and the consecutive (digits).
class DelegadoSeries : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The editor depends on the column: a combo of both types for the type column, a 3-character
    // edit for the series, and a digit edit for the consecutive.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        if (index.column() == kColTipo) {
            auto *combo = new QComboBox(parent);
            llenar(combo, tiposDocumento());
            return combo;
        }
        auto *edit = new QLineEdit(parent);
        if (index.column() == kColSerie)
            limitarCaracteres(edit, 3);
        else
            soloDigitos(edit);
        return edit;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // The combo selects by the code kept in the kTipo role, not by the text shown.
        if (auto *combo = qobject_cast<QComboBox *>(editor)) {
            elegir(combo, index.data(kTipo));
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override
    {
        // The code is written for posting and its text for display; both are needed because the
        // cell shows the text but publicarSerie reads kTipo.
        if (auto *combo = qobject_cast<QComboBox *>(editor)) {
            model->setData(index, valorDe(combo), kTipo);
            model->setData(index, combo->currentText(), Qt::DisplayRole);
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }
};

} // namespace

// trTrans runs on the module's database. The auto-close and auto-notification hooks call the
// module, and claveCifrado reads the workstation's passphrase; these are the defaults the rest of
// the window calls through.
TfmPreferencias::TfmPreferencias(Modulo &modulo, QWidget *parent)
    : QDialog(parent)
    , trTrans(modulo.IBDatabase1)
    , m_modulo(modulo)
{
    setWindowTitle(QStringLiteral("Preferencias del módulo"));
    ConfigurarCierreAut = [this] { m_modulo.ConfigurarCierreAut(); };
    ConfigurarNotificacionesAut = [this] { m_modulo.ConfigurarNotificacionesAut(); };
    claveCifrado = [] { return claveCifradoCorreo(); };

    tbBotonera = new QToolBar(this);
    tbGuardar = tbBotonera->addAction(QStringLiteral("Guardar"));
    tbGuardar->setToolTip(QStringLiteral("Guardar y cerrar"));
    tbCancelar = tbBotonera->addAction(QStringLiteral("Cancelar"));
    tbCancelar->setToolTip(QStringLiteral("Cancelar y salir"));

    // The requisitions page must stay at index 0, because AjustarTamano sizes the window by the
    // widget there.
    pgPreferencias = new QTabWidget(this);
    pgPreferencias->addTab(construirRequisiciones(), QStringLiteral("Requisiciones"));
    pgPreferencias->addTab(construirPresupuestos(), QStringLiteral("Presupuestos gubernamentales"));
    pgPreferencias->addTab(construirNotificaciones(), QStringLiteral("Notificaciones"));

    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(tbBotonera);
    layout->addWidget(pgPreferencias);
    resize(900, 700);

    connect(tbGuardar, &QAction::triggered, this, [this] { tbGuardarClick(); });
    connect(tbCancelar, &QAction::triggered, this, [this] { tbCancelarClick(); });
}

TfmPreferencias::~TfmPreferencias() = default;

QWidget *TfmPreferencias::construirRequisiciones()
{
    auto *pagina = new QWidget;
    auto *columnas = new QHBoxLayout(pagina);
    auto *izquierda = new QVBoxLayout;
    auto *derecha = new QVBoxLayout;
    // Each column as wide as its own options: equal halves would make the page twice as
    // wide as its longest option.
    columnas->addLayout(izquierda);
    columnas->addLayout(derecha);

    auto *ordenes =
        new QGroupBox(QStringLiteral("Opciones para generar o.compra e inventarios"), pagina);
    auto *o = new QGridLayout(ordenes);
    rbFolioManual = new QRadioButton(QStringLiteral("Folio manual"), ordenes);
    rbFolioAutomatico =
        new QRadioButton(QStringLiteral("Serie por default para folio automático"), ordenes);
    // Each radio pair has its own group, so the pair's two choices exclude each other;
    // mostrarFormulario turns that off briefly so it can show neither choice checked.
    auto *grupoFolio = new QButtonGroup(ordenes);
    grupoFolio->addButton(rbFolioManual);
    grupoFolio->addButton(rbFolioAutomatico);
    cbSerieOcm = new QComboBox(ordenes);
    cbOC1 = new QCheckBox(
        QStringLiteral("Controlar unidades por ordenar en la opción de generar la OC parcial."),
        ordenes);
    cbOC2 = new QCheckBox(
        QStringLiteral(
            "Controlar unidades por surtir en la opción de generar movimientos de Inventarios."),
        ordenes);
    cbOC3 = new QCheckBox(
        QStringLiteral(
            "Controlar unidades por surtir en la opción de generar movimientos de Solicitud de cotización"),
        ordenes);
    cbAceptarSinExis = new QCheckBox(QStringLiteral("Aceptar salidas sin existencia"), ordenes);
    rbTraspaso = new QRadioButton(QStringLiteral("Generar traspaso (Salida)"), ordenes);
    rbSalida = new QRadioButton(QStringLiteral("Generar salida"), ordenes);
    auto *grupoMovimiento = new QButtonGroup(ordenes);
    grupoMovimiento->addButton(rbTraspaso);
    grupoMovimiento->addButton(rbSalida);
    cbConceptoSalida = new QComboBox(ordenes);
    o->addWidget(rbFolioManual, 0, 0, 1, 2);
    o->addWidget(rbFolioAutomatico, 1, 0);
    o->addWidget(cbSerieOcm, 1, 1);
    o->addWidget(cbOC1, 2, 0, 1, 2);
    o->addWidget(cbOC2, 3, 0, 1, 2);
    o->addWidget(cbOC3, 4, 0, 1, 2);
    o->addWidget(cbAceptarSinExis, 5, 0, 1, 2);
    o->addWidget(rbTraspaso, 6, 0);
    o->addWidget(rbSalida, 7, 0);
    o->addWidget(new QLabel(QStringLiteral("Concepto Default:"), ordenes), 8, 0);
    o->addWidget(cbConceptoSalida, 8, 1);
    o->addWidget(
        new QLabel(
            QStringLiteral("Los conceptos de salida deberán tener Folio Automático configurado."),
            ordenes),
        9, 0, 1, 2);
    izquierda->addWidget(ordenes);

    auto *series = new QGroupBox(QStringLiteral("Series de los documentos"), pagina);
    auto *s = new QVBoxLayout(series);
    // Whole rows are selected, one at a time; the current row is the one Ctrl+Delete removes.
    dbgSeries = new QTableWidget(0, 3, series);
    dbgSeries->setHorizontalHeaderLabels({QStringLiteral("Tipo de documento"),
                                          QStringLiteral("Serie"), QStringLiteral("Sigte. folio")});
    dbgSeries->verticalHeader()->hide();
    dbgSeries->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgSeries->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgSeries->setItemDelegate(new DelegadoSeries(dbgSeries));
    // The filter handles Insert, Ctrl+Delete and the focus leaving the grid.
    dbgSeries->installEventFilter(this);
    dbgSeries->setMinimumHeight(110);
    // Each column as wide as its title and its values: nothing of them cut.
    ui::ajustarColumna(dbgSeries, 0, ui::Contenido::Texto, 24);
    ui::ajustarColumna(dbgSeries, 1, ui::Contenido::Texto, 5);
    ui::ajustarColumna(dbgSeries, 2, ui::Contenido::Folio);
    cbActivSerieDepto = new QCheckBox(QStringLiteral("Utilizar series en departamentos"), series);
    s->addWidget(dbgSeries);
    s->addWidget(cbActivSerieDepto);
    izquierda->addWidget(series);

    auto *carpetas = new QGroupBox(QStringLiteral("Carpeta de archivos:"), pagina);
    auto *c = new QFormLayout(carpetas);
    EditRuta = new QLineEdit(carpetas);
    limitarCaracteres(EditRuta, kLargoValorPreferencia);
    EditRutaArchivos = new QLineEdit(carpetas);
    limitarCaracteres(EditRutaArchivos, kLargoValorPreferencia);
    c->addRow(QStringLiteral("Reportes y Formas:"), EditRuta);
    c->addRow(QStringLiteral("Repositorio de archivos:"), EditRutaArchivos);
    izquierda->addWidget(carpetas);

    auto *autorizaciones = new QGroupBox(QStringLiteral("Control de autorizaciones"), pagina);
    auto *a = new QVBoxLayout(autorizaciones);
    cbA1 = new QCheckBox(QStringLiteral("Activar autorización 1 en Requisición."), autorizaciones);
    cbA2 = new QCheckBox(QStringLiteral("Activar autorización 2 en Requisición."), autorizaciones);
    cbA3 = new QCheckBox(QStringLiteral("Activar autorización en Cotización 1."), autorizaciones);
    cbA4 = new QCheckBox(QStringLiteral("Activar autorización por renglón en Cotización."),
                         autorizaciones);
    cbA5 = new QCheckBox(QStringLiteral("Activar autorización en Cotización 2."), autorizaciones);
    for (QCheckBox *cb : {cbA1, cbA2, cbA3, cbA4, cbA5})
        a->addWidget(cb);
    izquierda->addWidget(autorizaciones);

    auto *requisicion = new QGroupBox(QStringLiteral("Parámetros de la requisición"), pagina);
    auto *r = new QGridLayout(requisicion);
    EditRen1 = new QLineEdit(requisicion);
    EditRen1->setMaxLength(1); // digits only: never a character outside the basic plane
    soloDigitos(EditRen1, kNumRenglones.precision);
    EditRen1->setMaximumWidth(40);
    cbR1 = new QCheckBox(QStringLiteral("Visualizar clave y nombre del artículo."), requisicion);
    cbR2 = new QCheckBox(QStringLiteral("Visualizar descripción."), requisicion);
    cbR3 = new QCheckBox(QStringLiteral("Visualizar proveedor."), requisicion);
    cbR4 = new QCheckBox(QStringLiteral("Visualizar último costo"), requisicion);
    cbR5 = new QCheckBox(QStringLiteral("Visualizar unidades surtidas"), requisicion);
    cbR6 = new QCheckBox(QStringLiteral("Visualizar unidades cotizadas"), requisicion);
    r->addWidget(new QLabel(QStringLiteral("Renglones de la Fila:"), requisicion), 0, 0);
    r->addWidget(EditRen1, 0, 1);
    int fila = 1;
    for (QCheckBox *cb : {cbR1, cbR2, cbR3, cbR4, cbR5, cbR6})
        r->addWidget(cb, fila++, 0, 1, 2);
    izquierda->addWidget(requisicion);

    auto *clasificaciones =
        new QGroupBox(QStringLiteral("Clasificaciones personalizables"), pagina);
    auto *cl = new QVBoxLayout(clasificaciones);
    cbCL1 =
        new QCheckBox(QStringLiteral("Activar clasificación de los documentos."), clasificaciones);
    cbCL2 =
        new QCheckBox(QStringLiteral("Activar clasificación a nivel renglón en los documentos."),
                      clasificaciones);
    cl->addWidget(cbCL1);
    cl->addWidget(cbCL2);
    izquierda->addWidget(clasificaciones);
    izquierda->addStretch();

    auto *cotizacion =
        new QGroupBox(QStringLiteral("Parámetros de solicitud de cotización"), pagina);
    auto *sc = new QFormLayout(cotizacion);
    cbProvDetalle =
        new QCheckBox(QStringLiteral("Manejo de proveedor a nivel detalle."), cotizacion);
    cbCostoCompra = new QComboBox(cotizacion);
    llenar(cbCostoCompra, opcionesCostoCompra());
    cbDecimalesUsar = new QComboBox(cotizacion);
    // Items 0 to 5 keep the number itself as data, so elegir finds them by the stored integer.
    for (int d = 0; d <= 5; ++d)
        cbDecimalesUsar->addItem(QString::number(d), d);
    sc->addRow(cbProvDetalle);
    sc->addRow(QStringLiteral("Obtener precio de compra de:"), cbCostoCompra);
    sc->addRow(QStringLiteral("Número de decimales a visualizar:"), cbDecimalesUsar);
    derecha->addWidget(cotizacion);

    auto *cierre = new QGroupBox(QStringLiteral("Cerrar la aplicación automáticamente"), pagina);
    auto *ci = new QHBoxLayout(cierre);
    cbCierreAut = new QCheckBox(QStringLiteral("Activar cierre automático"), cierre);
    EditMinCierre = new QLineEdit(cierre);
    soloDigitos(EditMinCierre);
    EditMinCierre->setMaximumWidth(60);
    ci->addWidget(cbCierreAut);
    ci->addWidget(new QLabel(QStringLiteral("A los "), cierre));
    ci->addWidget(EditMinCierre);
    ci->addWidget(new QLabel(QStringLiteral("minutos de inactividad del usuario"), cierre));
    ci->addStretch();
    derecha->addWidget(cierre);

    auto *descripcion = new QGroupBox(QStringLiteral("Valor por default en descripción"), pagina);
    auto *de = new QVBoxLayout(descripcion);
    MemoDescRq = memo(descripcion);
    MemoDescSc = memo(descripcion);
    de->addWidget(
        new QLabel(QStringLiteral("Para el campo descripción de requisición"), descripcion));
    de->addWidget(MemoDescRq);
    de->addWidget(new QLabel(
        QStringLiteral("Para el campo descripción de solicitud  de cotización"), descripcion));
    de->addWidget(MemoDescSc);
    derecha->addWidget(descripcion);

    auto *automaticas =
        new QGroupBox(QStringLiteral("Notificaciones automáticas de requisiciones"), pagina);
    auto *au = new QVBoxLayout(automaticas);
    // Two reminder levels: index 0 is level 1 and index 1 is level 2, the same index eventFilter
    // passes to EditHorasExit.
    for (int n = 0; n < 2; ++n) {
        const QString nivel = QString::number(n + 1);
        ControlesRecordatorio &rc = recordatorios[static_cast<size_t>(n)];
        rc.activo = new QCheckBox(
            QStringLiteral(
                "Activar notificación automática al no ser autorizado el nivel %1 a las ")
                .arg(nivel),
            automaticas);
        rc.horas = new QLineEdit(automaticas);
        soloDigitos(rc.horas);
        rc.horas->setMaximumWidth(50);
        // Filtered so that leaving the hours edit runs EditHorasExit.
        rc.horas->installEventFilter(this);
        rc.correos = memo(automaticas, 36);
        rc.mensaje = memo(automaticas, 36);
        rc.consolidar = new QCheckBox(
            QStringLiteral("Consolidar documentos de notificación automática al no ser "
                           "autorizado el nivel %1 en un solo correo")
                .arg(nivel),
            automaticas);
        auto *linea = new QHBoxLayout;
        linea->addWidget(rc.activo);
        linea->addWidget(rc.horas);
        linea->addWidget(new QLabel(QStringLiteral("hora(s) a los correos:  "), automaticas));
        au->addLayout(linea);
        au->addWidget(rc.correos);
        au->addWidget(new QLabel(QStringLiteral("Mensaje: "), automaticas));
        au->addWidget(rc.mensaje);
        au->addWidget(rc.consolidar);
    }
    derecha->addWidget(automaticas);

    auto *presupuestos = new QGroupBox(QStringLiteral("Presupuestos "), pagina);
    auto *p = new QGridLayout(presupuestos);
    cbActPreDep = new QCheckBox(QStringLiteral("Activar por departamento"), presupuestos);
    cbPreDepOpcEjercido = new QComboBox(presupuestos);
    llenar(cbPreDepOpcEjercido, opcionesEjercido());
    cbActPreUsu = new QCheckBox(QStringLiteral("Activar por usuario"), presupuestos);
    p->addWidget(cbActPreDep, 0, 0);
    p->addWidget(new QLabel(QStringLiteral("Ejercido apartir de:"), presupuestos), 0, 1);
    p->addWidget(cbPreDepOpcEjercido, 0, 2);
    p->addWidget(cbActPreUsu, 1, 0);
    const QString textosFueraDeRango[] = {
        QStringLiteral(
            "Notificación en solicitud de cotización al  no ser autorizado el nivel 1 en los"),
        QStringLiteral(
            "Notificación de importe fuera de rango al  no ser autorizado el nivel 2 en los ")};
    // filaP moves on three grid rows per level: checkbox, emails, message.
    int filaP = 2;
    for (int n = 0; n < 2; ++n) {
        ControlesFueraDeRango &fr = fueraDeRango[static_cast<size_t>(n)];
        fr.activo = new QCheckBox(textosFueraDeRango[n], presupuestos);
        fr.correos = memo(presupuestos, 36);
        fr.mensaje = memo(presupuestos, 36);
        p->addWidget(fr.activo, filaP++, 0, 1, 3);
        p->addWidget(new QLabel(QStringLiteral("correos:  "), presupuestos), filaP, 0);
        p->addWidget(fr.correos, filaP++, 1, 1, 2);
        p->addWidget(new QLabel(QStringLiteral("Mensaje: "), presupuestos), filaP, 0);
        p->addWidget(fr.mensaje, filaP++, 1, 1, 2);
    }
    derecha->addWidget(presupuestos);
    derecha->addStretch();

    // `toggled` also fires on changes made by code; aplicarDependencias returns at once while
    // m_cargando is set, so loading does not recompute per control.
    connect(rbFolioManual, &QRadioButton::toggled, this, [this] { aplicarDependencias(); });
    connect(rbFolioAutomatico, &QRadioButton::toggled, this, [this] { aplicarDependencias(); });
    connect(cbActivSerieDepto, &QCheckBox::toggled, this, [this] { aplicarDependencias(); });
    connect(cbA1, &QCheckBox::toggled, this, [this] { aplicarDependencias(); });
    connect(cbA3, &QCheckBox::toggled, this, [this] { aplicarDependencias(); });
    connect(cbActPreUsu, &QCheckBox::toggled, this, [this] { aplicarDependencias(); });
    connect(cbCierreAut, &QCheckBox::toggled, this, [this] { aplicarDependencias(); });
    // `clicked` fires on the user's clicks and not on setChecked, so loading the form never
    // triggers these adjustments or warnings.
    connect(cbProvDetalle, &QCheckBox::clicked, this, [this] { cbProvDetalleClick(); });
    connect(cbCierreAut, &QCheckBox::clicked, this, [this] { cbCierreAutClick(); });
    connect(cbActPreDep, &QCheckBox::clicked, this, [this] { cbActPreDepClick(); });
    connect(cbA4, &QCheckBox::clicked, this, [this] { cbA4Click(); });
    // Any edit of a cell makes its row the pending one; fills done under m_cargando do not.
    connect(dbgSeries, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (!m_cargando)
            marcarPendiente(item->row());
    });
    // Moving to another row posts the row that was left, only when that row is pending. A refused
    // post moves the cursor back with signals blocked, so this handler does not run again.
    connect(dbgSeries, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int previous, int) {
                if (m_cargando || row == previous || previous < 0 || previous != m_filaPendiente)
                    return;
                if (!publicarSerie()) {
                    const QSignalBlocker bloqueo(dbgSeries);
                    dbgSeries->setCurrentCell(previous, kColSerie);
                }
            });

    // The page sits in a scroll area so it stays usable on a screen smaller than its content.
    auto *scroll = new QScrollArea;
    scroll->setWidget(pagina);
    scroll->setWidgetResizable(true);
    return scroll;
}

QWidget *TfmPreferencias::construirPresupuestos()
{
    auto *pagina = new QWidget;
    auto *layout = new QFormLayout(pagina);
    cbHabPresupuestos = new QCheckBox(
        QStringLiteral("Habilitar el control de presupuestos gubernamentales"), pagina);
    EditSubprograma = new QLineEdit(pagina);
    limitarCaracteres(EditSubprograma, 4);
    EditOficio = new QLineEdit(pagina);
    limitarCaracteres(EditOficio, 1);
    EditClase = new QLineEdit(pagina);
    limitarCaracteres(EditClase, 7);
    cbIncImpuesto =
        new QCheckBox(QStringLiteral("Incluir impuesto en el gasto sobre el presupuesto"), pagina);
    cbPermTraspCentros = new QComboBox(pagina);
    llenar(cbPermTraspCentros, opcionesTraspasoCentros());
    cbPermTraspFondos = new QComboBox(pagina);
    llenar(cbPermTraspFondos, opcionesTraspasoFondos());
    cbActivarAutPresupAutom = new QCheckBox(
        QStringLiteral(
            "Activar autorización de presupuesto de forma automática cuando se cuente con saldo "
            "disponible en el presupuesto"),
        pagina);
    cbCrearPolFiscales = new QComboBox(pagina);
    // The data "S"/"N" is what elegir selects by; leerFormulario reads the choice back by the text
    // "Si".
    cbCrearPolFiscales->addItem(QStringLiteral("Si"), QStringLiteral("S"));
    cbCrearPolFiscales->addItem(QStringLiteral("No"), QStringLiteral("N"));
    cbTipoPoliza = new QComboBox(pagina);

    layout->addRow(cbHabPresupuestos);
    layout->addRow(QStringLiteral("Subprograma:"), EditSubprograma);
    layout->addRow(QStringLiteral("Oficio:"), EditOficio);
    layout->addRow(QStringLiteral("Clase:"), EditClase);
    layout->addRow(cbIncImpuesto);
    layout->addRow(QStringLiteral("Centros de costos:"), cbPermTraspCentros);
    layout->addRow(QStringLiteral("Tipos de fondos:"), cbPermTraspFondos);
    layout->addRow(cbActivarAutPresupAutom);
    layout->addRow(QStringLiteral("Crear pólizas fiscales:"), cbCrearPolFiscales);
    layout->addRow(QStringLiteral("Tipo de polizas:"), cbTipoPoliza);

    // Enabling budgets or changing the cost-center choice recomputes the enabled controls; the
    // click handler applies defaults only when the user checks the box.
    connect(cbHabPresupuestos, &QCheckBox::toggled, this, [this] { aplicarDependencias(); });
    connect(cbHabPresupuestos, &QCheckBox::clicked, this, [this] { cbHabPresupuestosClick(); });
    connect(cbPermTraspCentros, &QComboBox::currentIndexChanged, this,
            [this] { aplicarDependencias(); });
    return pagina;
}

QWidget *TfmPreferencias::construirNotificaciones()
{
    auto *pagina = new QWidget;
    auto *layout = new QVBoxLayout(pagina);

    auto *conexion = new QGroupBox(QStringLiteral("Conexión al servidor de correo"), pagina);
    auto *c = new QFormLayout(conexion);
    EditServidor = new QLineEdit(conexion);
    EditCorreo = new QLineEdit(conexion);
    EditContrasenia = new QLineEdit(conexion);
    EditContrasenia->setEchoMode(QLineEdit::Password);
    // The maximum counts characters, while cifrarContraseniaCorreo limits UTF-8 bytes to the same
    // number.
    EditContrasenia->setMaxLength(kMaximoContraseniaCorreo);
    EditPuerto = new QLineEdit(conexion);
    for (QLineEdit *edit : {EditServidor, EditCorreo, EditPuerto})
        limitarCaracteres(edit, kLargoValorPreferencia);
    cbSSL = new QCheckBox(QStringLiteral("Activar SSL"), conexion);
    cbTLS = new QCheckBox(QStringLiteral("Activar StartTLS"), conexion);
    Button1 = new QPushButton(QStringLiteral("Probar conexión"), conexion);
    Button1->setAutoDefault(false);
    c->addRow(QStringLiteral("Servidor SMTP: "), EditServidor);
    c->addRow(QStringLiteral("Correo:"), EditCorreo);
    c->addRow(QStringLiteral("Contraseña: "), EditContrasenia);
    c->addRow(QStringLiteral("Número de puerto:"), EditPuerto);
    c->addRow(cbSSL);
    c->addRow(cbTLS);
    c->addRow(Button1);
    layout->addWidget(conexion);

    auto *avisos = new QGroupBox(QStringLiteral("Notificaciones por correo eléctronico"), pagina);
    auto *a = new QGridLayout(avisos);
    const QString textos[] = {
        QStringLiteral("Activar noticación en autorización 1 en Requisición."),
        QStringLiteral("Activar notificación en autorización 2 en Requisición."),
        QStringLiteral("Activar notificación en autorización en Cotización 1."),
        QStringLiteral("Activar notificación en autorización en Cotización 2."),
        QStringLiteral("Activar notificación en autorización por renglón en Cotización."),
        QStringLiteral(
            "Habilitar autorización por notificación vía correo electrónico en Requisiciones y Cotizaciones"),
    };
    // The first five notices each take one row, a checkbox and its address edit; the sixth spans
    // both columns with its web-service address below it.
    for (int i = 0; i < 5; ++i) {
        cbNotificaciones[static_cast<size_t>(i)] = new QCheckBox(textos[i], avisos);
        EditNotificaciones[static_cast<size_t>(i)] = new QLineEdit(avisos);
        limitarCaracteres(EditNotificaciones[static_cast<size_t>(i)], kLargoValorPreferencia);
        a->addWidget(cbNotificaciones[static_cast<size_t>(i)], i, 0);
        a->addWidget(EditNotificaciones[static_cast<size_t>(i)], i, 1);
    }
    cbNotificaciones[5] = new QCheckBox(textos[5], avisos);
    EditNotificaciones[5] = new QLineEdit(avisos);
    limitarCaracteres(EditNotificaciones[5], kLargoValorPreferencia);
    a->addWidget(cbNotificaciones[5], 5, 0, 1, 2);
    a->addWidget(new QLabel(QStringLiteral("Dirección Web Service"), avisos), 6, 0);
    a->addWidget(EditNotificaciones[5], 7, 0, 1, 2);
    layout->addWidget(avisos);

    auto *mensaje =
        new QGroupBox(QStringLiteral("Mensaje de notificación de requisición "), pagina);
    auto *m = new QVBoxLayout(mensaje);
    MemoMensajeNReq = memo(mensaje, 60);
    m->addWidget(MemoMensajeNReq);
    m->addWidget(new QLabel(
        QStringLiteral("Hasta 100 caracteres. Los datos particulares de la requisición se "
                       "escriben entre corchetes con su nombre: [NOMBRE]."),
        mensaje));
    layout->addWidget(mensaje);
    layout->addStretch();

    connect(cbNotificaciones[5], &QCheckBox::toggled, this, [this] { aplicarDependencias(); });
    // setText does not emit textEdited, so the value loaded in mostrarFormulario is never taken
    // for a new password.
    connect(EditContrasenia, &QLineEdit::textEdited, this,
            [this] { m_contraseniaModificada = true; });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    return pagina;
}

void TfmPreferencias::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The window is fitted to the available screen only on shows the application triggers, not on
    // spontaneous ones from the window system; FormShow still reloads everything on each show.
    if (!event->spontaneous() && screen())
        AjustarTamano(screen()->availableGeometry());
    FormShow();
}

void TfmPreferencias::AjustarTamano(const QRect &disponible)
{
    // Does nothing if the widget at index 0 is not a scroll area.
    if (auto *pagina = qobject_cast<QScrollArea *>(pgPreferencias->widget(0)))
        ui::ajustarAPagina(this, pagina, disponible);
}

void TfmPreferencias::done(int result)
{
    // Closing by the window's box drops what the window wrote, as "Cancelar" does.
    if (trTrans.active())
        trTrans.rollback();
    // Auto-close, held off in FormShow, is turned back on for every result, Guardar or Cancelar.
    m_modulo.HabilitarCierreAut(true);
    QDialog::done(result);
}

void TfmPreferencias::cargarCatalogos()
{
    // Signals of the combos being refilled are blocked, so clearing and refilling them runs no
    // handler.
    const QSignalBlocker b1(cbSerieOcm), b2(cbConceptoSalida), b3(cbTipoPoliza);
    cbSerieOcm->clear();
    cbSerieOcm->addItems(LeerSeriesCompras(trTrans));
    cbConceptoSalida->clear();
    for (const ConceptoSalida &c : LeerConceptosSalida(trTrans))
        cbConceptoSalida->addItem(c.nombre, c.conceptoInId);
    m_tiposPolizas = LeerTiposPolizas(trTrans);
    cbTipoPoliza->clear();
    for (const TipoPoliza &t : m_tiposPolizas)
        cbTipoPoliza->addItem(t.nombre, t.clave);
}

void TfmPreferencias::cargarSeries()
{
    // m_cargando keeps each inserted item from making its row pending.
    m_cargando = true;
    dbgSeries->setRowCount(0);
    m_seriesLeidas.clear();
    for (const SerieFolio &s : LeerSeriesDocumentos(trTrans)) {
        // Every row read has `leida`; m_seriesLeidas keeps it by FOLIO_ID as the base of later
        // posts and deletes.
        m_seriesLeidas[s.folioId] = *s.leida;
        const int fila = dbgSeries->rowCount();
        dbgSeries->insertRow(fila);
        auto *tipo = new QTableWidgetItem(textoDeTipo(s.tipoDocto));
        tipo->setData(kTipo, s.tipoDocto);
        tipo->setData(kFolioId, s.folioId);
        dbgSeries->setItem(fila, kColTipo, tipo);
        dbgSeries->setItem(fila, kColSerie, new QTableWidgetItem(s.serie));
        dbgSeries->setItem(
            fila, kColConsecutivo,
            new QTableWidgetItem(s.consecutivo ? QString::number(*s.consecutivo) : QString()));
    }
    // A fresh load leaves no row pending.
    m_filaPendiente = -1;
    m_cargando = false;
}

void TfmPreferencias::FormShow()
{
    // Auto-close is held off while the window is open; done turns it back on.
    m_modulo.HabilitarCierreAut(false);
    pgPreferencias->setCurrentIndex(0);
    dbgSeries->setFocus();
    try {
        // All reads share trTrans, started here if needed; a DbError at any step shows one message
        // and skips the loads after it.
        trTrans.ensureStarted();
        cargarCatalogos();
        // The passphrase lets the stored password be deciphered; m_leidas keeps what was read and
        // goes back with the form on save.
        const FormularioPreferencias f = CargarPreferencias(trTrans, claveCifrado());
        m_leidas = f.leidas;
        mostrarFormulario(f);
        cargarSeries();
    } catch (const DbError &e) {
        avisarError(e, {QStringLiteral("No fue posible leer las preferencias del módulo.")});
    }
}

void TfmPreferencias::mostrarFormulario(const FormularioPreferencias &f)
{
    // Everything set here is a change made by code: m_cargando stops the recomputing and the row
    // marking until the end, where the enabled controls are recomputed once.
    m_cargando = true;
    auto *grupoFolio = rbFolioManual->group();
    // An exclusive group cannot uncheck its checked button, so exclusivity is off while both
    // radios are set; a type that is neither Manual nor Automatico shows neither checked.
    grupoFolio->setExclusive(false);
    rbFolioManual->setChecked(f.tipoFolio == TipoFolio::Manual);
    rbFolioAutomatico->setChecked(f.tipoFolio == TipoFolio::Automatico);
    grupoFolio->setExclusive(true);
    // A stored series missing from the host's list is added so it still shows; an empty one is not
    // added.
    if (cbSerieOcm->findText(f.serieOrdenCompra) < 0 && !f.serieOrdenCompra.isEmpty())
        cbSerieOcm->addItem(f.serieOrdenCompra);
    cbSerieOcm->setCurrentIndex(cbSerieOcm->findText(f.serieOrdenCompra));
    cbOC1->setChecked(f.oc1);
    cbOC2->setChecked(f.oc2);
    cbOC3->setChecked(f.oc3);
    cbAceptarSinExis->setChecked(f.aceptarSinExis);
    auto *grupoMovimiento = rbTraspaso->group();
    grupoMovimiento->setExclusive(false);
    rbTraspaso->setChecked(f.movimiento == MovimientoInventario::Traspaso);
    rbSalida->setChecked(f.movimiento == MovimientoInventario::Salida);
    grupoMovimiento->setExclusive(true);
    // A stored concept no longer in the catalog is added under its stored name; id 0 means no
    // concept and is never added.
    if (f.conceptoSalidaId != 0 && cbConceptoSalida->findData(f.conceptoSalidaId) < 0)
        cbConceptoSalida->addItem(f.conceptoSalidaNombre, f.conceptoSalidaId);
    elegir(cbConceptoSalida, f.conceptoSalidaId);
    cbActivSerieDepto->setChecked(f.activSerieDepto);
    EditRuta->setText(f.ruta);
    EditRutaArchivos->setText(f.rutaArchivos);
    cbA1->setChecked(f.a1);
    cbA2->setChecked(f.a2);
    cbA3->setChecked(f.a3);
    cbA4->setChecked(f.a4);
    cbA5->setChecked(f.a5);
    EditRen1->setText(f.ren1);
    cbR1->setChecked(f.r1);
    cbR2->setChecked(f.r2);
    cbR3->setChecked(f.r3);
    cbR4->setChecked(f.r4);
    cbR5->setChecked(f.r5);
    cbR6->setChecked(f.r6);
    cbCL1->setChecked(f.cl1);
    cbCL2->setChecked(f.cl2);
    cbProvDetalle->setChecked(f.provDetalle);
    elegir(cbCostoCompra, f.costoCompra);
    elegir(cbDecimalesUsar, f.decimalesUsar);
    cbCierreAut->setChecked(f.cierreAut);
    EditMinCierre->setText(f.minCierre);
    MemoDescRq->setPlainText(f.descRq);
    MemoDescSc->setPlainText(f.descSc);
    const Recordatorio *niveles[] = {&f.nivel1, &f.nivel2};
    for (size_t n = 0; n < 2; ++n) {
        recordatorios[n].activo->setChecked(niveles[n]->activo);
        recordatorios[n].horas->setText(niveles[n]->horas);
        recordatorios[n].correos->setPlainText(niveles[n]->correos);
        recordatorios[n].mensaje->setPlainText(niveles[n]->mensaje);
        recordatorios[n].consolidar->setChecked(niveles[n]->consolidar);
    }
    cbActPreDep->setChecked(f.actPreDep);
    elegir(cbPreDepOpcEjercido, f.preDepOpcEjercido);
    cbActPreUsu->setChecked(f.actPreUsu);
    const AvisoFueraDeRango *avisos[] = {&f.fueraDeRango1, &f.fueraDeRango2};
    for (size_t n = 0; n < 2; ++n) {
        fueraDeRango[n].activo->setChecked(avisos[n]->activo);
        fueraDeRango[n].correos->setPlainText(avisos[n]->correos);
        fueraDeRango[n].mensaje->setPlainText(avisos[n]->mensaje);
    }

    cbHabPresupuestos->setChecked(f.habPresupuestos);
    EditSubprograma->setText(f.subprograma);
    EditOficio->setText(f.oficio);
    EditClase->setText(f.clase);
    cbIncImpuesto->setChecked(f.incImpuesto);
    elegir(cbPermTraspCentros, f.permTraspCentrosCostos);
    elegir(cbPermTraspFondos, f.permTraspTipoFondos);
    cbActivarAutPresupAutom->setChecked(f.activarAutPresupAutom);
    // With budgets off, the fiscal-policies combo shows no choice whatever is stored.
    if (f.habPresupuestos)
        elegir(cbCrearPolFiscales, f.crearPolFiscales ? QStringLiteral("S") : QStringLiteral("N"));
    else
        cbCrearPolFiscales->setCurrentIndex(-1);
    // Selected by the name shown; a name not in the catalog selects nothing.
    cbTipoPoliza->setCurrentIndex(cbTipoPoliza->findText(f.tipoPoliza));

    EditServidor->setText(f.mailServidor);
    EditCorreo->setText(f.mailCorreoEmisor);
    EditContrasenia->setText(f.contraseniaCorreo);
    // Reset after setText, so the loaded password counts as unchanged; m_contraseniaLegible
    // records whether the stored one could be deciphered.
    m_contraseniaModificada = false;
    m_contraseniaLegible = f.contraseniaLegible;
    EditPuerto->setText(f.mailPuerto);
    cbSSL->setChecked(f.ssl);
    cbTLS->setChecked(f.tls);
    // Bounded by the size of the form's array; the checkbox and edit arrays use the same index.
    for (size_t i = 0; i < f.notificaciones.size(); ++i) {
        cbNotificaciones[i]->setChecked(f.notificaciones[i].activa);
        EditNotificaciones[i]->setText(f.notificaciones[i].texto);
    }
    MemoMensajeNReq->setPlainText(f.mensajeNReq);
    m_cargando = false;
    aplicarDependencias();
}

FormularioPreferencias TfmPreferencias::leerFormulario() const
{
    FormularioPreferencias f;
    // Neither radio checked reads as Ninguno.
    f.tipoFolio = rbFolioManual->isChecked()       ? TipoFolio::Manual
                  : rbFolioAutomatico->isChecked() ? TipoFolio::Automatico
                                                   : TipoFolio::Ninguno;
    f.serieOrdenCompra = cbSerieOcm->currentText();
    f.oc1 = cbOC1->isChecked();
    f.oc2 = cbOC2->isChecked();
    f.oc3 = cbOC3->isChecked();
    f.aceptarSinExis = cbAceptarSinExis->isChecked();
    f.movimiento = rbTraspaso->isChecked() ? MovimientoInventario::Traspaso
                   : rbSalida->isChecked() ? MovimientoInventario::Salida
                                           : MovimientoInventario::Ninguno;
    // 0 when no concept is selected, the same value mostrarFormulario treats as none.
    f.conceptoSalidaId =
        cbConceptoSalida->currentIndex() >= 0 ? cbConceptoSalida->currentData().toInt() : 0;
    f.conceptoSalidaNombre = cbConceptoSalida->currentText();
    f.activSerieDepto = cbActivSerieDepto->isChecked();
    f.ruta = EditRuta->text();
    f.rutaArchivos = EditRutaArchivos->text();
    f.a1 = cbA1->isChecked();
    f.a2 = cbA2->isChecked();
    f.a3 = cbA3->isChecked();
    f.a4 = cbA4->isChecked();
    f.a5 = cbA5->isChecked();
    f.ren1 = EditRen1->text();
    f.r1 = cbR1->isChecked();
    f.r2 = cbR2->isChecked();
    f.r3 = cbR3->isChecked();
    f.r4 = cbR4->isChecked();
    f.r5 = cbR5->isChecked();
    f.r6 = cbR6->isChecked();
    f.cl1 = cbCL1->isChecked();
    f.cl2 = cbCL2->isChecked();
    f.provDetalle = cbProvDetalle->isChecked();
    f.costoCompra = valorDe(cbCostoCompra);
    // With nothing selected the number of decimals reads as 3.
    f.decimalesUsar =
        cbDecimalesUsar->currentIndex() >= 0 ? cbDecimalesUsar->currentData().toInt() : 3;
    f.cierreAut = cbCierreAut->isChecked();
    f.minCierre = EditMinCierre->text();
    f.descRq = MemoDescRq->toPlainText();
    f.descSc = MemoDescSc->toPlainText();
    Recordatorio *niveles[] = {&f.nivel1, &f.nivel2};
    for (size_t n = 0; n < 2; ++n) {
        *niveles[n] = {recordatorios[n].activo->isChecked(), recordatorios[n].horas->text(),
                       recordatorios[n].correos->toPlainText(),
                       recordatorios[n].mensaje->toPlainText(),
                       recordatorios[n].consolidar->isChecked()};
    }
    f.actPreDep = cbActPreDep->isChecked();
    f.preDepOpcEjercido = valorDe(cbPreDepOpcEjercido);
    f.actPreUsu = cbActPreUsu->isChecked();
    AvisoFueraDeRango *avisos[] = {&f.fueraDeRango1, &f.fueraDeRango2};
    for (size_t n = 0; n < 2; ++n) {
        *avisos[n] = {fueraDeRango[n].activo->isChecked(), fueraDeRango[n].correos->toPlainText(),
                      fueraDeRango[n].mensaje->toPlainText()};
    }

    f.habPresupuestos = cbHabPresupuestos->isChecked();
    f.subprograma = EditSubprograma->text();
    f.oficio = EditOficio->text();
    f.clase = EditClase->text();
    f.incImpuesto = cbIncImpuesto->isChecked();
    f.permTraspCentrosCostos = valorDe(cbPermTraspCentros);
    f.permTraspTipoFondos = valorDe(cbPermTraspFondos);
    f.activarAutPresupAutom = cbActivarAutPresupAutom->isChecked();
    // Read by the text shown, so no choice (the case while budgets are off) reads as false.
    f.crearPolFiscales = cbCrearPolFiscales->currentText() == QStringLiteral("Si");
    f.tipoPoliza = cbTipoPoliza->currentText();

    f.mailServidor = EditServidor->text();
    f.mailCorreoEmisor = EditCorreo->text();
    f.mailPuerto = EditPuerto->text();
    f.contraseniaCorreo = EditContrasenia->text();
    // The save gets both flags: whether the user typed a new password, and whether the stored one
    // was readable.
    f.contraseniaModificada = m_contraseniaModificada;
    f.contraseniaLegible = m_contraseniaLegible;
    f.ssl = cbSSL->isChecked();
    f.tls = cbTLS->isChecked();
    for (size_t i = 0; i < f.notificaciones.size(); ++i)
        f.notificaciones[i] = {cbNotificaciones[i]->isChecked(), EditNotificaciones[i]->text()};
    f.mensajeNReq = MemoMensajeNReq->toPlainText();
    f.leidas = m_leidas;
    return f;
}

void TfmPreferencias::aplicarDependencias()
{
    if (m_cargando)
        return;
    // The series combo is enabled only without manual folio; manual folio is unavailable while
    // provider per detail is on, which cbProvDetalleClick pairs with checking automatic.
    cbSerieOcm->setEnabled(!rbFolioManual->isChecked());
    rbFolioManual->setEnabled(!cbProvDetalle->isChecked());
    // With series per department the grid is disabled, and eventFilter then ignores Insert and
    // Ctrl+Delete on it.
    dbgSeries->setEnabled(!cbActivSerieDepto->isChecked());
    EditMinCierre->setEnabled(cbCierreAut->isChecked());
    // A second level only with the first.
    if (!cbA1->isChecked())
        cbA2->setChecked(false);
    cbA2->setEnabled(cbA1->isChecked());
    // The same rule for quotations: cbA5 is unchecked and disabled while cbA3 is off.
    if (!cbA3->isChecked())
        cbA5->setChecked(false);
    cbA5->setEnabled(cbA3->isChecked());
    // The out-of-range notices are available only with budgets per user.
    for (const ControlesFueraDeRango &fr : fueraDeRango) {
        fr.activo->setEnabled(cbActPreUsu->isChecked());
        fr.correos->setEnabled(cbActPreUsu->isChecked());
        fr.mensaje->setEnabled(cbActPreUsu->isChecked());
    }
    EditNotificaciones[5]->setEnabled(cbNotificaciones[5]->isChecked());
    const bool presupuestos = cbHabPresupuestos->isChecked();
    for (QWidget *w : std::initializer_list<QWidget *>{
             EditSubprograma, EditOficio, EditClase, cbIncImpuesto, cbPermTraspCentros,
             cbActivarAutPresupAutom, cbCrearPolFiscales, cbTipoPoliza})
        w->setEnabled(presupuestos);
    // Fund types are enabled only when budgets are on and the cost-center choice is not "N".
    cbPermTraspFondos->setEnabled(presupuestos &&
                                  valorDe(cbPermTraspCentros) != QStringLiteral("N"));
}

void TfmPreferencias::cbHabPresupuestosClick()
{
    // Unchecking keeps the current choices; checking sets the defaults: no cost-center transfers,
    // fiscal policies "S", policy type "D".
    if (!cbHabPresupuestos->isChecked())
        return;
    elegir(cbPermTraspCentros, QStringLiteral("N"));
    elegir(cbCrearPolFiscales, QStringLiteral("S"));
    elegir(cbTipoPoliza, QStringLiteral("D"));
    aplicarDependencias();
}

void TfmPreferencias::cbProvDetalleClick()
{
    if (cbProvDetalle->isChecked())
        rbFolioAutomatico->setChecked(true);
    aplicarDependencias();
}

void TfmPreferencias::cbCierreAutClick()
{
    // Turning auto-close off sets the minutes to 0; turning it on leaves them as they were.
    if (!cbCierreAut->isChecked())
        EditMinCierre->setText(QStringLiteral("0"));
}

void TfmPreferencias::cbActPreDepClick()
{
    // Budget per department and per-row authorization in quotations exclude each other: whichever
    // the user checks second is unchecked again, with a warning.
    if (cbActPreDep->isChecked() && cbA4->isChecked()) {
        cbActPreDep->setChecked(false);
        dialogs().warning(
            QStringLiteral("No es posible activar presupuesto por departamento, la opción activar "
                           "autorización por renglón en cotización esta activada."));
    }
}

void TfmPreferencias::cbA4Click()
{
    // The counterpart of cbActPreDepClick for the per-row authorization box.
    if (cbA4->isChecked() && cbActPreDep->isChecked()) {
        cbA4->setChecked(false);
        dialogs().warning(QStringLiteral(
            "No es posible activar autorización por renglón en cotización, la opción "
            "de activar presupuesto por departamento esta activada."));
    }
}

void TfmPreferencias::EditHorasExit(int nivel)
{
    // at() checks the index; eventFilter passes 0 or 1.
    const ControlesRecordatorio &rc = recordatorios.at(static_cast<size_t>(nivel));
    // Only an active reminder has its hours checked.
    if (!rc.activo->isChecked())
        return;
    // The text stays as typed, whatever the answer.
    const auto aviso =
        ValidarHoras(rc.horas->text(), nivel == 0 ? kCampoHorasNivel1 : kCampoHorasNivel2);
    if (aviso) {
        dialogs().warning(*aviso);
        // Switches to the tab that holds the edit, then gives it the focus.
        enfocar(rc.horas);
    }
}

void TfmPreferencias::enfocar(QWidget *control)
{
    // Selects the tab that contains the control; a control outside every tab only gets the focus.
    for (int i = 0; i < pgPreferencias->count(); ++i) {
        if (pgPreferencias->widget(i)->isAncestorOf(control))
            pgPreferencias->setCurrentIndex(i);
    }
    control->setFocus();
}

void TfmPreferencias::marcarPendiente(int fila)
{
    // Only one row is pending; an edit in another row replaces it.
    m_filaPendiente = fila;
}

void TfmPreferencias::insertarSerie()
{
    // The pending row is posted first; if that is refused, no row is added.
    if (!publicarSerie())
        return;
    m_cargando = true;
    const int fila = dbgSeries->rowCount();
    dbgSeries->insertRow(fila);
    auto *tipo = new QTableWidgetItem;
    // -1 marks the row as new for publicarSerie; the type cell has no kTipo data until a type is
    // chosen.
    tipo->setData(kFolioId, -1);
    dbgSeries->setItem(fila, kColTipo, tipo);
    dbgSeries->setItem(fila, kColSerie, new QTableWidgetItem);
    dbgSeries->setItem(fila, kColConsecutivo, new QTableWidgetItem);
    m_cargando = false;
    // The new row is pending at once, so leaving it untouched lets publicarSerie drop it.
    m_filaPendiente = fila;
    dbgSeries->setCurrentCell(fila, kColTipo);
}

void TfmPreferencias::eliminarSerie()
{
    const int fila = dbgSeries->currentRow();
    if (fila < 0)
        return;
    QTableWidgetItem *tipo = dbgSeries->item(fila, kColTipo);
    SerieFolio s;
    // Read from the type cell's data, not from the text shown.
    s.folioId = tipo->data(kFolioId).toInt();
    s.tipoDocto = tipo->data(kTipo).toString();
    s.serie = dbgSeries->item(fila, kColSerie)->text();
    // What the grid read decides, whatever is typed in the row and not posted.
    if (const auto leida = m_seriesLeidas.find(s.folioId); leida != m_seriesLeidas.end())
        s.leida = leida->second;
    std::optional<QString> rechazo;
    try {
        // A row never posted has nothing stored; it is only removed from the grid.
        if (s.folioId != -1)
            rechazo = EliminarSerie(trTrans, s);
    } catch (const DbError &e) {
        avisarError(e, {QStringLiteral("No fue posible eliminar la serie de documentos.")});
        return;
    }
    if (rechazo) {
        dialogs().warning(*rechazo);
        return;
    }
    // The pending index keeps pointing at the same row: cleared if this row goes, moved up one if
    // it lies below. Example: deleting row 2 while row 4 is pending makes it row 3.
    if (m_filaPendiente == fila)
        m_filaPendiente = -1;
    else if (m_filaPendiente > fila)
        --m_filaPendiente;
    // Signals are blocked so removing the row does not run currentCellChanged and post another
    // row.
    const QSignalBlocker bloqueo(dbgSeries);
    dbgSeries->removeRow(fila);
}

bool TfmPreferencias::publicarSerie()
{
    // With no pending row, or an index past the end, there is nothing to post and the result is
    // success.
    const int fila = m_filaPendiente;
    if (fila < 0 || fila >= dbgSeries->rowCount())
        return true;
    QTableWidgetItem *tipo = dbgSeries->item(fila, kColTipo);
    SerieFolio s;
    s.folioId = tipo->data(kFolioId).toInt();
    s.tipoDocto = tipo->data(kTipo).toString();
    s.serie = dbgSeries->item(fila, kColSerie)->text();
    const QString consecutivo = dbgSeries->item(fila, kColConsecutivo)->text().trimmed();
    // The cell keeps what was typed: a text that is no whole number is refused, never read
    // as another consecutive.
    const NumeroCapturado leido =
        leerNumeroCapturado(consecutivo, kNumEntero, false, QStringLiteral("El consecutivo"));
    if (!leido.valido) {
        dialogs().warning(leido.mensaje);
        // The cursor goes to the consecutive cell and the row stays pending.
        dbgSeries->setCurrentCell(fila, kColConsecutivo);
        return false;
    }
    // An empty cell leaves consecutivo unset; ValidarSerie turns it into 1.
    if (!leido.vacio)
        s.consecutivo = static_cast<int>(leido.valor.toInt64());
    // The copy the grid read, not the cell texts, is the base of the merge.
    if (const auto leida = m_seriesLeidas.find(s.folioId); leida != m_seriesLeidas.end())
        s.leida = leida->second;
    // Untouched means no type chosen, a blank series and an empty consecutive on a row never
    // posted.
    if (s.folioId == -1 && s.tipoDocto.isEmpty() && s.serie.trimmed().isEmpty() &&
        consecutivo.isEmpty()) {
        // A new row left untouched is dropped, not refused.
        m_filaPendiente = -1;
        const QSignalBlocker bloqueo(dbgSeries);
        dbgSeries->removeRow(fila);
        return true;
    }
    std::optional<QString> rechazo;
    try {
        // On success s carries the FOLIO_ID and the merged values that were written.
        rechazo = PublicarSerie(trTrans, s);
    } catch (const DbError &e) {
        avisarError(e, {QStringLiteral("No fue posible guardar la serie de documentos.")});
        return false;
    }
    if (rechazo) {
        dialogs().warning(*rechazo);
        // The row stays pending and the cursor goes to its series.
        dbgSeries->setCurrentCell(fila, kColSerie);
        return false;
    }
    // The cells take the written values, stored ones included, under m_cargando so itemChanged
    // does not make the row pending again.
    m_cargando = true;
    m_seriesLeidas[s.folioId] = *s.leida;
    tipo->setData(kFolioId, s.folioId);
    tipo->setData(kTipo, s.tipoDocto);
    tipo->setText(textoDeTipo(s.tipoDocto));
    dbgSeries->item(fila, kColSerie)->setText(s.serie);
    // A successful post always has a consecutive, because ValidarSerie fills an empty one.
    dbgSeries->item(fila, kColConsecutivo)->setText(QString::number(*s.consecutivo));
    m_cargando = false;
    m_filaPendiente = -1;
    return true;
}

bool TfmPreferencias::eventFilter(QObject *watched, QEvent *event)
{
    // A disabled grid (series per department) neither inserts nor deletes a series.
    if (watched == dbgSeries && dbgSeries->isEnabled() && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Insert adds a row and Ctrl+Delete removes the current one; both keys are consumed.
        if (key->key() == Qt::Key_Insert) {
            insertarSerie();
            return true;
        }
        if (key->key() == Qt::Key_Delete && (key->modifiers() & Qt::ControlModifier)) {
            eliminarSerie();
            return true;
        }
    }
    if (watched == dbgSeries && event->type() == QEvent::FocusOut) {
        // Leaving the grid (not for its own cell editor) posts the row being edited.
        QWidget *siguiente = QApplication::focusWidget();
        // No focus widget, as when another application takes the focus, also posts the row.
        if (!siguiente || !dbgSeries->isAncestorOf(siguiente))
            publicarSerie();
    }
    // Leaving either hours edit checks its value; the event still goes on to QDialog.
    for (int n = 0; n < 2; ++n) {
        if (watched == recordatorios[static_cast<size_t>(n)].horas &&
            event->type() == QEvent::FocusOut)
            EditHorasExit(n);
    }
    return QDialog::eventFilter(watched, event);
}

void TfmPreferencias::tbGuardarClick()
{
    // The digit edits keep what was typed: a text that is no whole number is refused, never
    // saved as a preference.
    if (!numerosCapturados({{EditRen1, kCampoRenglones},
                            {EditMinCierre, kCampoMinutosCierre},
                            {recordatorios[0].horas, kCampoHorasNivel1},
                            {recordatorios[1].horas, kCampoHorasNivel2}}))
        return;
    // The pending series row is posted before the form is read, so a refused row stops the save.
    if (!publicarSerie())
        return;
    const FormularioPreferencias f = leerFormulario();
    ResultadoGuardar r;
    try {
        // The passphrase lets the save encipher the password.
        r = GuardarPreferencias(trTrans, f, claveCifrado());
    } catch (const DbError &e) {
        avisarError(e, {QStringLiteral("No fue posible guardar las preferencias del módulo.")});
        return;
    }
    // A refused save shows its message and focuses the control named by r.foco; for R1 the
    // checkbox is also checked first.
    if (!r.ok) {
        dialogs().warning(r.mensaje);
        switch (r.foco) {
        case ResultadoGuardar::Foco::R1:
            cbR1->setChecked(true);
            enfocar(cbR1);
            break;
        case ResultadoGuardar::Foco::Renglones:
            enfocar(EditRen1);
            break;
        case ResultadoGuardar::Foco::MinCierre:
            enfocar(EditMinCierre);
            break;
        case ResultadoGuardar::Foco::HorasNivel1:
            enfocar(recordatorios[0].horas);
            break;
        case ResultadoGuardar::Foco::HorasNivel2:
            enfocar(recordatorios[1].horas);
            break;
        case ResultadoGuardar::Foco::SerieOrdenCompra:
            enfocar(cbSerieOcm);
            break;
        case ResultadoGuardar::Foco::Contrasenia:
            enfocar(EditContrasenia);
            break;
        case ResultadoGuardar::Foco::MensajeNReq:
            enfocar(MemoMensajeNReq);
            break;
        case ResultadoGuardar::Foco::Ninguno:
            break;
        }
        return;
    }
    // The hooks run only after a successful save; a DbError in them is reported, but the window
    // still closes, because the preferences were saved.
    try {
        if (ConfigurarListas)
            ConfigurarListas();
        if (MostrarPresupuestos)
            MostrarPresupuestos(f.habPresupuestos);
        if (ConfigurarCierreAut)
            ConfigurarCierreAut();
        if (ConfigurarNotificacionesAut)
            ConfigurarNotificacionesAut();
    } catch (const DbError &e) {
        avisarError(
            e,
            {QStringLiteral(
                "Las preferencias se guardaron, pero no fue posible aplicarlas en esta sesión.")});
    }
    // accept leads to done, which rolls trTrans back if it is still active.
    accept();
}

void TfmPreferencias::tbCancelarClick()
{
    // done checks active() again, so this rollback and the one there never both run on the same
    // transaction.
    if (trTrans.active())
        trTrans.rollback();
    reject();
}

void TfmPreferencias::Button1Click()
{
    // Built from the controls as they are, unsaved: the password is the typed text, and SSL and
    // TLS are "1" or "0".
    MailPreferences p;
    p.servidor = EditServidor->text();
    p.correoEmisor = EditCorreo->text();
    p.contrasenia = EditContrasenia->text();
    p.puerto = EditPuerto->text();
    p.ssl = cbSSL->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    p.tls = cbTLS->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    p.archivoCertificados = archivoCertificadosCorreo();
    ProbarConexionCorreo(p);
}

} // namespace rq
