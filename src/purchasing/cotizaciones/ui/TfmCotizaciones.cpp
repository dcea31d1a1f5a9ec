#include "purchasing/cotizaciones/ui/TfmCotizaciones.h"

#include "budget/informacion/ui/TfmIPresupuesto.h"
#include "budget/informacion/ui/TfmResumenPresupuestos.h"
#include "budget/informacion/ui/TfmResumenPresuUnids.h"
#include "common/errores/MensajeError.h"
#include "common/modulo/Modulo.h"
#include "common/textos/LimitesCaptura.h"
#include "common/ui/LimiteCaracteres.h"
#include "purchasing/autorizacion/ui/TfmInfoAutNivelRen.h"
#include "purchasing/articulos/ui/TfmNotasArt.h"
#include "purchasing/notificaciones/Notificacion.h"
#include "purchasing/notificaciones/ui/Instancias.h"
#include "purchasing/notificaciones/ui/ListaNotificaciones.h"
#include "purchasing/notificaciones/ui/PaginaDocumentosLigados.h"
#include "purchasing/requisiciones/ui/MarcoDatosParticulares.h"
#include "purchasing/cotizaciones/ControlPresupuestal.h"
#include "common/impresion/ReportPrinting.h"
#include "db/DbError.h"
#include "db/Formats.h"
#include "platform/dialogs/DialogService.h"
#include "purchasing/documentos/Documento.h"
#include "purchasing/articulos/ui/Instancias.h"
#include "purchasing/articulos/ui/TfmArticulo.h"
#include "purchasing/articulos/ui/TfmBusqueda.h"
#include "purchasing/articulos/ui/TfmExistenciaArts.h"
#include "purchasing/cotizaciones/DetalleCotizacion.h"
#include "purchasing/cotizaciones/PreciosProveedores.h"
#include "purchasing/cotizaciones/ui/ControlesComunes.h"
#include "purchasing/cotizaciones/ui/PestanaPrecios.h"
#include "purchasing/cotizaciones/ui/TfmTotales.h"
#include "purchasing/ordenes/GeneracionOC.h"
#include "purchasing/ordenes/ui/TfmImpresionDocCM.h"
#include "purchasing/ordenes/ui/TfmRelCotOCm.h"
#include "common/tablas/ui/RejillaEditable.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QStyle>
#include <QTableWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace rq::cotizaciones {

const QString TfmCotizaciones::kCaption = QStringLiteral("Solicitud de Cotización");

namespace {

// The delivery date picker's blank: a request stored without one.
const QDate kSinFecha(1900, 1, 1);

} // namespace

TfmCotizaciones::TfmCotizaciones(Modulo &modulo, QWidget *parent)
    : QDialog(parent)
    , m_documento(modulo)
{
    setWindowTitle(kCaption);
    auto *layout = new QVBoxLayout(this);
    m_tbBotonera = new QToolBar(this);
    layout->addWidget(m_tbBotonera);
    accion(QStringLiteral("tbGuardar"), QStringLiteral("Guardar"),
           QStringLiteral("Guardar y cerrar"), &TfmCotizaciones::tbGuardarClick);
    // Its own caption: saving without closing is not the same command as "Guardar".
    accion(QStringLiteral("ToolButton1"), QStringLiteral("Guardar y continuar"),
           QStringLiteral("Guardar"), &TfmCotizaciones::ToolButton1Click);
    accion(QStringLiteral("tbActualizar"), QStringLiteral("Actualizar"),
           QStringLiteral("Modificar"), &TfmCotizaciones::tbActualizarClick);
    accion(QStringLiteral("tbCerrar"), QStringLiteral("Cerrar"), QStringLiteral("Cerrar"),
           &TfmCotizaciones::tbCerrarClick);
    accion(QStringLiteral("tbCancelar"), QStringLiteral("Cancelar"), QStringLiteral("Cancelar"),
           &TfmCotizaciones::tbCancelarClick);
    accion(QStringLiteral("tbImprimir"), QStringLiteral("Imprimir"), QStringLiteral("Imprimir"),
           &TfmCotizaciones::tbImprimirClick);
    accion(QStringLiteral("tbVistaPrelim"), QStringLiteral("Vista preliminar"),
           QStringLiteral("Vista preliminar"), &TfmCotizaciones::tbVistaPrelimClick);
    accion(QStringLiteral("tbSalir"), QStringLiteral("Salir"), QStringLiteral("Cancelar y salir"),
           &TfmCotizaciones::tbSalirClick);
    // Kept for the tool bar's shape; never shown.
    QAction *cancelarMods = m_tbBotonera->addAction(QStringLiteral("Cancelar"));
    cancelarMods->setToolTip(QStringLiteral("Cancelar cambios"));
    cancelarMods->setVisible(false);
    m_botones.insert(QStringLiteral("tbCancelarMods"), cancelarMods);

    m_tabs = new QTabWidget(this);
    layout->addWidget(m_tabs);

    m_tabs->addTab(crearGeneral(), QStringLiteral("General"));
    crearPaginasPendientes();
    crearPaginasNotificaciones(modulo);

    m_fmTotales = new TfmTotales(this);
    m_fmIPresupuesto = new presupuesto::TfmIPresupuesto(this);
    m_fmResumenPresupuestos = new presupuesto::TfmResumenPresupuestos(modulo, this);
    abrirResumenPresuUnids = [](const busquedas::ParametrosPresuUnids &p) {
        presupuesto::MostrarResumenPresuUnids(p.ArticuloId, p.Ano, p.DepartamentoId,
                                              p.UnidSurtFuturas);
    };
    m_fmInfoAutNivelRen = new autorizacion::TfmInfoAutNivelRen(this);
    conectarAutorizacion();

    connect(m_dblcRequisitante, QOverload<int>::of(&QComboBox::activated), this,
            [this](int) { dblcRequisitanteExit(); });
    connect(m_dbClaveProv, &QLineEdit::editingFinished, this, &TfmCotizaciones::dbClaveProvExit);
    connect(m_dbNombreProv, &QLineEdit::editingFinished, this, &TfmCotizaciones::dbNombreProvExit);
    connect(m_dblcCondPago, QOverload<int>::of(&QComboBox::activated), this,
            [this](int i) { m_documento.setCondPago(i); });
    connect(m_dblcAlmacen, QOverload<int>::of(&QComboBox::activated), this,
            [this](int i) { m_documento.setAlmacen(i); });
    connect(m_dbPrioridad, QOverload<int>::of(&QComboBox::activated), this, [this](int i) {
        m_documento.setPrioridad(i);
        mostrar(m_documento.GuardarCabecera());
        Refrescar();
    });
    connect(m_dbClasif, QOverload<int>::of(&QComboBox::activated), this, [this](int i) {
        m_documento.setClasificacion(i);
        mostrar(m_documento.GuardarCabecera());
        Refrescar();
    });
    connect(m_dblcMoneda, QOverload<int>::of(&QComboBox::activated), this, [this](int) {
        mostrar(m_documento.SalirMoneda(m_dblcMoneda->currentText()));
        Refrescar();
    });
    connect(m_dblcdFolio, QOverload<int>::of(&QComboBox::activated), this,
            [this](int i) { m_documento.setSerie(i); });
    connect(m_dbFecha, &QDateEdit::dateChanged, this, [this](const QDate &d) {
        if (!m_documento.setFecha(d)) {
            const QSignalBlocker bloqueo(m_dbFecha);
            m_dbFecha->setDate(m_documento.campo(QStringLiteral("FECHA")).asDate());
        }
    });
    connect(m_dbFechaEntrega, &QDateEdit::dateChanged, this, [this](const QDate &d) {
        if (d == kSinFecha)
            return;
        const Resultado r = m_documento.setFechaEntrega(d);
        if (!r.ok) {
            mostrar(r);
            const QSignalBlocker bloqueo(m_dbFechaEntrega);
            const QDate entrega = m_documento.campo(QStringLiteral("FECHA_ENTREGA")).asDate();
            m_dbFechaEntrega->setDate(entrega.isValid() ? entrega : kSinFecha);
        }
    });
    connect(m_dbDescripcion, &QPlainTextEdit::textChanged, this,
            [this] { m_documento.setDescripcion(m_dbDescripcion->toPlainText()); });

    DetalleCotizacion &lineas = m_documento.lineas();
    lineas.Avisar = [this](const Resultado &r) { mostrar(r); };
    lineas.Confirmar = [](const QString &pregunta) { return dialogs().question(pregunta); };
    // Fits a 1366x768 screen with its title bar.
    resize(1320, 690);
}

namespace {

bool conBusqueda(int columna)
{
    return columna == DetalleCotizacion::colClave || columna == DetalleCotizacion::colNombre ||
           columna == DetalleCotizacion::colProveedor;
}

} // namespace

// Editors of the line grid: the key, name and line-supplier cells carry a search (button or
// F4), and lines of an open order are drawn in bold.
class DelegadoLineas : public catalogos::DelegadoTabla
{
public:
    DelegadoLineas(TfmCotizaciones *ventana, DetalleCotizacion &lineas, QObject *parent)
        : catalogos::DelegadoTabla(parent)
        , m_ventana(ventana)
        , m_lineas(lineas)
    {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        QWidget *editor = nullptr;
        const int columna = index.column();
        if (conBusqueda(columna)) {
            auto *linea = new QLineEdit(parent);
            // The article key and name columns of the line (20 and 200 characters).
            limitarCaracteres(linea, columna == DetalleCotizacion::colClave ? 20 : 200);
            TfmCotizaciones *ventana = m_ventana;
            BotonBusqueda(linea, [ventana, columna] { ventana->BuscarEnColumna(columna); });
            linea->installEventFilter(ventana);
            linea->setProperty("columnaBusqueda", columna);
            editor = linea;
        } else {
            editor = catalogos::DelegadoTabla::createEditor(parent, option, index);
        }
        m_editor = editor;
        return editor;
    }

    // The font a cell of the grid is drawn with.
    QFont fuente(const QModelIndex &index) const
    {
        QStyleOptionViewItem opcion;
        initStyleOption(&opcion, index);
        return opcion.font;
    }

    // The open editor, or null when none is open.
    QLineEdit *editorAbierto() const { return qobject_cast<QLineEdit *>(m_editor.data()); }

    // Closes the open editor without handing its text to the line.
    void descartar()
    {
        if (QWidget *editor = m_editor.data()) {
            m_editor.clear();
            Q_EMIT closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
        }
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        catalogos::DelegadoTabla::initStyleOption(option, index);
        if (m_lineas.Negrita(index.row()))
            option->font.setBold(true);
    }

private:
    TfmCotizaciones *m_ventana;
    DetalleCotizacion &m_lineas;
    mutable QPointer<QWidget> m_editor;
};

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

QWidget *TfmCotizaciones::crearControlPresupuestal()
{
    m_tabPresupuesto = new QWidget;
    auto *b = new QVBoxLayout(m_tabPresupuesto);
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
    m_dbgControlPresupuestal = new catalogos::RejillaEditable;
    m_dbgControlPresupuestal->setObjectName(QStringLiteral("dbgControlPresupuestal"));
    m_dbgControlPresupuestal->setItemDelegate(
        new DelegadoPresupuesto(presupuesto, m_dbgControlPresupuestal));
    m_dbgControlPresupuestal->setTabla(&presupuesto);
    // As in the lines grid: name and description take the width the other columns leave, and
    // go on to another line of the row rather than being cut.
    QHeaderView *titulos = m_dbgControlPresupuestal->horizontalHeader();
    titulos->setStretchLastSection(false);
    for (int c : {int(ControlPresupuestal::colNombre), int(ControlPresupuestal::colDescripcion)})
        titulos->setSectionResizeMode(c, QHeaderView::Stretch);
    m_dbgControlPresupuestal->setWordWrap(true);
    m_dbgControlPresupuestal->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_dbgControlPresupuestal->installEventFilter(this);
    b->addWidget(m_dbgControlPresupuestal, 1);
    b->addWidget(new QLabel(QStringLiteral(" *  F5 Información de la cuenta contable.")));
    connect(m_dblcCuentaCo, QOverload<int>::of(&QComboBox::activated), this,
            &TfmCotizaciones::dblcCuentaCoCloseUp);
    connect(m_dblcCuentaCo->lineEdit(), &QLineEdit::editingFinished, this,
            &TfmCotizaciones::dblcCuentaCoExit);
    menuArticulos(m_dbgControlPresupuestal);
    connect(m_tna, &QPushButton::clicked, this, &TfmCotizaciones::tnaClick);
    connect(m_toolButton7, &QPushButton::clicked, this, &TfmCotizaciones::ToolButton7Click);
    connect(m_dbgControlPresupuestal->selectionModel(), &QItemSelectionModel::currentRowChanged,
            this, [this](const QModelIndex &actual) {
                m_documento.presupuesto().AjustarEdicionPresupuesto(actual.row(),
                                                                    m_dbgArticulos->filaActual());
                mostrarCuentaActual();
            });
    return m_tabPresupuesto;
}

namespace {

// A read-only text beside a level box: who set the level, and when.
QLineEdit *datoNivel(int caracteres)
{
    auto *edit = new QLineEdit;
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QString(caracteres, u'0')) + 12);
    return edit;
}

} // namespace

// One level of a group of authorisation levels: its box, who set it and "Fecha y hora:".
void TfmCotizaciones::filaNivel(QGridLayout *grid, int fila, QCheckBox *caja, NivelMostrado &nivel)
{
    nivel.caja = caja;
    nivel.usuario = datoNivel(12);
    nivel.usuario->setObjectName(caja->objectName() + QStringLiteral("Usuario"));
    nivel.etiquetaFecha = new QLabel(QStringLiteral("Fecha y hora:"));
    nivel.fecha = datoNivel(19);
    nivel.fecha->setObjectName(caja->objectName() + QStringLiteral("Fecha"));
    grid->addWidget(caja, fila, 0);
    grid->addWidget(nivel.usuario, fila, 1);
    grid->addWidget(nivel.etiquetaFecha, fila, 2);
    grid->addWidget(nivel.fecha, fila, 3);
    grid->setColumnStretch(1, 1);
}

QWidget *TfmCotizaciones::crearGeneral()
{
    auto *general = new QWidget;
    auto *g = new QVBoxLayout(general);
    // The header in two columns, so that the lines keep the window's height.
    auto *cabecera = new QHBoxLayout;
    auto *izquierda = new QFormLayout;
    auto *derecha = new QFormLayout;
    m_dbFolio = new QLineEdit;
    m_dbFolio->setEnabled(false);
    m_dblcdFolio = new QComboBox;
    auto *folio = new QHBoxLayout;
    folio->addWidget(m_dbFolio);
    folio->addWidget(m_dblcdFolio);
    izquierda->addRow(QStringLiteral("Folio:"), folio);
    const auto selectorFecha = [](const QString &nombre) {
        auto *fecha = new QDateEdit;
        fecha->setObjectName(nombre);
        fecha->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        fecha->setCalendarPopup(true);
        return fecha;
    };
    m_dbFecha = selectorFecha(QStringLiteral("dbFecha"));
    // Its entry checks the key that allows changing the date (dbdtpFechaEnter).
    m_dbFecha->installEventFilter(this);
    izquierda->addRow(QStringLiteral("Fecha:"), m_dbFecha);
    m_dbFechaEntrega = selectorFecha(QStringLiteral("dbFechaEntrega"));
    // A request stored without a delivery date shows it blank.
    m_dbFechaEntrega->setMinimumDate(kSinFecha);
    // Orders copy it: no year beyond those documents live in.
    m_dbFechaEntrega->setMaximumDate(kFechaCapturaMaxima);
    m_dbFechaEntrega->setSpecialValueText(QStringLiteral(" "));
    izquierda->addRow(QStringLiteral("Fecha de entrega:"), m_dbFechaEntrega);
    m_dblcRequisitante = new QComboBox;
    izquierda->addRow(QStringLiteral("Requisitante:"), m_dblcRequisitante);
    m_dbPrioridad = new QComboBox;
    izquierda->addRow(QStringLiteral("Prioridad:"), m_dbPrioridad);
    m_dbClasif = new QComboBox;
    m_lblClasif = new QLabel(QStringLiteral("Clasificación:"));
    izquierda->addRow(m_lblClasif, m_dbClasif);

    auto *proveedor = new QHBoxLayout;
    m_dbClaveProv = new QLineEdit;
    m_dbClaveProv->setObjectName(QStringLiteral("dbClaveProv"));
    m_dbNombreProv = new QLineEdit;
    m_dbNombreProv->setObjectName(QStringLiteral("dbNombreProv"));
    BotonBusqueda(m_dbClaveProv, [this] { dbClaveProvCustomDlg(); });
    BotonBusqueda(m_dbNombreProv, [this] { dbNombreProvCustomDlg(); });
    m_dbClaveProv->installEventFilter(this);
    m_dbNombreProv->installEventFilter(this);
    proveedor->addWidget(m_dbClaveProv, 1);
    proveedor->addWidget(m_dbNombreProv, 3);
    derecha->addRow(QStringLiteral("Proveedor:"), proveedor);
    m_filaProveedor = proveedor;
    m_dblcCondPago = new QComboBox;
    derecha->addRow(QStringLiteral("Condición de pago:"), m_dblcCondPago);
    m_dblcAlmacen = new QComboBox;
    derecha->addRow(QStringLiteral("Almacén:"), m_dblcAlmacen);
    m_dblcMoneda = new QComboBox;
    derecha->addRow(QStringLiteral("Moneda:"), m_dblcMoneda);
    m_lblEstado = new QLabel;
    m_lblEstado->setObjectName(QStringLiteral("lblEstado"));
    QFont negrita = m_lblEstado->font();
    negrita.setBold(true);
    m_lblEstado->setFont(negrita);
    derecha->addRow(QStringLiteral("Estatus:"), m_lblEstado);
    m_formaDerecha = derecha;
    cabecera->addLayout(izquierda, 2);
    cabecera->addSpacing(12);
    cabecera->addLayout(derecha, 3);
    g->addLayout(cabecera);
    auto *descripcion = new QFormLayout;
    m_dbDescripcion = new QPlainTextEdit;
    m_dbDescripcion->setMaximumHeight(m_dbDescripcion->fontMetrics().lineSpacing() * 2 + 14);
    limitarCaracteres(m_dbDescripcion, 200); // QZRQ_DOCTOS_RQ.DESCRIPCION
    descripcion->addRow(QStringLiteral("Descripción:"), m_dbDescripcion);
    g->addLayout(descripcion);

    // The requisition's levels as the conversion copied them: shown, never changed here.
    m_gbNivelesReq = new QGroupBox(QStringLiteral("Niveles de autorización de Requisición"));
    auto *nivelesReq = new QGridLayout(m_gbNivelesReq);
    for (int i = 0; i < 2; ++i) {
        auto *caja = new QCheckBox(i == 0 ? QStringLiteral("Autorización 1:")
                                          : QStringLiteral("Autorización 2:"));
        caja->setObjectName(i == 0 ? QStringLiteral("cbAutorizacion1")
                                   : QStringLiteral("cbAutorizacion2"));
        caja->setFocusPolicy(Qt::NoFocus);
        caja->installEventFilter(this);
        filaNivel(nivelesReq, i, caja, m_nivelesReq[i]);
    }
    m_gbNivelesCot = new QGroupBox(QStringLiteral("Niveles de autorización de Cotización"));
    auto *nivelesCot = new QGridLayout(m_gbNivelesCot);
    m_cbAutorizacionCot = new QCheckBox(QStringLiteral("Autorización Cot 1:"));
    m_cbAutorizacionCot->setObjectName(QStringLiteral("cbAutorizacionCot"));
    m_cbAutorizacionCot2 = new QCheckBox(QStringLiteral("Autorización Cot 2:"));
    m_cbAutorizacionCot2->setObjectName(QStringLiteral("cbAutorizacionCot2"));
    int fila = 0;
    for (QCheckBox *caja : {m_cbAutorizacionCot, m_cbAutorizacionCot2}) {
        // A click is the press and the release of the rules; the box shows the stored level.
        caja->installEventFilter(this);
        caja->setFocusPolicy(Qt::NoFocus);
        filaNivel(nivelesCot, fila, caja, m_nivelesCot[fila]);
        ++fila;
    }
    auto *niveles = new QHBoxLayout;
    niveles->addWidget(m_gbNivelesReq, 1);
    niveles->addWidget(m_gbNivelesCot, 1);
    g->addLayout(niveles);

    m_dbgArticulos = new catalogos::RejillaEditable;
    m_dbgArticulos->setObjectName(QStringLiteral("dbgArticulos"));
    m_delegado = new DelegadoLineas(this, m_documento.lineas(), m_dbgArticulos);
    m_dbgArticulos->setItemDelegate(m_delegado);
    m_dbgArticulos->setTabla(&m_documento.lineas());
    // Names and descriptions take the width the other columns leave, and what does not fit
    // in it goes on to another line of the row rather than being cut.
    QHeaderView *titulos = m_dbgArticulos->horizontalHeader();
    titulos->setStretchLastSection(false);
    for (int c : {int(DetalleCotizacion::colNombre), int(DetalleCotizacion::colDescripcion)})
        titulos->setSectionResizeMode(c, QHeaderView::Stretch);
    m_dbgArticulos->setWordWrap(true);
    m_dbgArticulos->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_dbgArticulos->installEventFilter(this);
    connect(m_dbgArticulos->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &actual) {
                m_documento.presupuesto().AjustarEdicionArticulos(actual.row());
            });
    // A line is posted when another control of this window takes the focus (or the request
    // is saved), not when a search or a message does: a new line still empty would be refused.
    m_dbgArticulos->setPostAlSalir(false);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *antes, QWidget *ahora) {
        const auto enRejilla = [this](QWidget *w) {
            return w && (w == m_dbgArticulos || m_dbgArticulos->isAncestorOf(w));
        };
        if (enRejilla(antes) && ahora && !enRejilla(ahora) && ahora->window() == this)
            m_dbgArticulos->postPendiente();
    });
    connect(m_dbgArticulos, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &) { dbgArticulosDblClick(); });
    m_pmArticulos = new QMenu(this);
    connect(m_pmArticulos->addAction(QStringLiteral("Modificar artículo")), &QAction::triggered,
            this, &TfmCotizaciones::Modificarartculo1Click);
    connect(m_pmArticulos->addAction(QStringLiteral("Nuevo artículo")), &QAction::triggered, this,
            &TfmCotizaciones::Nuevoartculo1Click);
    menuArticulos(m_dbgArticulos);
    g->addWidget(m_dbgArticulos, 1);
    auto *botones = new QHBoxLayout;
    m_btnAutRenglon = new QPushButton(QStringLiteral("Cambiar Autorización del renglón"));
    m_btnOrdenesAbiertas =
        new QPushButton(QStringLiteral("Autorizar artículos en órdenes abiertas"));
    m_btnOrdenesAbiertas->setToolTip(QStringLiteral("Autorizar artículos en órdenes abiertas"));
    auto *notas = new QPushButton(QStringLiteral("Notas adicionales"));
    notas->setToolTip(QStringLiteral("Notas adicionales"));
    m_btnEnviarSolicitud = new QPushButton(QStringLiteral("Enviar solicitud"));
    connect(m_btnAutRenglon, &QPushButton::clicked, this, &TfmCotizaciones::Button1Click);
    connect(m_btnOrdenesAbiertas, &QPushButton::clicked, this,
            &TfmCotizaciones::bgDerechoItems0Click);
    connect(notas, &QPushButton::clicked, this, &TfmCotizaciones::bgDerechoItems1Click);
    connect(m_btnEnviarSolicitud, &QPushButton::clicked, this, &TfmCotizaciones::Button4Click);
    botones->addWidget(m_btnAutRenglon);
    botones->addWidget(m_btnOrdenesAbiertas);
    botones->addWidget(notas);
    botones->addWidget(m_btnEnviarSolicitud);
    botones->addStretch();
    // The request's total, always in view (Ctrl+T still gives its breakdown).
    botones->addWidget(new QLabel(QStringLiteral("Total:")));
    m_lblTotal = new QLabel;
    m_lblTotal->setObjectName(QStringLiteral("lblTotal"));
    m_lblTotal->setFont(negrita);
    m_lblTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    botones->addWidget(m_lblTotal);
    g->addLayout(botones);
    const auto total = [this] { MostrarTotal(); };
    DetalleCotizacion &lineas = m_documento.lineas();
    connect(&lineas, &QAbstractItemModel::dataChanged, this, total);
    connect(&lineas, &QAbstractItemModel::rowsInserted, this, total);
    connect(&lineas, &QAbstractItemModel::rowsRemoved, this, total);
    connect(&lineas, &QAbstractItemModel::modelReset, this, total);
    auto *ayuda = new QLabel(
        QStringLiteral(" *  F4 Búsqueda de artículos y proveedores.   *  F6 Información de "
                       "presupuesto de unidades por artículo.\n"
                       " *  F9 Existencia del artículo.   *  Ctrl+T Totales de la solicitud."));
    g->addWidget(ayuda);
    return general;
}

void TfmCotizaciones::menuArticulos(QAbstractItemView *rejilla)
{
    rejilla->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(rejilla, &QWidget::customContextMenuRequested, this, [this, rejilla](const QPoint &p) {
        m_pmArticulos->popup(rejilla->viewport()->mapToGlobal(p));
    });
}

void TfmCotizaciones::MostrarTotal()
{
    m_lblTotal->setText(formats::groupedNumber(m_documento.lineas().TotalDocumento(), 2));
}

QWidget *TfmCotizaciones::crearPrecios()
{
    m_tsPrecios = new PestanaPrecios(m_documento, m_documento.modulo());
    m_tsPrecios->AlCambiarLineas = [this] { Refrescar(); };
    m_tsPrecios->VistaPreliminar = [this] {
        if (!m_runner)
            return;
        ReportCall call;
        call.folder = ReportCall::Folder::Reports;
        call.onError = ReportCall::OnError::PrinterMessageAndError;
        call.variables = {
            {QStringLiteral("DOCTORQID"), m_documento.campo(QStringLiteral("DOCTO_RQ_ID"))}};
        m_runner->ImprimirReporte(QStringLiteral("ComparativoPrecios"), QStringLiteral("V"), call);
    };
    catalogos::RejillaEditable *rejilla = m_tsPrecios->dbgPrecios();
    rejilla->installEventFilter(this);
    rejilla->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(rejilla, &QWidget::customContextMenuRequested, this, [this, rejilla](const QPoint &p) {
        seguirLineaDePrecios();
        m_pmArticulos->popup(rejilla->viewport()->mapToGlobal(p));
    });
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int) {
        if (m_tabs->currentWidget() == m_tsPrecios)
            m_tsPrecios->tsPreciosShow();
    });
    return m_tsPrecios;
}

void TfmCotizaciones::seguirLineaDePrecios()
{
    const int fila = m_tsPrecios->dbgPrecios()->filaActual();
    const Value linea = m_documento.precios().valor(fila, QStringLiteral("DOCTO_RQ_DET_ID"));
    const int enLineas = m_documento.lineas().buscar(QStringLiteral("DOCTO_RQ_DET_ID"), linea);
    if (enLineas >= 0 && enLineas != m_dbgArticulos->filaActual())
        m_dbgArticulos->irAFila(enLineas);
}

// Tabs whose features come later: their controls are there, disabled.
void TfmCotizaciones::crearPaginasPendientes()
{
    const auto rejilla = [this](const QStringList &titulos) {
        auto *tabla = new QTableWidget(0, int(titulos.size()));
        tabla->setHorizontalHeaderLabels(titulos);
        return pendiente(tabla);
    };
    const auto boton = [this](const char *texto) {
        return pendiente(new QPushButton(QString::fromUtf8(texto)));
    };

    auto *relacionados = new QWidget;
    auto *r = new QVBoxLayout(relacionados);
    r->addWidget(crearRequisicionesLigadas());
    r->addWidget(new QLabel(QStringLiteral("Órdenes de compra")));
    auto *orden = new QHBoxLayout;
    orden->addWidget(new QLabel(QStringLiteral("Fecha del documento:")));
    m_dbFechaOC = new QDateEdit(QDate::currentDate());
    m_dbFechaOC->setObjectName(QStringLiteral("dbFechaOC"));
    m_dbFechaOC->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    m_dbFechaOC->setCalendarPopup(true);
    orden->addWidget(m_dbFechaOC);
    m_lblFolioOcm = new QLabel(QStringLiteral("Folio:"));
    orden->addWidget(m_lblFolioOcm);
    m_dbeFolioOcm = new QLineEdit;
    m_dbeFolioOcm->setObjectName(QStringLiteral("dbeFolioOcm"));
    m_dbeFolioOcm->setMaxLength(9);
    orden->addWidget(m_dbeFolioOcm);
    m_cbOrdenarParcial = new QCheckBox(QStringLiteral("Ordenar en forma parcial"));
    m_cbOrdenarParcial->setObjectName(QStringLiteral("cbOrdenarParcial"));
    orden->addWidget(m_cbOrdenarParcial);
    m_btnGenOCmTotal = new QPushButton(QStringLiteral("Generar orden de compra"));
    m_btnGenOCmTotal->setObjectName(QStringLiteral("btnGenOCmTotal"));
    connect(m_btnGenOCmTotal, &QPushButton::clicked, this, &TfmCotizaciones::btnGenOCmTotalClick);
    orden->addWidget(m_btnGenOCmTotal);
    orden->addStretch();
    r->addLayout(orden);
    r->addWidget(crearOrdenesRelacionadas());
    auto *inventario = new QHBoxLayout;
    using Manejador = void (TfmCotizaciones::*)();
    // The captions repeat the tool bar's own: the hints say these act on the list's row.
    const std::tuple<const char *, const char *, const char *, Manejador> botonesInventario[] = {
        {"bnGenerarMovInv", "Generar Movimiento de Inventarios", "",
         &TfmCotizaciones::bnGenerarMovInvClick},
        {"Button2", "Imprimir", "Imprimir el documento relacionado seleccionado",
         &TfmCotizaciones::Button2Click},
        {"Button3", "Cancelar", "Cancelar en Corvanta el documento relacionado seleccionado",
         &TfmCotizaciones::Button3Click}};
    for (const auto &[nombre, texto, ayuda, manejador] : botonesInventario) {
        auto *b = new QPushButton(QString::fromUtf8(texto));
        b->setObjectName(QString::fromLatin1(nombre));
        b->setToolTip(QString::fromUtf8(ayuda));
        // Enabled once the module window gives the window its inventory documents.
        b->setEnabled(false);
        connect(b, &QPushButton::clicked, this, manejador);
        m_botonesInventario << b;
        inventario->addWidget(b);
    }
    inventario->addStretch();
    r->addLayout(inventario);
    m_tabs->addTab(relacionados, QStringLiteral("Documentos relacionados"));

    m_tabs->addTab(crearPrecios(), QStringLiteral("Cotización a 3 proveedores"));

    m_tabs->addTab(crearControlPresupuestal(), QStringLiteral("Control Presupuestal"));
}

// The tabs of what a request holds besides its lines: the notifications sent about it, its
// custom-field values and the files linked to it.
void TfmCotizaciones::crearPaginasNotificaciones(Modulo &modulo)
{
    m_listaNotificaciones = new notificaciones::ListaNotificaciones;
    m_tabs->addTab(m_listaNotificaciones, QStringLiteral("Notificaciones"));

    auto *particulares = new QWidget;
    auto *d = new QVBoxLayout(particulares);
    d->addWidget(new QLabel(QStringLiteral("Datos particulares: ")));
    m_scrollBox1 = new QScrollArea;
    m_scrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    d->addWidget(m_scrollBox1, 1);
    // The values are written in the request's transaction: one save commits both.
    m_datosParticulares = std::make_unique<MarcoDatosParticulares>(
        m_documento.trTrans(), QStringLiteral("C"), m_scrollBox1);
    m_documento.setDatosParticulares(m_datosParticulares.get());
    m_tabs->addTab(particulares, QStringLiteral("Datos particulares"));

    m_documentosLigados = new notificaciones::PaginaDocumentosLigados(m_documento.trTrans());
    m_documento.setArchivos(&m_documentosLigados->archivos());
    m_tabs->addTab(m_documentosLigados, QStringLiteral("Documentos ligados"));

    AbrirNotificacion = [](const SolicitudNotificacion &s) {
        notificaciones::AbrirNotificacion(s);
    };
    MostrarNotificacion = [this](const QString &clave) { mostrarNotificacion(clave); };
}

void TfmCotizaciones::mostrarNotificacion(const QString &clave)
{
    std::optional<SolicitudNotificacion> solicitud;
    try {
        solicitud = notificaciones::NotificacionCotizacion(
            m_documento.trTrans(), clave, m_documento.DoctoRqId,
            m_documento.DepartamentoRequisitante(),
            m_documento.campo(QStringLiteral("FECHA_Y_HORA_CREACION")).asString());
    } catch (const DbError &e) {
        dialogs().error(mensajeServidor(e));
        return;
    }
    if (!solicitud)
        return;
    AbrirNotificacion(*solicitud);
    m_listaNotificaciones->Abrir(m_documento.trTrans(), m_documento.DoctoRqId);
}

TfmCotizaciones::~TfmCotizaciones()
{
    m_dbgArticulos->setTabla(nullptr);
    m_dbgControlPresupuestal->setTabla(nullptr);
    m_documento.setDatosParticulares(nullptr);
    m_documento.setArchivos(nullptr);
}

void TfmCotizaciones::conectarAutorizacion()
{
    const auto avisar = [this](const Resultado &r) { mostrar(r); };
    const auto confirmar = [](const QString &pregunta) { return dialogs().question(pregunta); };
    m_autorizacion.Avisar = avisar;
    m_autorizacion.Confirmar = confirmar;
    m_autorizacion.MostrarNotificacion = [this](const QString &clave) {
        MostrarNotificacion(clave);
    };
    m_autorizacion.MostrarPresupuestoDepto =
        [this](const autorizacion::ConsultaPresupuestoDepto &consulta) {
            m_fmIPresupuesto->Fecha = m_documento.campo(QStringLiteral("FECHA")).asDateTime();
            m_fmIPresupuesto->DepartamentoId =
                m_documento.campo(QStringLiteral("DEPARTAMENTO_ID")).asInt();
            m_fmIPresupuesto->Importe = consulta.importe;
            m_fmIPresupuesto->Mostrar(consulta.leido ? consulta.figuras
                                                     : presupuesto::PresupuestoDepto{});
            m_fmIPresupuesto->exec();
        };
    ControlPresupuestal &presupuesto = m_documento.presupuesto();
    presupuesto.Avisar = avisar;
    presupuesto.Confirmar = confirmar;
}

// ---------------------------------------------------------------- authorisation

void TfmCotizaciones::cbAutorizacionMouseDown(int nivel)
{
    m_presionado[nivel == 2] = m_autorizacion.PresionarNivel(nivel);
    Refrescar();
}

void TfmCotizaciones::cbAutorizacionMouseUp(int nivel)
{
    // A message during the press ended the click: no release follows.
    if (!m_presionado[nivel == 2])
        return;
    m_presionado[nivel == 2] = false;
    m_autorizacion.SoltarNivel(nivel);
    Refrescar();
}

void TfmCotizaciones::guardarTrasAutorizar(int doctoRqDetId, bool rejillaPresupuesto)
{
    GuardarCotizacionMostrando(m_documento);
    m_documento.CargarCotizacion();
    Refrescar();
    if (rejillaPresupuesto)
        m_dbgControlPresupuestal->irAFila(m_documento.presupuesto().FilaDeLinea(doctoRqDetId));
    else
        m_dbgArticulos->irAFila(
            m_documento.lineas().buscar(QStringLiteral("DOCTO_RQ_DET_ID"), doctoRqDetId));
}

void TfmCotizaciones::Button1Click()
{
    m_dbgArticulos->terminarEdicion();
    const autorizacion::AutorizacionCotizacion::Paso paso =
        m_autorizacion.Button1Click(m_dbgArticulos->filaActual());
    if (paso.guardar)
        guardarTrasAutorizar(paso.doctoRqDetId, false);
    else
        Refrescar();
}

void TfmCotizaciones::Button4Click()
{
    m_autorizacion.EnviarSolicitud();
    Refrescar();
}

void TfmCotizaciones::bgDerechoItems0Click()
{
    m_dbgArticulos->terminarEdicion();
    m_dbgControlPresupuestal->terminarEdicion();
    m_autorizacion.AutorizarOrdenesAbiertas();
    Refrescar();
}

void TfmCotizaciones::bgDerechoItems1Click()
{
    m_dbgArticulos->terminarEdicion();
    m_documento.lineas().setFilaActual(m_dbgArticulos->filaActual());
    TfmNotasArt &fm = fmNotasArt();
    fm.Origen = QStringLiteral("2");
    fm.Lineas = &m_documento.lineas();
    fm.exec();
}

void TfmCotizaciones::tnaClick()
{
    m_dbgControlPresupuestal->terminarEdicion();
    const ControlPresupuestal::Paso paso =
        m_documento.presupuesto().tnaClick(m_dbgControlPresupuestal->filaActual());
    if (paso.guardar) {
        guardarTrasAutorizar(paso.validacionFallida ? 0 : paso.doctoRqDetId, true);
        m_tabs->setCurrentWidget(m_tabPresupuesto);
    } else {
        Refrescar();
    }
}

void TfmCotizaciones::ToolButton7Click()
{
    m_dbgControlPresupuestal->terminarEdicion();
    m_documento.presupuesto().ToolButton7Click();
    m_dbgControlPresupuestal->irAFila(0);
}

void TfmCotizaciones::dblcCuentaCoCloseUp(int indice)
{
    m_documento.presupuesto().ElegirCuenta(m_dbgControlPresupuestal->filaActual(), indice);
}

void TfmCotizaciones::dblcCuentaCoExit()
{
    if (!m_dblcCuentaCo->currentText().trimmed().isEmpty())
        return;
    m_documento.presupuesto().QuitarCuenta(m_dbgControlPresupuestal->filaActual());
}

void TfmCotizaciones::mostrarCuentaActual()
{
    const QSignalBlocker bloqueo(m_dblcCuentaCo);
    m_dblcCuentaCo->setCurrentIndex(
        m_documento.presupuesto().IndiceCuenta(m_dbgControlPresupuestal->filaActual()));
}

bool TfmCotizaciones::dbgControlPresupuestalKeyDown(int key)
{
    if (key != Qt::Key_F5)
        return false;
    const auto parametros = m_documento.presupuesto().TeclaF5(
        m_dbgControlPresupuestal->filaActual(),
        m_documento.campo(QStringLiteral("DEPARTAMENTO")).asString());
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

void TfmCotizaciones::MostrarColumnasPresupuesto()
{
    const bool presupuestos = m_documento.modulo().HabPresupuestos;
    for (const char *campo : {"CUENTA_PT", "NOMBRE_CENTRO_COSTOS", "NOMBRE_FONDO"}) {
        const QList<catalogos::Columna> &columnas = m_documento.presupuesto().columnas();
        for (int c = 0; c < columnas.size(); ++c)
            if (columnas.at(c).campo == QLatin1String(campo))
                m_dbgControlPresupuestal->setColumnHidden(c, !presupuestos);
    }
    m_toolButton7->setVisible(presupuestos);
}

QAction *TfmCotizaciones::accion(const QString &nombre, const QString &texto, const QString &ayuda,
                                 void (TfmCotizaciones::*manejador)())
{
    QAction *a = m_tbBotonera->addAction(texto.isEmpty() ? ayuda : texto);
    a->setObjectName(nombre);
    a->setToolTip(ayuda);
    connect(a, &QAction::triggered, this, manejador);
    m_botones.insert(nombre, a);
    return a;
}

bool TfmCotizaciones::mostrar(const Resultado &r)
{
    return MostrarResultado(r);
}

void TfmCotizaciones::llenar(QComboBox *combo, const std::vector<Row> &filas, int actual)
{
    const QSignalBlocker bloqueo(combo);
    combo->clear();
    for (const Row &f : filas)
        combo->addItem(f[QStringLiteral("NOMBRE")].isNull()
                           ? f[QStringLiteral("SERIE")].asString()
                           : f[QStringLiteral("NOMBRE")].asString());
    combo->setCurrentIndex(actual);
}

void TfmCotizaciones::Abrir(int doctoRqId)
{
    m_documento.DoctoRqId = doctoRqId;
    m_cerrando = false;
    try {
        FormShow();
    } catch (const DbError &e) {
        dialogs().error(mensajeServidor(e));
        return;
    }
    exec();
}

void TfmCotizaciones::FormShow()
{
    m_documento.FormShow();
    m_autorizacion.FormShow();
    // The date purchase orders are generated with starts at today at every showing; with
    // budgets every order is partial.
    m_dbFechaOC->setDate(QDate::currentDate());
    m_dbeFolioOcm->clear();
    m_cbOrdenarParcial->setChecked(m_documento.modulo().HabPresupuestos);
    m_cbOrdenarParcial->setEnabled(!m_documento.modulo().HabPresupuestos);
    m_cbCotizarParcial->setChecked(false);
    MostrarDocumentosRelacionados();
    m_listaNotificaciones->Abrir(m_documento.trTrans(), m_documento.DoctoRqId);
    m_tabs->setCurrentIndex(0);
    Refrescar();
}

void TfmCotizaciones::Refrescar()
{
    const Cotizacion &d = m_documento;
    m_lblEstado->setText(d.lblEstado());
    for (auto [nombre, boton] : {std::pair{"tbGuardar", Cotizacion::Boton::Guardar},
                                 std::pair{"ToolButton1", Cotizacion::Boton::ToolButton1},
                                 std::pair{"tbActualizar", Cotizacion::Boton::Actualizar},
                                 std::pair{"tbCerrar", Cotizacion::Boton::Cerrar}})
        m_botones.value(QString::fromLatin1(nombre))->setEnabled(d.habilitado(boton));
    m_dbFolio->setText(d.Folio().trimmed());
    m_dbFolio->setVisible(d.folioVisible());
    m_dbeFolioOcm->setVisible(d.folioOcmVisible());
    m_lblFolioOcm->setVisible(d.folioOcmVisible());
    m_dblcdFolio->setVisible(d.serieVisible());
    llenar(m_dblcdFolio, d.Series(), d.serieActual());
    {
        const QSignalBlocker b1(m_dbFecha);
        m_dbFecha->setDate(d.campo(QStringLiteral("FECHA")).asDate());
        m_dbFecha->setReadOnly(d.soloLectura() || !d.fechaEditable());
        const QSignalBlocker b3(m_dbFechaEntrega);
        const QDate entrega = d.campo(QStringLiteral("FECHA_ENTREGA")).asDate();
        m_dbFechaEntrega->setDate(entrega.isValid() ? entrega : kSinFecha);
        m_dbFechaEntrega->setReadOnly(d.soloLectura());
    }
    llenar(m_dblcRequisitante, d.Requisitantes(), d.requisitanteActual());
    llenar(m_dblcCondPago, d.CondicionesPago(), d.condPagoActual());
    llenar(m_dblcAlmacen, d.Almacenes(), d.almacenActual());
    llenar(m_dblcMoneda, d.Monedas(), -1);
    m_dblcMoneda->setCurrentText(d.monedaTexto());
    llenar(m_dbPrioridad, d.Prioridades(), d.prioridadActual());
    llenar(m_dbClasif, d.Clasificaciones(), d.clasificacionActual());
    {
        const QSignalBlocker b2(m_dbDescripcion);
        m_dbDescripcion->setPlainText(d.campo(QStringLiteral("DESCRIPCION")).asString());
        m_dbDescripcion->setReadOnly(d.soloLectura());
    }
    m_dbClaveProv->setText(d.campo(QStringLiteral("CLAVE_PROV")).asString());
    m_dbNombreProv->setText(d.campo(QStringLiteral("PROVEEDOR")).asString());
    const bool editable = !d.soloLectura();
    for (QWidget *w :
         std::initializer_list<QWidget *>{m_dbClaveProv, m_dbNombreProv, m_dblcCondPago,
                                          m_dblcAlmacen, m_dblcMoneda, m_dbClasif, m_dblcdFolio})
        w->setEnabled(editable);
    m_dbPrioridad->setEnabled(editable);
    m_dblcRequisitante->setEnabled(editable && d.requisitanteHabilitado());

    const Cotizacion::Pantalla &p = d.pantalla();
    m_lblClasif->setVisible(p.clasificacionCabecera);
    m_dbClasif->setVisible(p.clasificacionCabecera);
    m_gbNivelesReq->setVisible(p.nivelesRequisicion);
    m_gbNivelesCot->setVisible(p.nivelesCotizacion);
    m_btnAutRenglon->setVisible(p.autorizacionRenglon);
    m_btnEnviarSolicitud->setVisible(m_autorizacion.enviarSolicitudVisible());
    m_cbAutorizacionCot->setEnabled(m_autorizacion.cajaHabilitada(1));
    m_cbAutorizacionCot2->setEnabled(m_autorizacion.cajaHabilitada(2));

    {
        const QSignalBlocker bloqueo(m_dblcCuentaCo);
        m_dblcCuentaCo->clear();
        for (const Row &c : m_documento.presupuesto().Cuentas())
            m_dblcCuentaCo->addItem(c[QStringLiteral("CUENTA_PT")].asString() + u' ' +
                                    c[QStringLiteral("NOMBRE_CUENTA")].asString() +
                                    QStringLiteral(" / ") +
                                    c[QStringLiteral("NOMBRE_CENTRO_COSTOS")].asString());
        m_dblcCuentaCo->setEnabled(m_documento.presupuesto().puedeModificar());
    }
    mostrarCuentaActual();
    MostrarColumnasPresupuesto();
    // With a supplier per line the header has none: its rows go with their labels.
    m_formaDerecha->setRowVisible(m_filaProveedor, !p.proveedorPorLinea);
    m_formaDerecha->setRowVisible(m_dblcCondPago, !p.proveedorPorLinea);
    MostrarNiveles();
    MostrarTotal();
    const std::vector<bool> columnas = d.ColumnasVisibles();
    for (int c = 0; c < int(columnas.size()); ++c)
        m_dbgArticulos->setColumnHidden(c, !columnas[size_t(c)]);
    m_tabs->setTabVisible(2, d.tabPreciosVisible());
    m_tsPrecios->Refrescar();
    m_tabs->setTabVisible(3, d.tabPresupuestoVisible());
    llenarRequisiciones();
}

void TfmCotizaciones::dblcRequisitanteExit()
{
    mostrar(m_documento.SalirRequisitante(m_dblcRequisitante->currentIndex()));
    Refrescar();
}

void TfmCotizaciones::dbdtpFechaEnter()
{
    const Resultado r = m_documento.EntrarFecha();
    if (r.ok)
        return;
    // Read-only and the focus elsewhere before the message: closing it does not come back here.
    m_dbFecha->setReadOnly(true);
    if (m_dblcRequisitante->isEnabled())
        m_dblcRequisitante->setFocus();
    else
        m_dbFecha->clearFocus();
    mostrar(r);
}

void TfmCotizaciones::MostrarNiveles()
{
    const Cotizacion &d = m_documento;
    const Cotizacion::Pantalla &p = d.pantalla();
    const auto poner = [&d](NivelMostrado &nivel, const char *bandera, const char *usuario,
                            const char *fecha, bool visible) {
        const QSignalBlocker bloqueo(nivel.caja);
        const bool puesto = d.campo(QString::fromLatin1(bandera)).asString() == u'S';
        nivel.caja->setChecked(puesto);
        // Who and when belong to a level that is set (a column default may date the others).
        nivel.usuario->setText(puesto ? d.campo(QString::fromLatin1(usuario)).asString()
                                      : QString());
        const Value cuando = d.campo(QString::fromLatin1(fecha));
        nivel.fecha->setText(!puesto || cuando.isNull() ? QString()
                                                        : formats::dateTime(cuando.asDateTime()));
        for (QWidget *w : std::initializer_list<QWidget *>{nivel.caja, nivel.usuario,
                                                           nivel.etiquetaFecha, nivel.fecha})
            w->setVisible(visible);
    };
    poner(m_nivelesReq[0], "NIVEL_AUT1", "DESCRIP_SOLICITADO", "FECHA_AUT1", true);
    poner(m_nivelesReq[1], "NIVEL_AUT2", "DESCRIP_AUTORIZADO", "FECHA_AUT2", p.nivel2Requisicion);
    // The request's own boxes show the stored level; a click on them is the authorisation.
    poner(m_nivelesCot[0], "NIVEL_AUT_COT", "DESCRIP_AUTORIZADO_COT", "FECHA_AUT_COT", p.nivelCot1);
    poner(m_nivelesCot[1], "NIVEL_AUT_COT2", "DESCRIP_AUTORIZADO_COT2", "FECHA_AUT_COT2",
          p.nivelCot2);
}

void TfmCotizaciones::dbClaveProvExit()
{
    if (m_buscando)
        return;
    if (!mostrar(m_documento.dbClaveProvExit(m_dbClaveProv->text(), m_dbNombreProv->text()))) {
        m_dbClaveProv->setFocus();
        return;
    }
    Refrescar();
}

void TfmCotizaciones::dbNombreProvExit()
{
    if (m_buscando)
        return;
    if (!mostrar(m_documento.dbNombreProvExit(m_dbNombreProv->text()))) {
        m_dbNombreProv->setFocus();
        return;
    }
    Refrescar();
}

void TfmCotizaciones::tbGuardarClick()
{
    m_dbgArticulos->terminarEdicion();
    if (!GuardarCotizacionMostrando(m_documento))
        return;
    close();
}

void TfmCotizaciones::ToolButton1Click()
{
    m_dbgArticulos->terminarEdicion();
    if (!GuardarCotizacionMostrando(m_documento))
        return;
    m_documento.CargarCotizacion();
    MostrarDocumentosRelacionados();
    Refrescar();
}

void TfmCotizaciones::tbActualizarClick()
{
    const Resultado r = m_documento.Actualizar();
    mostrar(r);
    Refrescar();
    if (r.ok)
        m_dblcRequisitante->setFocus();
}

void TfmCotizaciones::tbCerrarClick()
{
    if (!mostrar(m_documento.PermitirCerrar()) || !m_documento.PreguntarAlCerrar())
        return;
    if (!dialogs().question(
            QStringLiteral("¿Desea cerrar permanentemente esta solicitud de cotización?")))
        return;
    mostrar(m_documento.CerrarCotizacion());
    MostrarDocumentosRelacionados();
    Refrescar();
}

void TfmCotizaciones::tbCancelarClick()
{
    if (!mostrar(m_documento.PermitirCancelar()) || !m_documento.PreguntarAlCancelar())
        return;
    if (!dialogs().question(QStringLiteral("¿Desea cancelar esta solicitud de cotización?")))
        return;
    mostrar(m_documento.CancelarCotizacion());
    MostrarDocumentosRelacionados();
    Refrescar();
}

void TfmCotizaciones::imprimir(const QString &modo)
{
    m_dbgArticulos->terminarEdicion();
    if (!GuardarCotizacionMostrando(m_documento))
        return;
    m_documento.CargarCotizacion();
    MostrarDocumentosRelacionados();
    Refrescar();
    if (!m_runner)
        return;
    ReportCall call;
    call.folder = ReportCall::Folder::Reports;
    call.onError = ReportCall::OnError::PrinterMessage;
    call.variables = {
        {QStringLiteral("DOCTORQID"), m_documento.campo(QStringLiteral("DOCTO_RQ_ID"))}};
    call.folio = m_documento.campo(QStringLiteral("FOLIO")).asString();
    m_runner->ImprimirReporte(QStringLiteral("Cotizacion"), modo, call);
}

void TfmCotizaciones::tbImprimirClick()
{
    imprimir(QStringLiteral("I"));
}

void TfmCotizaciones::tbVistaPrelimClick()
{
    imprimir(QStringLiteral("V"));
}

void TfmCotizaciones::tbSalirClick()
{
    m_documento.Salir();
    close();
}

void TfmCotizaciones::MostrarTotales()
{
    try {
        m_documento.lineas().post();
        m_fmTotales->Mostrar(m_documento.trTrans(),
                             m_documento.campo(QStringLiteral("DOCTO_RQ_ID")).asInt());
    } catch (const DbError &e) {
        dialogs().error(mensajeServidor(e));
        return;
    }
    m_fmTotales->exec();
}

// ---------------------------------------------------------------- purchase orders

void TfmCotizaciones::btnGenOCmTotalClick()
{
    m_dbgArticulos->terminarEdicion();
    const LugarError lugar{QStringLiteral("No fue posible generar la orden de compra."), {}, true};
    Cotizacion &d = m_documento;
    ordenes::GeneracionOC generacion(d.trTrans(), d.modulo(), d.DoctoRqId);
    const QString estatus = d.Estatus();
    QString tipoFolio;
    try {
        if (!mostrar(generacion.PermitirGenerar(estatus)))
            return;
        if (!mostrar(ordenes::GeneracionOC::ValidarFechaOC(m_dbFechaOC->date()))) {
            m_dbFechaOC->setFocus();
            return;
        }
        const bool nivel1 = d.campo(QStringLiteral("NIVEL_AUT_COT")).asString() == u'S';
        const bool nivel2 = d.campo(QStringLiteral("NIVEL_AUT_COT2")).asString() == u'S';
        const Resultado valida =
            generacion.ValidarGeneracionOC(m_dbeFolioOcm->text(), nivel1, nivel2);
        if (!mostrar(valida)) {
            if (valida.foco == QLatin1String("dbeFolioOcm"))
                m_dbeFolioOcm->setFocus();
            return;
        }
        tipoFolio = generacion.TipoFolioOC();
    } catch (const DbError &e) {
        avisarError(e, lugar);
        return;
    }

    bool cerrar = true;
    if (ordenes::GeneracionOC::PreguntarCierre(estatus)) {
        cerrar = false;
        if (dialogs().question(ordenes::kPreguntaCierre)) {
            try {
                cerrar = mostrar(generacion.PermitirCierre());
            } catch (const DbError &e) {
                avisarError(e, lugar);
            }
        }
    }

    ordenes::GeneracionOC::Opciones opciones;
    opciones.fecha = m_dbFechaOC->date();
    opciones.folioTecleado = m_dbeFolioOcm->text();
    opciones.cerrar = cerrar;
    if (!GuardarCotizacionMostrando(d))
        return;
    const auto recargar = [this] {
        try {
            m_documento.CargarCotizacion();
        } catch (const DbError &e) {
            dialogs().error(mensajeServidor(e));
        }
        Refrescar();
        MostrarDocumentosRelacionados();
    };
    recargar();

    try {
        if (m_cbOrdenarParcial->isChecked()) {
            ordenes::TfmRelCotOCm parcial(d.trTrans(), d.modulo(), this);
            if (!parcial.Mostrar(d.DoctoRqId, tipoFolio)) {
                // The dialog's listing prepared units in the transaction: none of it stays.
                recargar();
                return;
            }
            opciones.serie = parcial.relacion().Serie();
        } else {
            generacion.PrepararTotal();
        }
    } catch (const DbError &e) {
        avisarError(e, lugar);
        recargar();
        return;
    }

    ordenes::ResultadoGeneracion r;
    {
        std::unique_ptr<Progress> progreso =
            dialogs().progress(QStringLiteral("Generando órdenes de compra"), 0);
        opciones.progreso = [&progreso](int actual, int total) {
            progreso->setMaximum(total);
            progreso->setValue(actual);
            progreso->setText(QStringLiteral("Orden de compra %1 de %2").arg(actual).arg(total));
        };
        r = generacion.GenerarOrdenCompra(opciones);
    }
    if (r.errorGeneral)
        avisarError(*r.errorGeneral, LugarError{{}, {}, true});
    recargar();
    mostrar(Resultado{false, r.mensaje, r.tipo, {}});
    if (!r.ok)
        return;
    if (!m_fmImpresionDocCM) {
        m_fmImpresionDocCM = new ordenes::TfmImpresionDocCM(d.modulo(), this);
        m_fmImpresionDocCM->setReportRunner(m_runner);
    }
    m_fmImpresionDocCM->eFolio()->setText(r.ultimoFolio());
    if (AbrirImpresionOC)
        AbrirImpresionOC(*m_fmImpresionDocCM);
    else
        m_fmImpresionDocCM->exec();
}

// ---------------------------------------------------------------- searches and grid commands

void TfmCotizaciones::buscarProveedorCabecera(bool porClave)
{
    if (m_documento.soloLectura())
        return;
    QLineEdit *edit = porClave ? m_dbClaveProv : m_dbNombreProv;
    if (!BuscarProveedorEn(edit, porClave, QStringLiteral("2"), &m_buscando))
        return;
    if (porClave)
        dbClaveProvExit();
    else
        dbNombreProvExit();
}

void TfmCotizaciones::dbClaveProvCustomDlg()
{
    buscarProveedorCabecera(true);
}

void TfmCotizaciones::dbNombreProvCustomDlg()
{
    buscarProveedorCabecera(false);
}

void TfmCotizaciones::BuscarEnColumna(int columna)
{
    DetalleCotizacion &lineas = m_documento.lineas();
    const QModelIndex actual = m_dbgArticulos->currentIndex();
    if (!lineas.editable() || !actual.isValid() || !conBusqueda(columna))
        return;
    const int fila = actual.row();
    const QLineEdit *editor = m_delegado->editorAbierto();
    const QString texto = editor && actual.column() == columna
                              ? editor->text()
                              : lineas.index(fila, columna).data(Qt::EditRole).toString();
    // The search is modal: the editor goes first, so that losing the focus does not hand the
    // text not yet searched to the line.
    m_delegado->descartar();
    TfmBusqueda *fm = nullptr;
    QString campo;
    if (columna == DetalleCotizacion::colClave) {
        fm = &fmBuscArtClave();
        campo = QStringLiteral("dbClaveArt");
    } else if (columna == DetalleCotizacion::colNombre) {
        fm = &fmBuscArtNom();
        campo = QStringLiteral("dbNombreArt");
    } else {
        fm = &fmBuscProvNom();
        campo = QStringLiteral("dbNombreProvDet");
    }
    fm->Origen =
        columna == DetalleCotizacion::colProveedor ? QStringLiteral("24") : QStringLiteral("2");
    fm->DepartamentoId = 0;
    fm->eClave->setText(texto);
    fm->ArmarBusqueda();
    fm->exec();
    const busquedas::Seleccion &seleccion = fm->Seleccion();
    if (!seleccion.para(QStringLiteral("TfmCotizaciones"), campo))
        return;
    // As if typed into the cell and left: the cell's exit rule runs.
    lineas.setData(lineas.index(fila, columna), seleccion.valor.asString(), Qt::EditRole);
    m_dbgArticulos->setCurrentIndex(lineas.index(fila, columna));
}

bool TfmCotizaciones::dbgArticulosKeyDown(int key)
{
    DetalleCotizacion &lineas = m_documento.lineas();
    const int fila = m_dbgArticulos->filaActual();
    switch (key) {
    case Qt::Key_F9:
        if (const int articuloId = lineas.TeclaF9(fila); articuloId > 0) {
            TfmExistenciaArts &fm = fmExistenciaArts();
            fm.ArticuloId = articuloId;
            fm.exec();
        }
        return true;
    case Qt::Key_F6:
        if (const auto parametros = lineas.TeclaF6(fila); parametros && abrirResumenPresuUnids)
            abrirResumenPresuUnids(*parametros);
        return true;
    case Qt::Key_F2:
        mostrar(lineas.TeclaF2());
        return true;
    case Qt::Key_F4:
        if (!m_dbgArticulos->currentIndex().isValid() ||
            !conBusqueda(m_dbgArticulos->currentIndex().column()))
            return false;
        BuscarEnColumna(m_dbgArticulos->currentIndex().column());
        return true;
    default:
        return false;
    }
}

QFont TfmCotizaciones::fuenteRenglon(int fila)
{
    return m_delegado->fuente(m_documento.lineas().index(fila, DetalleCotizacion::colClave));
}

void TfmCotizaciones::dbgArticulosDblClick()
{
    bool abrir = false;
    const int fila = m_dbgArticulos->filaActual();
    DetalleCotizacion &lineas = m_documento.lineas();
    mostrar(lineas.dbgArticulosDblClick(fila, &abrir));
    if (!abrir)
        return;
    m_fmInfoAutNivelRen->Mostrar(lineas.valor(fila, QStringLiteral("NIVEL_AUT1")),
                                 lineas.valor(fila, QStringLiteral("DESCRIP_AUT1")),
                                 lineas.valor(fila, QStringLiteral("FECHA_AUT1")));
    m_fmInfoAutNivelRen->exec();
}

void TfmCotizaciones::Modificarartculo1Click()
{
    // The article of the current line of the grid whose tab is shown.
    const int articuloId =
        m_tabs->currentWidget() == m_tabPresupuesto
            ? m_documento.presupuesto()
                  .valor(m_dbgControlPresupuestal->filaActual(), QStringLiteral("ARTICULO_ID"))
                  .asInt()
            : m_documento.lineas().ArticuloDeFila(m_dbgArticulos->filaActual());
    if (!mostrar(m_documento.lineas().ArticuloAModificar(articuloId)))
        return;
    TfmArticulo &fm = fmArticulo();
    fm.ArticuloId = articuloId;
    fm.exec();
}

void TfmCotizaciones::Nuevoartculo1Click()
{
    if (!mostrar(m_documento.lineas().PermisoNuevoArticulo()))
        return;
    TfmArticulo &fm = fmArticulo();
    fm.ArticuloId = 0;
    fm.exec();
}

bool TfmCotizaciones::eventFilter(QObject *watched, QEvent *event)
{
    // A disabled control does nothing, though its filter still sees the presses sent to it.
    if (auto *control = qobject_cast<QWidget *>(watched); control && !control->isEnabled())
        return QDialog::eventFilter(watched, event);
    if (watched == m_nivelesReq[0].caja || watched == m_nivelesReq[1].caja) {
        // The requisition's levels only show: no click or key changes them.
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            return true;
        default:
            break;
        }
    }
    if (watched == m_cbAutorizacionCot || watched == m_cbAutorizacionCot2) {
        const int nivel = watched == m_cbAutorizacionCot ? 1 : 2;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            cbAutorizacionMouseDown(nivel);
            return true;
        case QEvent::MouseButtonRelease:
            cbAutorizacionMouseUp(nivel);
            return true;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            // The level changes only by a click, as its press and release.
            return true;
        default:
            break;
        }
    }
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (watched == m_dbgArticulos && dbgArticulosKeyDown(key))
            return true;
        if (watched == m_dbgControlPresupuestal && dbgControlPresupuestalKeyDown(key))
            return true;
        if (watched == m_tsPrecios->dbgPrecios() && key != Qt::Key_F4) {
            seguirLineaDePrecios();
            if (dbgArticulosKeyDown(key))
                return true;
        }
        if (key == Qt::Key_F4) {
            if (watched == m_dbClaveProv) {
                dbClaveProvCustomDlg();
                return true;
            }
            if (watched == m_dbNombreProv) {
                dbNombreProvCustomDlg();
                return true;
            }
            const QVariant columna = watched->property("columnaBusqueda");
            if (columna.isValid()) {
                BuscarEnColumna(columna.toInt());
                return true;
            }
        }
    } else if (event->type() == QEvent::FocusIn && watched == m_dbFecha) {
        dbdtpFechaEnter();
    } else if (event->type() == QEvent::FocusIn && watched == m_dbgArticulos) {
        // Entering a grid sets what the current line's flags allow in both grids.
        m_documento.presupuesto().AjustarEdicionArticulos(m_dbgArticulos->filaActual());
    } else if (event->type() == QEvent::FocusIn && watched == m_dbgControlPresupuestal) {
        m_documento.presupuesto().AjustarEdicionPresupuesto(m_dbgControlPresupuestal->filaActual(),
                                                            m_dbgArticulos->filaActual());
    } else if (event->type() == QEvent::FocusIn &&
               (watched == m_dbClaveProv || watched == m_dbNombreProv)) {
        // Entering a supplier edit remembers the supplier it holds.
        m_documento.dbClaveProvEnter();
    }
    return QDialog::eventFilter(watched, event);
}

void TfmCotizaciones::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_T && (event->modifiers() & Qt::ControlModifier)) {
        MostrarTotales();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfmCotizaciones::closeEvent(QCloseEvent *event)
{
    m_documento.FormClose();
    if (AlCerrar)
        AlCerrar(m_documento.DoctoRqId);
    QDialog::closeEvent(event);
}

} // namespace rq::cotizaciones
