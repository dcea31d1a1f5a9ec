/*
 * A request-for-quotation dialog built around its Cotizacion member: it lays out the header, the
 * two groups of authorisation levels, the lines grid and the tabs for related documents, supplier
 * prices, budget, notifications, custom fields and linked files, and turns each control's change,
 * button or key into a call on that document or on m_autorizacion. Rule results come back as
 * ResultadoReglaCotizacion values that mostrar shows, and most handlers then call Refrescar, which
 * re-reads the document into every control with their signals blocked so the write-back handlers
 * do not fire. Abrir sets the request id, runs FormShow and then exec. Commands that save,
 * authorise or print first call entregarEdiciones so that a cell's pending edit reaches the lines,
 * and they stop when that edit is refused.
 */
#include "purchasing/cotizaciones/ui/TfmCotizaciones.h"

#include "budget/informacion/ui/TfmIPresupuesto.h"
#include "budget/informacion/ui/TfmResumenPresuUnids.h"
#include "common/errores/MensajeError.h"
#include "common/modulo/Modulo.h"
#include "common/textos/LimitesCaptura.h"
#include "common/ui/LimiteCaracteres.h"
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
#include "purchasing/articulos/ui/Instancias.h"
#include "purchasing/articulos/ui/TfmArticulo.h"
#include "purchasing/cotizaciones/DetalleCotizacion.h"
#include "purchasing/cotizaciones/PreciosProveedores.h"
#include "purchasing/cotizaciones/ui/ControlesComunes.h"
#include "purchasing/cotizaciones/ui/PestanaPrecios.h"
#include "purchasing/cotizaciones/ui/TfmTotales.h"
#include "purchasing/ordenes/ui/TfmImpresionDocCM.h"
#include "common/tablas/ui/RejillaEditable.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <optional>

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
    // Each tool-bar command is stored in m_botones under its object name; Refrescar looks up
    // tbGuardar, ToolButton1, tbActualizar and tbCerrar there to enable them from the document's
    // state.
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
    // Registered like the other commands, so a lookup by "tbCancelarMods" finds it.
    m_botones.insert(QStringLiteral("tbCancelarMods"), cancelarMods);

    m_tabs = new QTabWidget(this);
    layout->addWidget(m_tabs);

    // The General tab must be built first: crearPaginas hands m_dbgArticulos to the documents,
    // prices and budget tabs, and crearPrecios dereferences it. This order also makes the prices
    // tab index 2 and the budget tab index 3, the indices that Refrescar shows or hides.
    m_tabs->addTab(crearGeneral(), QStringLiteral("General"));
    crearPaginas();
    crearPaginasNotificaciones(modulo);

    // Both windows are created once and reused: the totals by MostrarTotales (Ctrl+T), the
    // department budget by the authorisation's MostrarPresupuestoDepto.
    m_fmTotales = new TfmTotales(this);
    m_fmIPresupuesto = new presupuesto::TfmIPresupuesto(this);
    // The grid's F6 reaches this member through the lambda given in crearGeneral, which reads it
    // at call time. Assigning it after construction therefore changes what F6 opens, and an empty
    // function makes F6 do nothing.
    abrirResumenPresuUnids = [](const busquedas::ParametrosPresuUnids &p) {
        presupuesto::MostrarResumenPresuUnids(p.ArticuloId, p.Ano, p.DepartamentoId,
                                              p.UnidSurtFuturas);
    };
    // Sends the authorisation object's messages, questions, notifications and budget queries back
    // to this window.
    conectarAutorizacion();

    // activated fires only on a user's choice, not on the setCurrentIndex inside llenar (which
    // also blocks signals), so Refrescar refilling the combos never re-runs these rules.
    connect(m_dblcRequisitante, QOverload<int>::of(&QComboBox::activated), this,
            [this](int) { dblcRequisitanteExit(); });
    connect(m_dbClaveProv, &QLineEdit::editingFinished, this, &TfmCotizaciones::dbClaveProvExit);
    connect(m_dbNombreProv, &QLineEdit::editingFinished, this, &TfmCotizaciones::dbNombreProvExit);
    connect(m_dblcCondPago, QOverload<int>::of(&QComboBox::activated), this,
            [this](int i) { m_documento.setCondPago(i); });
    connect(m_dblcAlmacen, QOverload<int>::of(&QComboBox::activated), this,
            [this](int i) { m_documento.setAlmacen(i); });
    // Priority and classification are written to the stored header at once and followed by a full
    // redraw. Payment terms, warehouse and series are only set on the document and wait for a
    // save.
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
    // The currency goes to the document by its shown text, not by its index, and the rule's answer
    // is shown before the redraw.
    connect(m_dblcMoneda, QOverload<int>::of(&QComboBox::activated), this, [this](int) {
        mostrar(m_documento.SalirMoneda(m_dblcMoneda->currentText()));
        Refrescar();
    });
    connect(m_dblcdFolio, QOverload<int>::of(&QComboBox::activated), this,
            [this](int i) { m_documento.setSerie(i); });
    // When the document refuses the date, the picker returns to the stored FECHA. Signals are
    // blocked for that reset, so it does not enter this handler again.
    connect(m_dbFecha, &QDateEdit::dateChanged, this, [this](const QDate &d) {
        if (!m_documento.setFecha(d)) {
            const QSignalBlocker bloqueo(m_dbFecha);
            m_dbFecha->setDate(m_documento.campo(QStringLiteral("FECHA")).asDate());
        }
    });
    // The picker's minimum shows blank. Stepping onto it returns here without touching the
    // document, so the stored delivery date is kept. A refused date is reported, and the picker
    // shows the stored value again, or blank when that value is not a valid date.
    connect(m_dbFechaEntrega, &QDateEdit::dateChanged, this, [this](const QDate &d) {
        if (d == kSinFecha)
            return;
        const ResultadoReglaCotizacion r = m_documento.setFechaEntrega(d);
        if (!r.ok) {
            mostrar(r);
            const QSignalBlocker bloqueo(m_dbFechaEntrega);
            const QDate entrega = m_documento.campo(QStringLiteral("FECHA_ENTREGA")).asDate();
            m_dbFechaEntrega->setDate(entrega.isValid() ? entrega : kSinFecha);
        }
    });
    // Every keystroke updates the document's description; the 200-character cap set in
    // crearGeneral bounds it.
    connect(m_dbDescripcion, &QPlainTextEdit::textChanged, this,
            [this] { m_documento.setDescripcion(m_dbDescripcion->toPlainText()); });

    // Rule messages and yes/no questions raised while editing lines come to this window's mostrar
    // and to the dialog service.
    DetalleCotizacion &lineas = m_documento.lineas();
    lineas.Avisar = [this](const ResultadoReglaCotizacion &r) { mostrar(r); };
    lineas.Confirmar = [](const QString &pregunta) { return dialogs().question(pregunta); };
    // Fits a 1366x768 screen with its title bar.
    resize(1320, 690);
}

namespace {

// A read-only text beside a level box: who set the level, and when.
QLineEdit *datoNivel(int caracteres)
{
    // Read-only and out of the tab order. Its width fits `caracteres` zero glyphs plus 12 pixels;
    // for example, filaNivel asks for 12 for the user and 19 for the date and time.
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
    // Keeps the four widgets in `nivel` for MostrarNiveles. Their names come from the box's name,
    // so cbAutorizacion1 gives cbAutorizacion1Usuario and cbAutorizacion1Fecha.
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
    // Only the user column grows when the group widens.
    grid->setColumnStretch(1, 1);
}

// Builds the General tab and sets the members that Refrescar and MostrarNiveles use later (the
// level widgets, m_filaProveedor, m_formaDerecha, m_lblTotal). It must therefore run before the
// first Refrescar.
QWidget *TfmCotizaciones::crearGeneral()
{
    auto *general = new QWidget;
    auto *g = new QVBoxLayout(general);
    // The header in two columns, so that the lines keep the window's height.
    auto *cabecera = new QHBoxLayout;
    auto *izquierda = new QFormLayout;
    auto *derecha = new QFormLayout;
    // The folio text never takes input; Refrescar shows it or the series combo beside it,
    // according to folioVisible and serieVisible.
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
    // The special text appears when the date equals the minimum (kSinFecha), which is how a
    // request without a delivery date shows blank.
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
    // The search button and F4 in eventFilter both call the same custom dialog.
    BotonBusqueda(m_dbClaveProv, [this] { dbClaveProvCustomDlg(); });
    BotonBusqueda(m_dbNombreProv, [this] { dbNombreProvCustomDlg(); });
    // The filter gives these edits F4 and, on entry, dbClaveProvEnter.
    m_dbClaveProv->installEventFilter(this);
    m_dbNombreProv->installEventFilter(this);
    proveedor->addWidget(m_dbClaveProv, 1);
    proveedor->addWidget(m_dbNombreProv, 3);
    derecha->addRow(QStringLiteral("Proveedor:"), proveedor);
    // Kept so that Refrescar can hide the supplier and payment-terms rows, labels included, when
    // each line carries its own supplier.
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
    // Two text lines plus 14 pixels of frame at most, so the lines grid keeps the height.
    m_dbDescripcion->setMaximumHeight(m_dbDescripcion->fontMetrics().lineSpacing() * 2 + 14);
    limitarCaracteres(m_dbDescripcion, 200); // QZRQ_DOCTOS_RQ.DESCRIPCION
    descripcion->addRow(QStringLiteral("Descripción:"), m_dbDescripcion);
    g->addLayout(descripcion);

    // The requisition's levels as the conversion copied them: shown, never changed here.
    m_gbNivelesReq = new QGroupBox(QStringLiteral("Niveles de autorización de Requisición"));
    auto *nivelesReq = new QGridLayout(m_gbNivelesReq);
    // Both requisition boxes take no focus, and the filter swallows their clicks and keys;
    // MostrarNiveles alone sets them from the stored flags.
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
    // `fila` pairs each box with its slot: m_cbAutorizacionCot with m_nivelesCot[0] (level 1),
    // m_cbAutorizacionCot2 with m_nivelesCot[1] (level 2), the same mapping eventFilter uses.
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

    // The grid is handed the document and a forwarding lambda; the F6 window is looked up only
    // when the key is pressed.
    m_dbgArticulos =
        new RejillaLineas(m_documento, [this](const busquedas::ParametrosPresuUnids &p) {
            if (abrirResumenPresuUnids)
                abrirResumenPresuUnids(p);
        });
    // One context menu serves both the lines grid and the budget grid (menuArticulos is called for
    // each); Modificarartculo1Click picks its article from whichever tab is shown.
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
    // The total label follows every change of the lines model: edited cells, inserted or removed
    // rows and a reset such as a reload.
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
    // The point arrives in viewport coordinates; it is mapped to the screen before the menu pops
    // up there.
    rejilla->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(rejilla, &QWidget::customContextMenuRequested, this, [this, rejilla](const QPoint &p) {
        m_pmArticulos->popup(rejilla->viewport()->mapToGlobal(p));
    });
}

void TfmCotizaciones::MostrarTotal()
{
    // The document's total with two decimals and digit grouping.
    m_lblTotal->setText(formats::groupedNumber(m_documento.lineas().TotalDocumento(), 2));
}

QWidget *TfmCotizaciones::crearPrecios()
{
    // The prices tab works on the same document, lines grid and context menu as General, so
    // changes made in either show in the other after Refrescar.
    m_tsPrecios =
        new PestanaPrecios(m_documento, m_documento.modulo(), *m_dbgArticulos, m_pmArticulos);
    m_tsPrecios->AlCambiarLineas = [this] { Refrescar(); };
    // The price comparison prints only when a report runner is set; otherwise the preview does
    // nothing. Unlike imprimir, it does not save first.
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
    // The tab's show step runs each time the tab becomes current, not when it is created.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int) {
        if (m_tabs->currentWidget() == m_tsPrecios)
            m_tsPrecios->tsPreciosShow();
    });
    return m_tsPrecios;
}

// The tabs of the request's related documents, its suppliers' prices and its budget.
void TfmCotizaciones::crearPaginas()
{
    PestanaDocumentos::Ventana ventanaDocumentos;
    ventanaDocumentos.lineas = m_dbgArticulos;
    ventanaDocumentos.Refrescar = [this] { Refrescar(); };
    ventanaDocumentos.Cerrar = [this] { close(); };
    // Reads the box at call time; MostrarNiveles keeps it equal to the stored level (1 selects the
    // first box, any other number the second).
    ventanaDocumentos.NivelMarcado = [this](int nivel) {
        return (nivel == 1 ? m_cbAutorizacionCot : m_cbAutorizacionCot2)->isChecked();
    };
    // A hook set from outside takes the purchase-order print window; without one it opens modally
    // here.
    ventanaDocumentos.AbrirImpresionOC = [this](ordenes::TfmImpresionDocCM &fm) {
        if (AbrirImpresionOC)
            AbrirImpresionOC(fm);
        else
            fm.exec();
    };
    m_tsDocumentos = new PestanaDocumentos(m_documento, std::move(ventanaDocumentos));
    m_tabs->addTab(m_tsDocumentos, QStringLiteral("Documentos relacionados"));

    m_tabs->addTab(crearPrecios(), QStringLiteral("Cotización a 3 proveedores"));

    PestanaPresupuesto::Ventana ventanaPresupuesto;
    ventanaPresupuesto.lineas = m_dbgArticulos;
    ventanaPresupuesto.Refrescar = [this] { Refrescar(); };
    // Saves, reloads, places the budget grid on the authorised line and then brings its tab back
    // to the front.
    ventanaPresupuesto.GuardarTrasAutorizar = [this](int doctoRqDetId) {
        guardarTrasAutorizar(doctoRqDetId, true);
        m_tabs->setCurrentWidget(m_tsPresupuesto);
    };
    m_tsPresupuesto = new PestanaPresupuesto(m_documento, std::move(ventanaPresupuesto));
    // The budget grid gets the same article menu as the lines grid.
    menuArticulos(m_tsPresupuesto->dbgControlPresupuestal());
    m_tabs->addTab(m_tsPresupuesto, QStringLiteral("Control Presupuestal"));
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
    // The document keeps a plain pointer to a frame owned here; the destructor clears it before
    // the frame is destroyed.
    m_documento.setDatosParticulares(m_datosParticulares.get());
    m_tabs->addTab(particulares, QStringLiteral("Datos particulares"));

    m_documentosLigados = new notificaciones::PaginaDocumentosLigados(m_documento.trTrans());
    // Like the custom fields, the linked files are handed to the document by pointer and cleared
    // in the destructor.
    m_documento.setArchivos(&m_documentosLigados->archivos());
    m_tabs->addTab(m_documentosLigados, QStringLiteral("Documentos ligados"));

    // Both are replaceable members. The authorisation callback set in conectarAutorizacion calls
    // MostrarNotificacion at call time, so a replacement takes effect for it too.
    AbrirNotificacion = [](const SolicitudNotificacion &s) {
        notificaciones::AbrirNotificacion(s);
    };
    MostrarNotificacion = [this](const QString &clave) { mostrarNotificacion(clave); };
}

void TfmCotizaciones::mostrarNotificacion(const QString &clave)
{
    // Builds the notification from the key, the request id, the requesting department and the
    // creation time read as text. A database error is shown and nothing opens; an empty result
    // opens nothing either.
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
    // After the notification is opened, the notifications tab reads this request's list again.
    m_listaNotificaciones->Abrir(m_documento.trTrans(), m_documento.DoctoRqId);
}

TfmCotizaciones::~TfmCotizaciones()
{
    // Runs before the members are destroyed: both grids are taken off the document's models, and
    // the document's pointers to the custom-field frame and the linked files are cleared, so the
    // document keeps no pointer to a widget that is going.
    m_dbgArticulos->setTabla(nullptr);
    m_tsPresupuesto->dbgControlPresupuestal()->setTabla(nullptr);
    m_documento.setDatosParticulares(nullptr);
    m_documento.setArchivos(nullptr);
}

void TfmCotizaciones::conectarAutorizacion()
{
    const auto avisar = [this](const ResultadoReglaCotizacion &r) { mostrar(r); };
    const auto confirmar = [](const QString &pregunta) { return dialogs().question(pregunta); };
    m_autorizacion.Avisar = avisar;
    m_autorizacion.Confirmar = confirmar;
    m_autorizacion.MostrarNotificacion = [this](const QString &clave) {
        MostrarNotificacion(clave);
    };
    // Fills the budget window with the request's date and department and the query's amount. When
    // the query could not read figures, an empty PresupuestoDepto is shown instead; the window is
    // then modal.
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
}

// ---------------------------------------------------------------- authorisation

void TfmCotizaciones::cbAutorizacionMouseDown(int nivel)
{
    // A cell still refusing what was typed ends the click here: no release follows.
    if (!entregarEdiciones(this)) {
        // m_presionado has one slot per level: level 1 uses [0] and level 2 uses [1].
        m_presionado[nivel == 2] = false;
        return;
    }
    // The press's answer decides whether the release acts. For example, a press that ends in a
    // message returns false, and the following release returns at once in cbAutorizacionMouseUp.
    m_presionado[nivel == 2] = m_autorizacion.PresionarNivel(nivel);
    Refrescar();
}

void TfmCotizaciones::cbAutorizacionMouseUp(int nivel)
{
    // A message during the press ended the click: no release follows.
    if (!m_presionado[nivel == 2])
        return;
    // Cleared before releasing, so a second release event for the same press does nothing.
    m_presionado[nivel == 2] = false;
    m_autorizacion.SoltarNivel(nivel);
    Refrescar();
}

void TfmCotizaciones::guardarTrasAutorizar(int doctoRqDetId, bool rejillaPresupuesto)
{
    // Saves, showing any message, then reloads whatever the save left.
    GuardarCotizacionMostrando(m_documento);
    try {
        m_documento.CargarCotizacion();
    } catch (const DbError &e) {
        // Reached from a button's handler: told here, never let out of it. The grids are not
        // placed on a line of a load that failed.
        avisarError(e);
        Refrescar();
        return;
    }
    Refrescar();
    // Places the chosen grid on the authorised line: the budget grid through its own row lookup,
    // the lines grid by searching DOCTO_RQ_DET_ID.
    if (rejillaPresupuesto)
        m_tsPresupuesto->dbgControlPresupuestal()->irAFila(
            m_documento.presupuesto().FilaDeLinea(doctoRqDetId));
    else
        m_dbgArticulos->irAFila(
            m_documento.lineas().buscar(QStringLiteral("DOCTO_RQ_DET_ID"), doctoRqDetId));
}

void TfmCotizaciones::Button1Click()
{
    if (!entregarEdiciones(this))
        return;
    // The authorisation works on the grid's current row; the step it returns tells whether to save
    // and which line to go back to.
    const autorizacion::AutorizacionCotizacion::Paso paso =
        m_autorizacion.Button1Click(m_dbgArticulos->filaActual());
    if (paso.guardar)
        guardarTrasAutorizar(paso.doctoRqDetId, false);
    else
        Refrescar();
}

void TfmCotizaciones::Button4Click()
{
    // Sends the request through the authorisation object and redraws whatever that changed.
    m_autorizacion.EnviarSolicitud();
    Refrescar();
}

void TfmCotizaciones::bgDerechoItems0Click()
{
    if (!entregarEdiciones(this))
        return;
    // Pending edits first, since the open-order authorisation reads the lines.
    m_autorizacion.AutorizarOrdenesAbiertas();
    Refrescar();
}

void TfmCotizaciones::bgDerechoItems1Click()
{
    if (!entregarEdiciones(this))
        return;
    // The notes window works on the lines' current row, so that row is aligned with the grid's
    // first.
    m_documento.lineas().setFilaActual(m_dbgArticulos->filaActual());
    TfmNotasArt &fm = fmNotasArt();
    fm.Origen = QStringLiteral("2");
    fm.Lineas = &m_documento.lineas();
    fm.exec();
}

QAction *TfmCotizaciones::accion(const QString &nombre, const QString &texto, const QString &ayuda,
                                 void (TfmCotizaciones::*manejador)())
{
    // An empty text falls back to the tooltip, so no action is left without a label.
    QAction *a = m_tbBotonera->addAction(texto.isEmpty() ? ayuda : texto);
    a->setObjectName(nombre);
    a->setToolTip(ayuda);
    connect(a, &QAction::triggered, this, manejador);
    m_botones.insert(nombre, a);
    return a;
}

bool TfmCotizaciones::mostrar(const ResultadoReglaCotizacion &r)
{
    // Callers take false as "refused"; for example, the supplier exits put the focus back in their
    // edit.
    return MostrarResultado(r);
}

void TfmCotizaciones::llenar(QComboBox *combo, const std::vector<Row> &filas, int actual)
{
    // Signals are blocked while the combo is refilled. Each row shows NOMBRE, or SERIE when NOMBRE
    // is null, and an `actual` of -1 leaves nothing selected, which the currency combo then
    // replaces by its text.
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
    // m_cerrando is reset for each opening. A database error while loading is shown and the dialog
    // is not opened.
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
    // The document loads first; the authorisation, documents tab and notifications list read from
    // it, and the redraw comes last, with General as the current tab.
    m_documento.FormShow();
    m_autorizacion.FormShow();
    m_tsDocumentos->FormShow();
    m_listaNotificaciones->Abrir(m_documento.trTrans(), m_documento.DoctoRqId);
    m_tabs->setCurrentIndex(0);
    Refrescar();
}

void TfmCotizaciones::Refrescar()
{
    const Cotizacion &d = m_documento;
    m_lblEstado->setText(d.lblEstado());
    // Only these four commands follow the document's state; the others stay enabled.
    for (auto [nombre, boton] : {std::pair{"tbGuardar", Cotizacion::Boton::Guardar},
                                 std::pair{"ToolButton1", Cotizacion::Boton::ToolButton1},
                                 std::pair{"tbActualizar", Cotizacion::Boton::Actualizar},
                                 std::pair{"tbCerrar", Cotizacion::Boton::Cerrar}})
        m_botones.value(QString::fromLatin1(nombre))->setEnabled(d.habilitado(boton));
    // The folio is shown without surrounding blanks.
    m_dbFolio->setText(d.Folio().trimmed());
    m_dbFolio->setVisible(d.folioVisible());
    m_dblcdFolio->setVisible(d.serieVisible());
    llenar(m_dblcdFolio, d.Series(), d.serieActual());
    {
        // Blocked so that showing the stored dates does not run the date rules; a null or invalid
        // delivery date shows as kSinFecha, the blank.
        const QSignalBlocker b1(m_dbFecha);
        m_dbFecha->setDate(d.campo(QStringLiteral("FECHA")).asDate());
        m_dbFecha->setReadOnly(d.soloLectura() || !d.fechaEditable());
        const QSignalBlocker b3(m_dbFechaEntrega);
        const QDate entrega = d.campo(QStringLiteral("FECHA_ENTREGA")).asDate();
        m_dbFechaEntrega->setDate(entrega.isValid() ? entrega : kSinFecha);
        m_dbFechaEntrega->setReadOnly(d.soloLectura());
    }
    // Each combo is refilled from the document's lists with its current index; the currency is
    // chosen by text because its list is filled with no selection.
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
    // A read-only request disables every header input; the requisitant also needs the document's
    // own permission.
    const bool editable = !d.soloLectura();
    for (QWidget *w :
         std::initializer_list<QWidget *>{m_dbClaveProv, m_dbNombreProv, m_dblcCondPago,
                                          m_dblcAlmacen, m_dblcMoneda, m_dbClasif, m_dblcdFolio})
        w->setEnabled(editable);
    m_dbPrioridad->setEnabled(editable);
    m_dblcRequisitante->setEnabled(editable && d.requisitanteHabilitado());

    // The document's screen flags decide which header parts, level groups and line button exist
    // for this request.
    const Cotizacion::Pantalla &p = d.pantalla();
    m_lblClasif->setVisible(p.clasificacionCabecera);
    m_dbClasif->setVisible(p.clasificacionCabecera);
    m_gbNivelesReq->setVisible(p.nivelesRequisicion);
    m_gbNivelesCot->setVisible(p.nivelesCotizacion);
    m_btnAutRenglon->setVisible(p.autorizacionRenglon);
    m_btnEnviarSolicitud->setVisible(m_autorizacion.enviarSolicitudVisible());
    m_cbAutorizacionCot->setEnabled(m_autorizacion.cajaHabilitada(1));
    m_cbAutorizacionCot2->setEnabled(m_autorizacion.cajaHabilitada(2));

    m_tsPresupuesto->Refrescar();
    // With a supplier per line the header has none: its rows go with their labels.
    m_formaDerecha->setRowVisible(m_filaProveedor, !p.proveedorPorLinea);
    m_formaDerecha->setRowVisible(m_dblcCondPago, !p.proveedorPorLinea);
    MostrarNiveles();
    MostrarTotal();
    // Only as many columns as the vector holds are touched. A vector of 5 sets columns 0 to 4 and
    // leaves any later column as it was.
    const std::vector<bool> columnas = d.ColumnasVisibles();
    for (int c = 0; c < int(columnas.size()); ++c)
        m_dbgArticulos->setColumnHidden(c, !columnas[size_t(c)]);
    // Indices 2 and 3 are the prices and budget tabs, following the order set in the constructor.
    m_tabs->setTabVisible(2, d.tabPreciosVisible());
    m_tsPrecios->Refrescar();
    m_tabs->setTabVisible(3, d.tabPresupuestoVisible());
    m_tsDocumentos->Refrescar();
}

void TfmCotizaciones::dblcRequisitanteExit()
{
    // The rule receives the chosen index; the redraw shows whatever it changed or restored.
    mostrar(m_documento.SalirRequisitante(m_dblcRequisitante->currentIndex()));
    Refrescar();
}

void TfmCotizaciones::dbdtpFechaEnter()
{
    const ResultadoReglaCotizacion r = m_documento.EntrarFecha();
    if (r.ok)
        return;
    // Read-only and the focus elsewhere before the message: closing it does not come back here.
    m_dbFecha->setReadOnly(true);
    // The focus moves to the requisitant when it can take it; otherwise the date just loses it, so
    // closing the message does not re-enter the date.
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
        // A level counts as set only when its flag reads "S"; any other value, null included,
        // shows the box cleared with no user or date.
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
    // The requisition's first level is always shown; its second and both request levels follow the
    // screen flags.
    poner(m_nivelesReq[0], "NIVEL_AUT1", "DESCRIP_SOLICITADO", "FECHA_AUT1", true);
    poner(m_nivelesReq[1], "NIVEL_AUT2", "DESCRIP_AUTORIZADO", "FECHA_AUT2", p.nivel2Requisicion);
    // The request's own boxes show the stored level; a click on them is the authorisation.
    poner(m_nivelesCot[0], "NIVEL_AUT_COT", "DESCRIP_AUTORIZADO_COT", "FECHA_AUT_COT", p.nivelCot1);
    poner(m_nivelesCot[1], "NIVEL_AUT_COT2", "DESCRIP_AUTORIZADO_COT2", "FECHA_AUT_COT2",
          p.nivelCot2);
}

void TfmCotizaciones::dbClaveProvExit()
{
    // During a search the edit loses focus to the search window; m_buscando makes that exit return
    // here, and the search runs the exit rule itself once the choice is in.
    if (m_buscando)
        return;
    // The key is checked together with the name in its neighbour; a refusal keeps the focus in the
    // key edit.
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
    if (!entregarEdiciones(this))
        return;
    // The window closes only after a successful save; a failed save leaves it open with its
    // message shown.
    if (!GuardarCotizacionMostrando(m_documento))
        return;
    close();
}

void TfmCotizaciones::ToolButton1Click()
{
    if (!entregarEdiciones(this))
        return;
    if (!GuardarCotizacionMostrando(m_documento))
        return;
    // After saving, the window keeps working on the reloaded request, with its related documents
    // shown again.
    m_documento.CargarCotizacion();
    MostrarDocumentosRelacionados();
    Refrescar();
}

void TfmCotizaciones::tbActualizarClick()
{
    // The focus goes to the requisitant only when modification was allowed.
    const ResultadoReglaCotizacion r = m_documento.Actualizar();
    mostrar(r);
    Refrescar();
    if (r.ok)
        m_dblcRequisitante->setFocus();
}

void TfmCotizaciones::tbCerrarClick()
{
    // Three gates in order: the document's permission, its own question, then the final
    // confirmation; stopping at any of them changes nothing.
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
    // Pending edits first, then the same three gates as closing, before cancelling.
    if (!entregarEdiciones(this))
        return;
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
    if (!entregarEdiciones(this))
        return;
    // Printing always saves and reloads first, so the report reads the stored request. Without a
    // runner the request is saved but nothing is printed.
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
    // The folio goes with the call besides the id; the callers pass "I" or "V" as the mode.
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
    // The document's exit step runs before close(), which then runs closeEvent and FormClose.
    m_documento.Salir();
    close();
}

void TfmCotizaciones::MostrarTotales()
{
    try {
        // The current line is posted first, so the totals read from the database include it; a
        // database error is shown and the window does not open.
        m_documento.lineas().post();
        m_fmTotales->Mostrar(m_documento.trTrans(),
                             m_documento.campo(QStringLiteral("DOCTO_RQ_ID")).asInt());
    } catch (const DbError &e) {
        dialogs().error(mensajeServidor(e));
        return;
    }
    m_fmTotales->exec();
}

// ---------------------------------------------------------------- searches and grid commands

void TfmCotizaciones::buscarProveedorCabecera(bool porClave)
{
    // A read-only request offers no search.
    if (m_documento.soloLectura())
        return;
    QLineEdit *edit = porClave ? m_dbClaveProv : m_dbNombreProv;
    // The search writes the choice into the edit with m_buscando raised; a cancelled search
    // changes nothing, and a chosen one runs the same exit rule as typing.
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

void TfmCotizaciones::Modificarartculo1Click()
{
    // The article of the current line of the grid whose tab is shown.
    const int articuloId = m_tabs->currentWidget() == m_tsPresupuesto
                               ? m_tsPresupuesto->ArticuloActual()
                               : m_documento.lineas().ArticuloDeFila(m_dbgArticulos->filaActual());
    // The lines decide whether this article may be edited; a refusal is shown and the article
    // window does not open.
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
    // An id of 0 opens the article window for a new article.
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
        // The filter takes every click: a press asks the document through cbAutorizacionMouseDown
        // and a release finishes through cbAutorizacionMouseUp. A double click's press, release,
        // double click and release run press, release, press, release.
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
        // F4 in the supplier edits opens their search; F4 anywhere else goes on to the control.
        if (key == Qt::Key_F4) {
            if (watched == m_dbClaveProv) {
                dbClaveProvCustomDlg();
                return true;
            }
            if (watched == m_dbNombreProv) {
                dbNombreProvCustomDlg();
                return true;
            }
        }
    } else if (event->type() == QEvent::FocusIn && watched == m_dbFecha) {
        // Entering the date checks at once whether it may change; the event still goes on to the
        // picker.
        dbdtpFechaEnter();
    } else if (event->type() == QEvent::FocusIn &&
               (watched == m_dbClaveProv || watched == m_dbNombreProv)) {
        // Entering a supplier edit remembers the supplier it holds.
        m_documento.dbClaveProvEnter();
    }
    // Every event not swallowed above reaches the control as usual.
    return QDialog::eventFilter(watched, event);
}

void TfmCotizaciones::keyPressEvent(QKeyEvent *event)
{
    // Ctrl+T anywhere in the window opens the totals; any other key goes on to the dialog.
    if (event->key() == Qt::Key_T && (event->modifiers() & Qt::ControlModifier)) {
        MostrarTotales();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfmCotizaciones::closeEvent(QCloseEvent *event)
{
    // Runs when the window is closed through close(): the document's closing step first, then the
    // outside hook with the request id.
    m_documento.FormClose();
    if (AlCerrar)
        AlCerrar(m_documento.DoctoRqId);
    QDialog::closeEvent(event);
}

} // namespace rq::cotizaciones
