/*
 * Builds the modal requisition dialog, relays each user action to its Requisicion document, then
 * redraws. The constructor makes the tool bar actions, kept by object name in m_botones, along
 * with the four tabs and the key help labels. The page builders connect widget edits straight to
 * document setters. Refrescar is the single redraw: it reads enabling, visibility, combo lists and
 * field values from the document, and blocks signals while filling so that the redraw does not
 * write back. Handlers call the document and then Refrescar; saves go through
 * GuardarRequisicionPreguntando, and every close passes through closeEvent so that the document
 * can refuse it.
 */
#include "purchasing/requisiciones/ui/TfmRequisiciones.h"

#include "common/ui/Iconos.h"
#include "common/ui/LimiteCaracteres.h"
#include "shell/catalogos/ui/TfrDinamico.h"

#include "db/DbError.h"
#include "db/Formats.h"
#include "platform/dialogs/DialogService.h"
#include "purchasing/documentos/Documento.h"
#include "purchasing/requisiciones/LineasRequisicion.h"
#include "common/modulo/Modulo.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace rq {

const QString TfmRequisiciones::kCaption = QStringLiteral("Requisiciones");

namespace {

// Makes a table with no rows that cannot be edited, selects whole rows and has one column per
// title; llenarTabla sizes the rows later.
QTableWidget *tabla(const QStringList &titulos, QWidget *parent)
{
    auto *t = new QTableWidget(0, int(titulos.size()), parent);
    t->setHorizontalHeaderLabels(titulos);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->horizontalHeader()->setStretchLastSection(true);
    return t;
}

// Replaces the table's rows with one per entry of filas and reads each column by name in the order
// given, so columnas must match the table's columns one to one. Dates and date-times show as a
// date only, decimals are grouped with two decimal places, and anything else shows as its string.
void llenarTabla(QTableWidget *t, const std::vector<Row> &filas, const QStringList &columnas)
{
    t->setRowCount(int(filas.size()));
    for (int r = 0; r < int(filas.size()); ++r) {
        for (int c = 0; c < columnas.size(); ++c) {
            const Value v = filas[size_t(r)][columnas.at(c)];
            QString texto;
            if (std::holds_alternative<QDate>(v.data()) ||
                std::holds_alternative<QDateTime>(v.data()))
                texto = formats::date(v.asDate());
            else if (std::holds_alternative<Decimal>(v.data()))
                texto = formats::groupedNumber(v.asDecimal(), 2);
            else
                texto = v.asString();
            t->setItem(r, c, new QTableWidgetItem(texto));
        }
    }
}

// A null value gives an empty string rather than a formatted null date.
QString fechaHora(const Value &v)
{
    return v.isNull() ? QString() : formats::dateTime(v.asDateTime());
}

} // namespace

TfmRequisiciones::TfmRequisiciones(Modulo &modulo, QWidget *parent)
    : QDialog(parent)
    , m_documento(modulo)
{
    setWindowTitle(kCaption);
    setModal(true);
    auto *layout = new QVBoxLayout(this);

    m_tbBotonera = new QToolBar(QStringLiteral("tbBotonera"), this);
    m_tbBotonera->setObjectName(QStringLiteral("tbBotonera"));
    m_tbBotonera->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    accion(QStringLiteral("tbGuardar"), QStringLiteral("Guardar"),
           QStringLiteral("Guardar y cerrar"), &TfmRequisiciones::tbGuardarClick);
    // Saving without closing: the user must never read the button's internal name, and a
    // second "Guardar" caption would not tell the two apart, so it shows its icon alone.
    QAction *guardarSinCerrar =
        accion(QStringLiteral("ToolButton1"), QStringLiteral("Guardar"), QStringLiteral("Guardar"),
               &TfmRequisiciones::ToolButton1Click);
    guardarSinCerrar->setIcon(ui::iconoComando(QStringLiteral("Aplicar"), this));
    // widgetForAction gives the button that the tool bar made for the action; the cast skips the
    // style change if it is another kind of widget.
    if (auto *b = qobject_cast<QToolButton *>(m_tbBotonera->widgetForAction(guardarSinCerrar)))
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Hidden but still registered, because Refrescar looks it up through m_botones' operator[],
    // which needs every name to exist.
    accion(QStringLiteral("tbCancelarMods"), QStringLiteral("Cancelar"),
           QStringLiteral("Cancelar cambios"), &TfmRequisiciones::tbCancelarModsClick)
        ->setVisible(false);
    accion(QStringLiteral("tbActualizar"), QStringLiteral("Actualizar"),
           QStringLiteral("Modificar"), &TfmRequisiciones::tbActualizarClick);
    accion(QStringLiteral("tbCerrar"), QStringLiteral("Cerrar"), QStringLiteral("Cerrar"),
           &TfmRequisiciones::tbCerrarClick);
    accion(QStringLiteral("tbCancelar"), QStringLiteral("Cancelar requisición"),
           QStringLiteral("Cancelar"), &TfmRequisiciones::tbCancelarClick);
    accion(QStringLiteral("tbImprimir"), QStringLiteral("Imprimir"), QStringLiteral("Imprimir"),
           &TfmRequisiciones::tbImprimirClick);
    accion(QStringLiteral("tbVistaPrelim"), QStringLiteral("Vista preliminar"),
           QStringLiteral("Vista preliminar"), &TfmRequisiciones::tbVistaPrelimClick);
    accion(QStringLiteral("tbSalir"), QStringLiteral("Salir"), QStringLiteral("Cancelar y salir"),
           &TfmRequisiciones::tbSalirClick);
    layout->addWidget(m_tbBotonera);

    m_tabs = new QTabWidget(this);
    m_tabs->addTab(construirGeneral(), QStringLiteral("General"));
    m_tabs->addTab(construirRelacionados(), QStringLiteral("Documentos relacionados"));
    m_tabs->addTab(construirNotificaciones(), QStringLiteral("Notificaciones"));
    // The custom-field tab starts as an empty scroll area; MarcoDatosParticulares places its frame
    // in it, and MostrarDatoFaltante looks for that frame here.
    m_sbDatosParticulares = new QScrollArea(this);
    m_sbDatosParticulares->setObjectName(QStringLiteral("sbDatosParticulares"));
    m_sbDatosParticulares->setWidgetResizable(true);
    m_tabs->addTab(m_sbDatosParticulares, QStringLiteral("Datos particulares"));
    layout->addWidget(m_tabs, 1);

    // The help labels are kept in m_ayudas so that lineasDeAyuda returns their texts in this
    // order.
    for (const QString &ayuda :
         {QStringLiteral(" *  F6 Información de presupuesto de unidades por artículo."),
          QStringLiteral(" *  F9 Existencia del artículo."),
          QStringLiteral(" *  F2 Modificar el último costo del artículo.")}) {
        auto *label = new QLabel(ayuda, this);
        m_ayudas << label;
        layout->addWidget(label);
    }
    resize(980, 680);
}

TfmRequisiciones::~TfmRequisiciones() = default;

// Adds one tool bar action whose icon is chosen by its caption, uses the hint as both tool tip and
// status tip, and registers the action under nombre. The handler is a member pointer called on
// this window when the action triggers. Registering the same name twice replaces the map entry but
// leaves both actions on the bar.
QAction *TfmRequisiciones::accion(const QString &nombre, const QString &texto, const QString &ayuda,
                                  void (TfmRequisiciones::*manejador)())
{
    QAction *a = m_tbBotonera->addAction(ui::iconoComando(texto, this), texto);
    a->setObjectName(nombre);
    a->setToolTip(ayuda);
    a->setStatusTip(ayuda);
    // The window is the connection's context, so the lambda is disconnected when the window is
    // destroyed.
    connect(a, &QAction::triggered, this, [this, manejador] { (this->*manejador)(); });
    m_botones.insert(nombre, a);
    return a;
}

// Returns a null pointer for a name that was never registered, unlike the operator[] lookups in
// Refrescar.
QAction *TfmRequisiciones::boton(const QString &nombre) const
{
    return m_botones.value(nombre);
}

QStringList TfmRequisiciones::lineasDeAyuda() const
{
    QStringList out;
    for (QLabel *l : m_ayudas)
        out << l->text();
    return out;
}

QWidget *TfmRequisiciones::construirGeneral()
{
    auto *pagina = new QWidget(this);
    auto *layout = new QVBoxLayout(pagina);

    auto *cabecera = new QGridLayout;
    m_dblcDepartamento = new QComboBox(pagina);
    m_dblcDepartamento->setObjectName(QStringLiteral("dblcDepartamento"));
    m_lblEstado = new QLabel(pagina);
    m_lblEstado->setObjectName(QStringLiteral("lblEstado"));
    m_dbFolio = new QLineEdit(pagina);
    m_dbFolio->setObjectName(QStringLiteral("dbFolio"));
    m_dbFolio->setReadOnly(true);
    m_dblcdFolio = new QComboBox(pagina);
    m_dblcdFolio->setObjectName(QStringLiteral("dblcdFolio"));
    m_dbFecha = new QDateEdit(pagina);
    m_dbFecha->setObjectName(QStringLiteral("dbFecha"));
    m_dbFecha->setDisplayFormat(formats::kDateFormat);
    m_dbFecha->setCalendarPopup(true);
    // The filter catches focus entering the date, where dbFechaEnter decides whether the date may
    // be edited.
    m_dbFecha->installEventFilter(this);
    m_dblcRequisitante = new QComboBox(pagina);
    m_dblcRequisitante->setObjectName(QStringLiteral("dblcRequisitante"));
    m_dbDescripcion = new QPlainTextEdit(pagina);
    m_dbDescripcion->setObjectName(QStringLiteral("dbDescripcion"));
    m_dbDescripcion->setMaximumHeight(60);
    limitarCaracteres(m_dbDescripcion, 200); // QZRQ_DOCTOS_RQ.DESCRIPCION
    m_lblNotificado = new QLabel(pagina);
    m_btnEnviarNotificacion = new QPushButton(QStringLiteral("Enviar notificación"), pagina);

    cabecera->addWidget(new QLabel(QStringLiteral("Depto. solicitante:"), pagina), 0, 0);
    cabecera->addWidget(m_dblcDepartamento, 0, 1);
    cabecera->addWidget(new QLabel(QStringLiteral("Requisición"), pagina), 0, 2);
    cabecera->addWidget(m_lblEstado, 0, 3);
    cabecera->addWidget(new QLabel(QStringLiteral("Folio"), pagina), 1, 2);
    // The saved folio and the series choice of a new requisition share one cell that keeps
    // its size whichever shows (or neither), so the header does not move between the two
    // states; the status label likewise keeps room for its longest text.
    for (QWidget *w : std::initializer_list<QWidget *>{m_dbFolio, m_dblcdFolio}) {
        QSizePolicy politica = w->sizePolicy();
        politica.setRetainSizeWhenHidden(true);
        w->setSizePolicy(politica);
        cabecera->addWidget(w, 1, 3);
    }
    m_lblEstado->setMinimumWidth(
        m_lblEstado->fontMetrics().horizontalAdvance(QStringLiteral("Cancelada")) + 8);
    cabecera->addWidget(new QLabel(QStringLiteral("Fecha"), pagina), 2, 2);
    cabecera->addWidget(m_dbFecha, 2, 3);
    cabecera->addWidget(new QLabel(QStringLiteral("Requisitante:"), pagina), 1, 0);
    cabecera->addWidget(m_dblcRequisitante, 1, 1);
    cabecera->addWidget(new QLabel(QStringLiteral("Descripción:"), pagina), 2, 0);
    cabecera->addWidget(m_dbDescripcion, 2, 1);
    cabecera->addWidget(new QLabel(QStringLiteral("Notificación:"), pagina), 3, 0);
    cabecera->addWidget(m_lblNotificado, 3, 1);
    cabecera->addWidget(m_btnEnviarNotificacion, 3, 3);
    layout->addLayout(cabecera);

    auto *grupos = new QHBoxLayout;
    m_gbNiveles = new QGroupBox(QStringLiteral("Niveles de autorización"), pagina);
    auto *niveles = new QGridLayout(m_gbNiveles);
    m_cbAutorizacion1 = new QCheckBox(QStringLiteral("Autorización 1:"), m_gbNiveles);
    m_cbAutorizacion1->setObjectName(QStringLiteral("cbAutorizacion1"));
    m_cbAutorizacion2 = new QCheckBox(QStringLiteral("Autorización 2:"), m_gbNiveles);
    m_cbAutorizacion2->setObjectName(QStringLiteral("cbAutorizacion2"));
    m_lblAut1 = new QLabel(m_gbNiveles);
    m_lblAut2 = new QLabel(m_gbNiveles);
    // The level-2 date caption is kept as a member, unlike level 1's, because Refrescar hides it
    // together with the level-2 box.
    m_lblFechaAut2 = new QLabel(QStringLiteral("Fecha y hora:"), m_gbNiveles);
    niveles->addWidget(m_cbAutorizacion1, 0, 0);
    niveles->addWidget(new QLabel(QStringLiteral("Fecha y hora:"), m_gbNiveles), 0, 1);
    niveles->addWidget(m_lblAut1, 0, 2);
    niveles->addWidget(m_cbAutorizacion2, 1, 0);
    niveles->addWidget(m_lblFechaAut2, 1, 1);
    niveles->addWidget(m_lblAut2, 1, 2);
    grupos->addWidget(m_gbNiveles);
    // The box does not toggle itself: the press and release rules decide, then the window
    // shows the stored level again.
    connect(m_cbAutorizacion1, &QCheckBox::clicked, this, [this] { cbAutorizacionClick(1); });
    connect(m_cbAutorizacion2, &QCheckBox::clicked, this, [this] { cbAutorizacionClick(2); });

    m_gbPrioridad = new QGroupBox(QStringLiteral("Prioridad y Clasificación"), pagina);
    auto *prioridad = new QFormLayout(m_gbPrioridad);
    m_dblcPrioridad = new QComboBox(m_gbPrioridad);
    m_dblcClasificacion = new QComboBox(m_gbPrioridad);
    m_lblClasificacion = new QLabel(QStringLiteral("Clasificación:"), m_gbPrioridad);
    prioridad->addRow(QStringLiteral("Prioridad:"), m_dblcPrioridad);
    prioridad->addRow(m_lblClasificacion, m_dblcClasificacion);
    grupos->addWidget(m_gbPrioridad);
    m_btnEnviarSolicitud = new QPushButton(QStringLiteral("Enviar solicitud"), pagina);
    // Hidden until Refrescar asks the document whether sending the request applies.
    m_btnEnviarSolicitud->setVisible(false);
    grupos->addWidget(m_btnEnviarSolicitud);
    layout->addLayout(grupos);

    auto *lineas = new QWidget(pagina);
    lineas->setObjectName(QStringLiteral("pnlLineas"));
    m_pnlLineas = new QVBoxLayout(lineas);
    m_pnlLineas->setContentsMargins(0, 0, 0, 0);
    // The fallback line list: setPanelLineas hides it when a grid is given, and llenarLineas fills
    // it only when the document's lines are the SQL-backed kind.
    m_dbgArticulos =
        tabla({QStringLiteral("Clave"), QStringLiteral("Nombre"),
               QStringLiteral("Descripción del artículo"), QStringLiteral("U. med."),
               QStringLiteral("Cantidad"), QStringLiteral("Nombre de prov."),
               QStringLiteral("Fecha\nrequerida"), QStringLiteral("Unidades\nSurtidas"),
               QStringLiteral("Unidades\nCotizadas"), QStringLiteral("Clasificación")},
              lineas);
    m_dbgArticulos->setObjectName(QStringLiteral("dbgArticulos"));
    m_pnlLineas->addWidget(m_dbgArticulos);
    layout->addWidget(lineas, 1);

    connect(m_btnEnviarNotificacion, &QPushButton::clicked, this,
            &TfmRequisiciones::btnEnviarNotificacionClick);
    connect(m_btnEnviarSolicitud, &QPushButton::clicked, this, &TfmRequisiciones::Button3Click);
    // activated fires only on a user's choice, never on the programmatic selection that
    // llenarCombo makes.
    connect(m_dblcRequisitante, &QComboBox::activated, this,
            &TfmRequisiciones::dblcRequisitanteExit);
    connect(m_dblcPrioridad, &QComboBox::activated, this,
            [this](int i) { m_documento.setPrioridad(i); });
    connect(m_dblcClasificacion, &QComboBox::activated, this,
            [this](int i) { m_documento.setClasificacion(i); });
    connect(m_dblcdFolio, &QComboBox::activated, this, [this](int i) { m_documento.setSerie(i); });
    // The department goes to the document by its text rather than its index, and Refrescar selects
    // it again by text.
    connect(m_dblcDepartamento, &QComboBox::textActivated, this,
            [this](const QString &t) { m_documento.setDepartamentoTexto(t); });
    // dateChanged also fires on programmatic changes, which is why Refrescar blocks the edit's
    // signals while setting the date.
    connect(m_dbFecha, &QDateEdit::dateChanged, this,
            [this](const QDate &d) { m_documento.setFecha(d); });
    // textChanged fires on every keystroke and on setPlainText, so Refrescar blocks the signal
    // while it loads the stored text.
    connect(m_dbDescripcion, &QPlainTextEdit::textChanged, this,
            [this] { m_documento.setDescripcion(m_dbDescripcion->toPlainText()); });
    return pagina;
}

QWidget *TfmRequisiciones::construirRelacionados()
{
    auto *pagina = new QWidget(this);
    auto *layout = new QVBoxLayout(pagina);

    auto *cotizaciones =
        new QGroupBox(QStringLiteral("Cotizaciones relacionadas a l documento"), pagina);
    auto *c = new QVBoxLayout(cotizaciones);
    m_dbgCotizaciones =
        tabla({QStringLiteral("Documento"), QStringLiteral("Folio"), QStringLiteral("Fecha")},
              cotizaciones);
    c->addWidget(m_dbgCotizaciones);
    auto *conversion = new QHBoxLayout;
    m_btnConvertACot =
        new QPushButton(QStringLiteral("Elaborar solicitud de cotización"), cotizaciones);
    m_cbCotizarParcial = new QCheckBox(QStringLiteral("Cotizar en forma parcial"), cotizaciones);
    conversion->addWidget(m_btnConvertACot);
    conversion->addWidget(m_cbCotizarParcial);
    conversion->addStretch();
    c->addLayout(conversion);
    layout->addWidget(cotizaciones);
    connect(m_btnConvertACot, &QPushButton::clicked, this, &TfmRequisiciones::btnConvertACotClick);

    auto *documentos =
        new QGroupBox(QStringLiteral("Documentos relacionados a la requisición"), pagina);
    auto *d = new QVBoxLayout(documentos);
    m_dbgDocumentos = tabla({QStringLiteral("Documento"), QStringLiteral("Folio"),
                             QStringLiteral("Fecha"), QStringLiteral("Cancelado")},
                            documentos);
    d->addWidget(m_dbgDocumentos);
    auto *botones = new QHBoxLayout;
    using Manejador = void (TfmRequisiciones::*)();
    // Object names and handlers of the inventory buttons, matched by index to the captions and
    // hints below; the loop takes three entries from each list.
    const std::pair<const char *, Manejador> botonesInventario[] = {
        {"bnGenerarMovInv", &TfmRequisiciones::bnGenerarMovInvClick},
        {"Button1", &TfmRequisiciones::Button1Click},
        {"Button2", &TfmRequisiciones::Button2Click}};
    const QStringList textos{QStringLiteral("Generar Movimiento de Inventarios"),
                             QStringLiteral("Cancelar"), QStringLiteral("Imprimir")};
    // The captions repeat the tool bar's own: the hints say these act on the list's row.
    const QStringList ayudas{QString(),
                             QStringLiteral("Cancelar en Corvanta el documento relacionado "
                                            "seleccionado"),
                             QStringLiteral("Imprimir el documento relacionado seleccionado")};
    for (int i = 0; i < 3; ++i) {
        auto *b = new QPushButton(textos[i], documentos);
        b->setObjectName(QString::fromLatin1(botonesInventario[i].first));
        b->setToolTip(ayudas[i]);
        // Enabled once the module window gives the window its inventory documents.
        b->setEnabled(false);
        connect(b, &QPushButton::clicked, this, botonesInventario[i].second);
        m_botonesInventario << b;
        botones->addWidget(b);
    }
    // Neither radio button is checked here; Refrescar checks exactly one of them from the
    // document's generarTraspaso.
    m_rbTraspaso = new QRadioButton(QStringLiteral("Generar traspaso (Salida)"), documentos);
    m_rbSalida = new QRadioButton(QStringLiteral("Generar salida"), documentos);
    botones->addWidget(m_rbTraspaso);
    botones->addWidget(m_rbSalida);
    botones->addStretch();
    d->addLayout(botones);
    layout->addWidget(documentos);
    return pagina;
}

QWidget *TfmRequisiciones::construirNotificaciones()
{
    auto *pagina = new QWidget(this);
    auto *layout = new QVBoxLayout(pagina);
    m_dbgNotificaciones = tabla({QStringLiteral("Notificó"), QStringLiteral("Notificaron a"),
                                 QStringLiteral("Departamento"), QStringLiteral("Correo"),
                                 QStringLiteral("Con copia para"), QStringLiteral("Notificación")},
                                pagina);
    layout->addWidget(m_dbgNotificaciones);
    layout->addWidget(
        new QLabel(QStringLiteral("Con doble clic se puede ver el mensaje enviado."), pagina));
    // Only the row index is passed; the document maps it to its own notification, which works
    // because llenarTabla fills rows in the document's order and the table has no sorting.
    connect(m_dbgNotificaciones, &QTableWidget::cellDoubleClicked, this,
            [this](int fila, int) { dbgNotificacionesDblClick(fila); });
    return pagina;
}

// A null grid keeps the fallback table. Otherwise the table is hidden, not removed, and the grid
// is moved into the lines panel and added after it, where it takes the panel's space.
void TfmRequisiciones::setPanelLineas(QWidget *grid)
{
    if (!grid)
        return;
    m_dbgArticulos->hide();
    grid->setParent(m_pnlLineas->parentWidget());
    m_pnlLineas->addWidget(grid);
}

// ---------------------------------------------------------------- showing the document

void TfmRequisiciones::llenarCombo(QComboBox *combo, const std::vector<Row> &filas,
                                   const QString &columna, int actual)
{
    // Blocked so that clearing, refilling and selecting emit nothing; an actual of -1 leaves no
    // item selected.
    const QSignalBlocker bloqueo(combo);
    combo->clear();
    for (const Row &fila : filas)
        combo->addItem(fila[columna].asString());
    combo->setCurrentIndex(actual);
}

void TfmRequisiciones::llenarLineas()
{
    // Only the SQL-backed lines expose rows for the fallback table; with any other lines object,
    // the table is left as it is.
    auto *propias = dynamic_cast<LineasRequisicionSql *>(&m_documento.lineas());
    if (!propias)
        return;
    llenarTabla(m_dbgArticulos, propias->Filas(),
                {QStringLiteral("CLAVE_ARTICULO"), QStringLiteral("NOMBRE_ARTICULO"),
                 QStringLiteral("DESCRIPCION_ARTICULO"), QStringLiteral("UNIDAD_COMPRA"),
                 QStringLiteral("CANTIDAD"), QStringLiteral("NOMBRE_PROVEEDOR"),
                 QStringLiteral("FECHA_SOLICITADA"), QStringLiteral("CANTIDAD_SURT"),
                 QStringLiteral("CANTIDAD_COT_DEV"), QStringLiteral("CLASIF_DET")});
}

void TfmRequisiciones::llenarRelacionados()
{
    llenarTabla(m_dbgCotizaciones, m_documento.CotizacionesRelacionadas(),
                {QStringLiteral("DOCUMENTO"), QStringLiteral("FOLIO"), QStringLiteral("FECHA")});
    // The first column's title comes from the document and replaces the "Documento" header set in
    // construirRelacionados.
    m_dbgCotizaciones->setHorizontalHeaderItem(
        0, new QTableWidgetItem(m_documento.TituloCotizaciones()));
    // Filled by hand rather than with llenarTabla: dates show with a short month name, every other
    // value is trimmed, and nulls show as empty.
    const std::vector<Row> &documentos = m_documento.DocumentosRelacionados();
    const QStringList columnas{QStringLiteral("DOCUMENTO"), QStringLiteral("FOLIO"),
                               QStringLiteral("FECHA"), QStringLiteral("CANCELADO")};
    m_dbgDocumentos->setRowCount(int(documentos.size()));
    for (int r = 0; r < int(documentos.size()); ++r)
        for (int c = 0; c < columnas.size(); ++c) {
            const Value v = documentos[size_t(r)][columnas.at(c)];
            QString texto;
            if (columnas.at(c) == QLatin1String("FECHA"))
                texto = v.isNull() ? QString() : formats::dateShortMonth(v.asDate());
            else
                texto = v.isNull() ? QString() : v.asString().trimmed();
            m_dbgDocumentos->setItem(r, c, new QTableWidgetItem(texto));
        }
}

void TfmRequisiciones::llenarNotificaciones()
{
    llenarTabla(m_dbgNotificaciones, m_documento.Notificaciones(),
                {QStringLiteral("USUARIO"), QStringLiteral("NOTIFICADO"),
                 QStringLiteral("DEPARTAMENTO"), QStringLiteral("CORREO_ELECTRONICO"),
                 QStringLiteral("CC"), QStringLiteral("NOTIFICACION")});
}

void TfmRequisiciones::Refrescar()
{
    Requisicion &d = m_documento;
    using B = Requisicion::Boton;
    // Each name used here must have been registered by the constructor's accion calls; operator[]
    // would otherwise insert a null entry and dereference it.
    m_botones[QStringLiteral("tbGuardar")]->setEnabled(d.habilitado(B::Guardar));
    m_botones[QStringLiteral("ToolButton1")]->setEnabled(d.habilitado(B::ToolButton1));
    m_botones[QStringLiteral("tbCancelarMods")]->setEnabled(d.habilitado(B::CancelarMods));
    m_botones[QStringLiteral("tbActualizar")]->setEnabled(d.habilitado(B::Actualizar));
    m_botones[QStringLiteral("tbCerrar")]->setEnabled(d.habilitado(B::Cerrar));
    // The conversion controls need both the document's button state and a conversion that the
    // module window has set.
    m_btnConvertACot->setEnabled(d.habilitado(B::Convertir) && d.conversionDisponible());
    m_cbCotizarParcial->setEnabled(d.habilitado(B::CotizarParcial) && d.conversionDisponible());
    m_btnEnviarNotificacion->setEnabled(d.notificacionesDisponibles());
    m_btnEnviarSolicitud->setVisible(d.enviarSolicitudVisible());

    m_lblEstado->setText(d.lblEstado());
    m_dbFolio->setText(d.Folio());
    m_dbFolio->setVisible(d.folioVisible());
    llenarCombo(m_dblcdFolio, d.Series(), QStringLiteral("SERIE"), d.serieActual());
    m_dblcdFolio->setVisible(d.serieVisible());

    // Read-only overrides each field's own rule: a field is editable only when the document is not
    // read-only and the field's own check allows it.
    const bool editable = !d.soloLectura();
    llenarCombo(m_dblcRequisitante, d.Requisitantes(), QStringLiteral("NOMBRE"),
                d.requisitanteActual());
    m_dblcRequisitante->setEnabled(editable && d.requisitanteHabilitado());
    // Filled with no selection, then selected by the document's text; findText gives -1 when the
    // text is not in the list, which leaves nothing selected.
    llenarCombo(m_dblcDepartamento, d.Departamentos(), QStringLiteral("NOMBRE"), -1);
    {
        const QSignalBlocker bloqueo(m_dblcDepartamento);
        m_dblcDepartamento->setCurrentIndex(m_dblcDepartamento->findText(d.departamentoTexto()));
    }
    m_dblcDepartamento->setEnabled(editable && d.departamentoEditable());
    llenarCombo(m_dblcPrioridad, d.Prioridades(), QStringLiteral("NOMBRE"), d.prioridadActual());
    llenarCombo(m_dblcClasificacion, d.Clasificaciones(), QStringLiteral("NOMBRE"),
                d.clasificacionActual());
    m_dblcPrioridad->setEnabled(editable);
    m_dblcClasificacion->setEnabled(editable);
    {
        const QSignalBlocker bloqueo(m_dbFecha);
        m_dbFecha->setDate(d.campo(QStringLiteral("FECHA")).asDate());
    }
    m_dbFecha->setReadOnly(!editable || !d.fechaEditable());
    {
        const QSignalBlocker bloqueo(m_dbDescripcion);
        m_dbDescripcion->setPlainText(d.campo(QStringLiteral("DESCRIPCION")).asString());
    }
    m_dbDescripcion->setReadOnly(!editable);
    m_lblNotificado->setText(d.campo(QStringLiteral("NOTIFICADO")).asString());

    m_gbNiveles->setVisible(d.nivelesVisibles());
    m_cbAutorizacion2->setVisible(d.nivel2Visible());
    m_lblAut2->setVisible(d.nivel2Visible());
    m_lblFechaAut2->setVisible(d.nivel2Visible());
    // Setting the checks here puts back the stored level after a click has toggled a box.
    m_cbAutorizacion1->setChecked(d.Nivel(1));
    m_cbAutorizacion2->setChecked(d.Nivel(2));
    m_cbAutorizacion1->setEnabled(d.nivelHabilitado(1));
    m_cbAutorizacion2->setEnabled(d.nivelHabilitado(2));
    // Each label joins the authorization's date and time, empty when null, to a description,
    // separated by two spaces.
    m_lblAut1->setText(fechaHora(d.campo(QStringLiteral("FECHA_AUT1"))) + QStringLiteral("  ") +
                       d.campo(QStringLiteral("DESCRIP_SOLICITADO")).asString());
    m_lblAut2->setText(fechaHora(d.campo(QStringLiteral("FECHA_AUT2"))) + QStringLiteral("  ") +
                       d.campo(QStringLiteral("DESCRIP_AUTORIZADO")).asString());

    m_rbTraspaso->setChecked(d.generarTraspaso());
    m_rbSalida->setChecked(!d.generarTraspaso());
    // The buttons stay disabled until setInventario gives the window its inventory documents.
    for (QPushButton *b : m_botonesInventario)
        b->setEnabled(m_inventario != nullptr);

    llenarLineas();
    llenarRelacionados();
    llenarNotificaciones();
}

// ---------------------------------------------------------------- handlers

void TfmRequisiciones::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, such as restoring a minimized window; only
    // shows the program makes, such as exec(), reload the document.
    if (!event->spontaneous())
        FormShow();
}

void TfmRequisiciones::FormShow()
{
    // Each open starts on the General tab with partial quoting unchecked; the blocker keeps the
    // reset from emitting a toggled signal.
    m_tabs->setCurrentIndex(0);
    {
        const QSignalBlocker bloqueo(m_cbCotizarParcial);
        m_cbCotizarParcial->setChecked(false);
    }
    // A server error while loading is reported, and Refrescar still runs to show whatever state
    // the document holds.
    try {
        m_documento.FormShow();
    } catch (const DbError &e) {
        dialogs().error(mensajeServidor(e));
    }
    Refrescar();
}

// Saves the requisition. While a save is refused and the document offers a series question, asks
// that question; a "no", or a failed choice of the offered series, returns false at once. Example:
// the first save is refused with a question, the user answers yes, the series is chosen and the
// second save succeeds, so the result is true. A refusal with no question ends the loop and
// returns false.
bool GuardarRequisicionPreguntando(Requisicion &documento)
{
    bool guardada = documento.GuardarRequisicion();
    // Asked only after the refused save, with nothing of it held while the user reads.
    while (!guardada && !documento.PreguntaSerieOfrecida().isEmpty()) {
        if (!dialogs().question(documento.PreguntaSerieOfrecida()) ||
            !documento.ElegirSerieOfrecida())
            return false;
        guardada = documento.GuardarRequisicion();
    }
    return guardada;
}

void TfmRequisiciones::tbGuardarClick()
{
    // After a failed save the window stays open and, when a custom field is missing, shows that
    // field.
    if (!GuardarRequisicionPreguntando(m_documento)) {
        MostrarDatoFaltante();
        return;
    }
    // Closing goes through closeEvent, where the document can still refuse it.
    close();
}

void TfmRequisiciones::ToolButton1Click()
{
    // Saving without closing reloads the saved requisition, so the window shows its stored state.
    if (GuardarRequisicionPreguntando(m_documento))
        m_documento.CargarRequisicion();
    else
        MostrarDatoFaltante();
    Refrescar();
}

void TfmRequisiciones::MostrarDatoFaltante()
{
    // An empty name means the failure was not a missing custom field, so neither the tab nor any
    // field is shown.
    const QString campo = m_documento.DatoParticularFaltante();
    if (campo.isEmpty())
        return;
    m_tabs->setCurrentWidget(m_sbDatosParticulares);
    // If the scroll area holds anything other than the dynamic frame, only the tab is switched.
    if (auto *frame = qobject_cast<TfrDinamico *>(m_sbDatosParticulares->widget()))
        frame->MostrarCampo(campo);
}

void TfmRequisiciones::tbCancelarModsClick()
{
    // The close still passes through closeEvent, so FormCloseQuery can keep the window open after
    // the cancel.
    m_documento.CancelarCambios();
    close();
}

void TfmRequisiciones::tbActualizarClick()
{
    // Focus moves to the requester only when Actualizar reports success.
    if (m_documento.Actualizar())
        m_dblcRequisitante->setFocus();
    Refrescar();
}

void TfmRequisiciones::tbCerrarClick()
{
    m_documento.CerrarRequisicion();
    Refrescar();
}

void TfmRequisiciones::tbCancelarClick()
{
    m_documento.CancelarRequisicion();
    Refrescar();
}

// Printing needs a successful save first; the callers pass "I" to print and "V" to preview.
void TfmRequisiciones::imprimir(const QString &modo)
{
    if (GuardarRequisicionPreguntando(m_documento))
        m_documento.ImprimirGuardada(modo);
    Refrescar();
}

void TfmRequisiciones::tbImprimirClick()
{
    imprimir(QStringLiteral("I"));
}

void TfmRequisiciones::tbVistaPrelimClick()
{
    imprimir(QStringLiteral("V"));
}

void TfmRequisiciones::tbSalirClick()
{
    close();
}

// nivel is 1 or 2, as the two check box connections pass it.
void TfmRequisiciones::cbAutorizacionClick(int nivel)
{
    m_documento.ClicNivel(nivel);
    Refrescar();
}

void TfmRequisiciones::Button3Click()
{
    m_documento.EnviarSolicitud();
    Refrescar();
}

void TfmRequisiciones::btnEnviarNotificacionClick()
{
    m_documento.EnviarNotificacion();
    Refrescar();
}

void TfmRequisiciones::btnConvertACotClick()
{
    // The document decides whether the window closes after converting; Refrescar runs first either
    // way.
    const bool cerrar = m_documento.ConvertirACotizacion(m_cbCotizarParcial->isChecked());
    Refrescar();
    if (cerrar)
        close();
}

void TfmRequisiciones::dblcRequisitanteExit(int indice)
{
    m_documento.SalirRequisitante(indice);
    Refrescar();
}

void TfmRequisiciones::dbFechaEnter()
{
    // A read-only document leaves the edit as Refrescar set it.
    if (m_documento.soloLectura())
        return;
    // When the document refuses date entry, the edit is made read-only and focus moves to the
    // requester, so the user is not left in the date.
    if (!m_documento.EntrarFecha()) {
        m_dbFecha->setReadOnly(true);
        m_dblcRequisitante->setFocus();
    } else {
        m_dbFecha->setReadOnly(false);
    }
}

void TfmRequisiciones::dbgNotificacionesDblClick(int fila)
{
    m_documento.VerNotificacion(fila);
}

// Takes a snapshot of the window for the inventory operations: the transaction, the id, the
// status, and the levels and transfer choice read from the widgets as the last Refrescar set them.
// It adds callbacks that save (with the series question and the missing-field display) and reload.
// The callbacks capture this, so they must not run after the window is deleted.
DocumentoInventario TfmRequisiciones::documentoInventario()
{
    DocumentoInventario d;
    d.trTrans = &m_documento.trTrans();
    d.requisicion = true;
    d.DoctoRqId = m_documento.DoctoRqId;
    d.Estatus = m_documento.Estatus();
    d.Nivel1 = m_cbAutorizacion1->isChecked();
    d.Nivel2 = m_cbAutorizacion2->isChecked();
    d.Traspaso = m_rbTraspaso->isChecked();
    d.Guardar = [this] {
        if (GuardarRequisicionPreguntando(m_documento))
            return true;
        MostrarDatoFaltante();
        return false;
    };
    d.Recargar = [this] {
        try {
            // A reload error is reported, and the window is still redrawn from whatever state the
            // document holds.
            m_documento.CargarRequisicion();
        } catch (const DbError &e) {
            dialogs().error(mensajeServidor(e));
        }
        Refrescar();
    };
    return d;
}

void TfmRequisiciones::bnGenerarMovInvClick()
{
    if (!m_inventario)
        return;
    // The inventory documents decide whether the window closes; the redraw comes first either way.
    const bool cerrar = m_inventario->PrepararMovimientoInventario(documentoInventario());
    Refrescar();
    if (cerrar)
        close();
}

// Returns the selected related-document row, or null after showing aviso when no row is selected
// or the row lies beyond the document's list. The pointer points into the vector the document
// returns and is valid only while that vector is unchanged.
const Row *TfmRequisiciones::documentoRelacionado(const QString &aviso)
{
    const int fila = m_dbgDocumentos->currentRow();
    const auto &filas = m_documento.DocumentosRelacionados();
    if (fila < 0 || fila >= int(filas.size())) {
        dialogs().information(aviso);
        return nullptr;
    }
    return &filas[size_t(fila)];
}

void TfmRequisiciones::Button1Click()
{
    if (!m_inventario)
        return;
    const Row *fila = documentoRelacionado(QStringLiteral(
        "Seleccione en la lista de documentos relacionados el documento que desea cancelar."));
    // A row whose host document no longer exists has nothing to cancel.
    if (!fila || (*fila)[QStringLiteral("DOCUMENTO")].asString().trimmed().isEmpty())
        return;
    // Refrescar then shows the state that the cancellation left.
    m_inventario->Cancelar(documentoInventario(),
                           (*fila)[QStringLiteral("DOCUMENTO")].asString().trimmed(),
                           (*fila)[QStringLiteral("FOLIO")].asString().trimmed());
    Refrescar();
}

void TfmRequisiciones::Button2Click()
{
    if (!m_inventario)
        return;
    const Row *fila = documentoRelacionado(QStringLiteral(
        "Seleccione en la lista de documentos relacionados el documento que desea imprimir."));
    if (!fila)
        return;
    m_inventario->Imprimir(documentoInventario(),
                           (*fila)[QStringLiteral("DOCUMENTO")].asString().trimmed(),
                           (*fila)[QStringLiteral("FOLIO")].asString().trimmed());
}

bool TfmRequisiciones::eventFilter(QObject *watched, QEvent *event)
{
    // Only focus entering the date edit is handled, and the event is still passed on, so the edit
    // receives focus as usual.
    if (watched == m_dbFecha && event->type() == QEvent::FocusIn)
        dbFechaEnter();
    return QDialog::eventFilter(watched, event);
}

void TfmRequisiciones::closeEvent(QCloseEvent *event)
{
    // When the document refuses, the ignored event leaves the dialog open and FormClose does not
    // run.
    if (!m_documento.FormCloseQuery()) {
        event->ignore();
        return;
    }
    m_documento.FormClose();
    event->accept();
    // Ends a modal run without passing through reject() again.
    QDialog::done(QDialog::Rejected);
}

void TfmRequisiciones::reject()
{
    // Escape and the window's close box take the same way as "Salir".
    close();
}

// ---------------------------------------------------------------- opening from the list

bool AbrirRequisicion(TfmRequisiciones &ventana, int doctoRqId)
{
    // When the check refuses, the window is left untouched and false is returned.
    if (!Requisicion::PermitirAbrir(Form1()))
        return false;
    // Set before exec() so that the id is in place when the show handler calls the document's
    // FormShow.
    ventana.documento().DoctoRqId = doctoRqId;
    // exec() blocks until the dialog ends; true means the window was opened, not that anything was
    // saved.
    ventana.exec();
    return true;
}

bool NuevaRequisicion(TfmRequisiciones &ventana)
{
    if (!Requisicion::PermitirNueva(Form1()))
        return false;
    // An id of 0 takes the same show path as a new requisition.
    ventana.documento().DoctoRqId = 0;
    ventana.exec();
    return true;
}

} // namespace rq
