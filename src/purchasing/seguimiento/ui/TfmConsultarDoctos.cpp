/*
 * A dialog that follows requisition lines to their requests for quotation and purchase orders, in
 * three stacked lists. Consultar reads the requisition lines under the chosen filter. Moving to
 * another requisition row reloads the request list for it, and moving to another request row
 * reloads the order list, so each lower list follows the current row above. All reads use one
 * read-only transaction: a real show starts it fresh, and a real hide or Salir rolls it back. Each
 * list keeps its rows in a vector whose indexes match the grid's rows.
 */
#include "purchasing/seguimiento/ui/TfmConsultarDoctos.h"

#include "common/errores/MensajeError.h"
#include "common/modulo/Modulo.h"
#include "common/ui/AnchoColumnas.h"
#include "db/DbError.h"
#include "db/Formats.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTableWidget>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>

namespace rq::seguimiento {
namespace {

// A column of a list: its title and field; a mark column has no field. A text column is
// `caracteres` average characters wide; the others as wide as their widest value.
struct ColumnaConsulta
{
    const char *titulo;
    const char *campo;
    int decimales; // -1 text or date
    // Width in average characters; 0 lets ajustarColumna size the column by the kind of field it
    // holds.
    int caracteres = 0;
};

// Three mark columns come first, in the order MarcasFila returns them; column 3, Folio, is the
// first data column.
const std::vector<ColumnaConsulta> kColumnasConsultaReq = {
    {"", nullptr, -1},
    {"", nullptr, -1},
    {"", nullptr, -1},
    {"Folio", "FOLIO", -1},
    {"Clave", "CLAVE_ARTICULO", -1, 12},
    {"Nombre", "NOM_ARTICULO", -1, 28},
    {"Descripción", "DESCRIPCION_ARTICULO", -1, 28},
    {"U. med.", "UNIDAD_COMPRA", -1, 7},
    {"Cantidad", "CANTIDAD", 2},
    {"Cantidad\nordenada", "TOTAL_UNIDADES", 2},
    {"Cantidad\nrecibida", "TOTAL_UNIDADES_REC", 2},
    {"Proveedor", "NOM_PROVEEDOR", -1, 24},
    {"Fecha\nrequerida", "FECHA_SOLICITADA", -1},
};
// Four mark columns, one per mark of a request line.
const std::vector<ColumnaConsulta> kColumnasConsultaCot = {
    {"", nullptr, -1},
    {"", nullptr, -1},
    {"", nullptr, -1},
    {"", nullptr, -1},
    {"Proveedor", "NOM_PROVEEDOR", -1, 24},
    {"Clave", "CLAVE_ARTICULO", -1, 12},
    {"Nombre", "NOM_ARTICULO", -1, 24},
    {"Descripción", "DESCRIPCION_ARTICULO", -1, 24},
    {"U. med.", "UNIDAD_COMPRA", -1, 7},
    {"Cantidad", "CANTIDAD", 2},
    {"Precio\nunit.", "PRECIO_UNITARIO", 2},
    {"Descto.", "PCTJE_DSCTO", 2, 6},
    {"Importe", "PRECIO_TOTAL_NETO", 2},
    {"Fecha\nrequerida", "FECHA_SOLICITADA", -1},
    {"Fecha\nde entrega", "FECHA_ENTREGA", -1},
};
// One mark column, for receipts.
const std::vector<ColumnaConsulta> kColumnasConsultaOrd = {
    {"", nullptr, -1},
    {"Folio", "FOLIO", -1},
    {"Clave", "CLAVE_ARTICULO", -1, 12},
    {"Nombre", "NOM_ARTICULO", -1, 28},
    {"U. med.", "UNIDAD_COMPRA", -1, 7},
    {"Cantidad", "CANTIDAD", 2},
    {"Precio unit.", "PRECIO_UNITARIO", 2},
    {"Importe", "PRECIO_TOTAL_NETO", 2},
    {"Cantidad recibida", "TOTAL_UNIDADES_REC", 2},
};

// Ninguna, and any value not listed, paint white, the same as the grid's empty background.
QColor colorMarca(Marca marca)
{
    switch (marca) {
    case Marca::Verde:
        return QColor(Qt::darkGreen);
    case Marca::Lima:
        return QColor(0, 255, 0);
    case Marca::Azulado:
        return QColor(0, 128, 128);
    case Marca::Amarillo:
        return QColor(Qt::yellow);
    case Marca::Rojo:
        return QColor(Qt::red);
    case Marca::Ninguna:
        break;
    }
    return QColor(Qt::white);
}

// Builds a read-only, single-row-selection grid. Mark columns are a fixed 14 pixels wide; columns
// with `caracteres` are sized as text of that many characters; the rest are sized by the kind of
// content ui::contenidoDeCampo gives for the field name.
QTableWidget *nuevaRejillaConsulta(const std::vector<ColumnaConsulta> &columnas, QWidget *padre,
                                   const char *nombre)
{
    auto *grid = new QTableWidget(0, int(columnas.size()), padre);
    grid->setObjectName(QString::fromLatin1(nombre));
    QStringList titulos;
    for (const ColumnaConsulta &c : columnas)
        titulos << QString::fromUtf8(c.titulo);
    grid->setHorizontalHeaderLabels(titulos);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    // Rows as tall as the text needs: the three lists share the window's height.
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 8);
    for (int i = 0; i < int(columnas.size()); ++i) {
        const ColumnaConsulta &c = columnas[size_t(i)];
        if (!c.campo) {
            grid->setColumnWidth(i, 14);
            continue;
        }
        const QString campo = QString::fromLatin1(c.campo);
        ui::ajustarColumna(grid, i,
                           c.caracteres > 0 ? ui::Contenido::Texto : ui::contenidoDeCampo(campo),
                           c.caracteres);
    }
    return grid;
}

// A null gives an empty cell. Dates are formatted as dates whatever `decimales` says. Columns with
// decimales 0 or more are formatted as numbers, and everything else as trimmed text.
QString textoCelda(const Value &v, int decimales)
{
    if (v.isNull())
        return {};
    if (std::holds_alternative<QDate>(v.data()))
        return formats::date(v.asDate());
    if (decimales >= 0)
        return formats::number(v.asDecimal(), decimales);
    return v.asString().trimmed();
}

void llenarRejillaConsulta(QTableWidget *grid, const std::vector<ColumnaConsulta> &columnas,
                           const std::vector<Row> &filas, Lista lista)
{
    // Signals stay blocked while the rows are rebuilt, so clearing and setCurrentCell emit no
    // currentCellChanged. Each caller reloads the lists below by itself.
    const QSignalBlocker bloqueo(grid);
    grid->clearContents();
    grid->setRowCount(int(filas.size()));
    for (int f = 0; f < int(filas.size()); ++f) {
        const Row &fila = filas[size_t(f)];
        const std::vector<Marca> marcas = MarcasFila(lista, fila);
        // Counts the mark columns met so far in the row. A mark column beyond the marks MarcasFila
        // returned is painted white.
        size_t marca = 0;
        for (int c = 0; c < int(columnas.size()); ++c) {
            auto *item = new QTableWidgetItem;
            const ColumnaConsulta &col = columnas[size_t(c)];
            if (!col.campo) {
                item->setBackground(
                    colorMarca(marca < marcas.size() ? marcas[marca] : Marca::Ninguna));
                ++marca;
            } else {
                item->setText(textoCelda(fila[QString::fromLatin1(col.campo)], col.decimales));
                // Numeric columns are right-aligned; dates and texts keep the default alignment.
                if (col.decimales >= 0)
                    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            }
            grid->setItem(f, c, item);
        }
    }
    // The cursor goes to the first row, or to none when the list is empty. Column 3 is Folio in
    // the requisition list, a mark column in the request list and Nombre in the order list.
    grid->setCurrentCell(filas.empty() ? -1 : 0, filas.empty() ? -1 : 3);
}

// Clears the combo, then adds each row's trimmed text with its id as item data, which
// btnConsultarClick reads back through currentData. Because the rows are fetched before this runs,
// a failed read leaves the combo as it was.
void llenarCombo(QComboBox *combo, const std::vector<Row> &filas, const char *id, const char *texto)
{
    combo->clear();
    for (const Row &f : filas)
        combo->addItem(f[QString::fromLatin1(texto)].asString().trimmed(),
                       f[QString::fromLatin1(id)].asInt());
}

} // namespace

// The read-committed, read-only transaction on the module's database is only built here; FormShow
// starts it.
TfmConsultarDoctos::TfmConsultarDoctos(Modulo &modulo, QWidget *parent)
    : QDialog(parent)
    , m_modulo(modulo)
    , m_trConsulta(modulo.IBDatabase1, Transaction::Mode::ReadCommittedReadOnly)
{
    setWindowTitle(QStringLiteral("Documentos"));
    auto *layout = new QVBoxLayout(this);

    auto *grupo = new QGroupBox(QStringLiteral("Grupo de documentos"), this);
    auto *g = new QGridLayout(grupo);
    m_rbTodos = new QRadioButton(QStringLiteral("Todos"), grupo);
    m_rbAgrupados = new QRadioButton(QStringLiteral("Documentos agrupados por:"), grupo);
    m_rbUnDocumento = new QRadioButton(QStringLiteral("Un documento de requisición:"), grupo);
    // The group makes the three radio buttons exclusive.
    auto *radios = new QButtonGroup(grupo);
    radios->addButton(m_rbTodos);
    radios->addButton(m_rbAgrupados);
    radios->addButton(m_rbUnDocumento);
    m_chkRequisitante = new QCheckBox(QStringLiteral("Requisitante:"), grupo);
    m_chkDepartamento = new QCheckBox(QStringLiteral("Departamento:"), grupo);
    m_cbRequisitante = new QComboBox(grupo);
    m_cbDepartamento = new QComboBox(grupo);
    m_cbRequisicion = new QComboBox(grupo);
    m_cbEstatus = new QComboBox(grupo);
    m_cbEstatus->addItem(QStringLiteral("Normales"), QStringLiteral("N"));
    m_cbEstatus->addItem(QStringLiteral("Cerradas"), QStringLiteral("A"));
    m_cbEstatus->addItem(QStringLiteral("Canceladas"), QStringLiteral("C"));
    m_cbEstatus->addItem(QStringLiteral("Todas las requisiciones"), QStringLiteral("%"));
    auto *consultar = new QPushButton(QStringLiteral("Consultar"), grupo);
    // Two rows, so that the lists below keep the window's height.
    g->addWidget(m_rbTodos, 0, 0);
    g->addWidget(m_rbAgrupados, 0, 1);
    g->addWidget(m_chkRequisitante, 0, 2);
    g->addWidget(m_cbRequisitante, 0, 3);
    g->addWidget(m_chkDepartamento, 0, 4);
    g->addWidget(m_cbDepartamento, 0, 5);
    g->addWidget(m_rbUnDocumento, 1, 0);
    g->addWidget(m_cbRequisicion, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Estatus:"), grupo), 1, 2);
    g->addWidget(m_cbEstatus, 1, 3);
    g->addWidget(consultar, 1, 5, Qt::AlignRight);
    g->setColumnStretch(3, 1);
    g->setColumnStretch(5, 1);
    auto *salir = new QPushButton(QStringLiteral("Salir"), this);
    // With auto-default off on both buttons, Enter in the dialog presses neither Consultar nor
    // Salir.
    salir->setAutoDefault(false);
    consultar->setAutoDefault(false);
    auto *arriba = new QHBoxLayout;
    arriba->addWidget(grupo, 1);
    arriba->addWidget(salir, 0, Qt::AlignBottom);
    layout->addLayout(arriba);

    auto *documentos = new QGroupBox(QStringLiteral("Documento(s)"), this);
    auto *d = new QVBoxLayout(documentos);
    m_gridReq = nuevaRejillaConsulta(kColumnasConsultaReq, documentos, "gridRequisicion");
    m_gridCot = nuevaRejillaConsulta(kColumnasConsultaCot, documentos, "gridCotizacion");
    m_gridOrd = nuevaRejillaConsulta(kColumnasConsultaOrd, documentos, "gridOrden");
    // Stretch factors of 3:2:2 give the requisition list three sevenths of the lists' height.
    d->addWidget(m_gridReq, 3);
    d->addWidget(m_gridCot, 2);
    d->addWidget(m_gridOrd, 2);
    layout->addWidget(documentos, 1);

    // The legend, one line per list: its title, then the colour samples with their captions.
    auto *leyenda = new QVBoxLayout;
    leyenda->setSpacing(2);
    const QStringList titulosLeyenda{QStringLiteral("Requisiciones"),
                                     QStringLiteral("Solicitudes de cotización"),
                                     QStringLiteral("Ordenes de compra")};
    // All three titles take the widest title's width plus 12 pixels, so the colour samples start
    // at the same x on every legend line.
    int anchoTitulos = 0;
    for (const QString &t : titulosLeyenda)
        anchoTitulos = std::max(anchoTitulos, fontMetrics().horizontalAdvance(t) + 12);
    QList<QHBoxLayout *> lineasLeyenda;
    for (const QString &t : titulosLeyenda) {
        auto *linea = new QHBoxLayout;
        auto *titulo = new QLabel(t, this);
        titulo->setFixedWidth(anchoTitulos);
        linea->addWidget(titulo);
        leyenda->addLayout(linea);
        lineasLeyenda << linea;
    }
    // Adds a 14×14 sample, painted with the same colorMarca as the grids, and its caption to
    // legend line `fila` (0 requisitions, 1 requests, 2 orders).
    const auto muestra = [this, &lineasLeyenda](int fila, Marca marca, const char *texto) {
        auto *color = new QLabel(this);
        color->setFixedSize(14, 14);
        color->setAutoFillBackground(true);
        color->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid gray")
                                 .arg(colorMarca(marca).name()));
        lineasLeyenda[fila]->addWidget(color);
        lineasLeyenda[fila]->addWidget(new QLabel(QString::fromUtf8(texto), this));
        lineasLeyenda[fila]->addSpacing(10);
    };
    muestra(0, Marca::Verde, "Autorizada a nivel 1");
    muestra(0, Marca::Lima, "Autorizada a nivel 2");
    muestra(0, Marca::Amarillo, "Cuenta con orden de compra");
    muestra(0, Marca::Rojo, "Cuenta con recepción de mercancía");
    muestra(1, Marca::Verde, "Autorizada Cotización 1");
    muestra(1, Marca::Lima, "Autorizada Cotización 2");
    muestra(1, Marca::Azulado, "Autorizada a nivel renglón");
    muestra(1, Marca::Amarillo, "Tiene relacionadas ordenes de compra");
    muestra(1, Marca::Rojo, "Tiene relacionadas recepciones de mercancía");
    muestra(2, Marca::Rojo, "Cuenta con recepción de mercancía");
    for (QHBoxLayout *linea : lineasLeyenda)
        linea->addStretch(1);
    layout->addLayout(leyenda);

    // The filter lets eventFilter see F5 on each list.
    for (QTableWidget *grid : {m_gridReq, m_gridCot, m_gridOrd})
        grid->installEventFilter(this);
    // Choosing "Un documento" with no folio selected selects the first one. Otherwise currentData
    // would be invalid, its toInt 0, and Consultar would not pick a single requisition.
    connect(radios, &QButtonGroup::buttonClicked, this, [this] {
        ActualizarControles();
        if (m_rbUnDocumento->isChecked() && m_cbRequisicion->currentIndex() < 0 &&
            m_cbRequisicion->count() > 0)
            m_cbRequisicion->setCurrentIndex(0);
    });
    connect(m_chkRequisitante, &QCheckBox::toggled, this, [this] { ActualizarControles(); });
    connect(m_chkDepartamento, &QCheckBox::toggled, this, [this] { ActualizarControles(); });
    connect(consultar, &QPushButton::clicked, this, &TfmConsultarDoctos::btnConsultarClick);
    connect(salir, &QPushButton::clicked, this, &TfmConsultarDoctos::btnSalirClick);
    // Only a row change reloads the lists below; moving along the same row does not.
    connect(m_gridReq, &QTableWidget::currentCellChanged, this,
            [this](int fila, int, int anterior, int) {
                if (fila != anterior)
                    RequisicionCambiada();
            });
    connect(m_gridCot, &QTableWidget::currentCellChanged, this,
            [this](int fila, int, int anterior, int) {
                if (fila != anterior)
                    CotizacionCambiada();
            });
    // The order list has no list below it, so a move only hides a summary still showing.
    connect(m_gridOrd, &QTableWidget::currentCellChanged, this, [] { QToolTip::hideText(); });
    // Only the requisition list sorts by title.
    connect(m_gridReq->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TfmConsultarDoctos::TituloRequisicionClick);
    // The screen's whole height, less a title bar: the three lists show as many rows as fit.
    const QRect pantalla = screen()->availableGeometry();
    // The width is at most 1320 pixels and 40 under the screen's. The height is 40 under the
    // screen's, but at least 560.
    resize(std::min(pantalla.width() - 40, 1320), std::max(pantalla.height() - 40, 560));
}

TfmConsultarDoctos::~TfmConsultarDoctos() = default;

// Minimising and restoring the window reach it as spontaneous hide and show events: the
// results and the auto-close stay as they are; only a real showing and closing count.
void TfmConsultarDoctos::showEvent(QShowEvent *event)
{
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
}

void TfmConsultarDoctos::hideEvent(QHideEvent *event)
{
    if (!event->spontaneous()) {
        cerrarConsulta();
        // Gives back the module's auto-close, which FormShow turns off while the window is open.
        m_modulo.HabilitarCierreAut(true);
    }
    QDialog::hideEvent(event);
}

void TfmConsultarDoctos::FormShow()
{
    m_rbTodos->setChecked(true);
    m_chkRequisitante->setChecked(false);
    m_chkDepartamento->setChecked(false);
    m_filasReq.clear();
    m_filasCot.clear();
    m_filasOrd.clear();
    llenarRejillaConsulta(m_gridReq, kColumnasConsultaReq, m_filasReq, Lista::Requisicion);
    llenarRejillaConsulta(m_gridCot, kColumnasConsultaCot, m_filasCot, Lista::Cotizacion);
    llenarRejillaConsulta(m_gridOrd, kColumnasConsultaOrd, m_filasOrd, Lista::Orden);
    m_orden = 0;
    try {
        // A transaction left active is rolled back first, so the look-ups and later lists read
        // data committed since the last opening.
        if (m_trConsulta.active())
            m_trConsulta.rollback();
        m_trConsulta.start();
        ConsultaDoctos consulta(m_trConsulta);
        llenarCombo(m_cbRequisitante, consulta.Requisitantes(), "REQUISITANTE_ID", "NOMBRE");
        llenarCombo(m_cbDepartamento, consulta.Departamentos(), "DEPARTAMENTO_ID", "NOMBRE");
        llenarCombo(m_cbRequisicion, consulta.FoliosRequisiciones(), "DOCTO_RQ_ID", "FOLIO");
    } catch (const DbError &e) {
        avisarError(e);
    }
    ActualizarControles();
    m_modulo.HabilitarCierreAut(false);
}

void TfmConsultarDoctos::ActualizarControles()
{
    const bool agrupados = m_rbAgrupados->isChecked();
    m_chkRequisitante->setEnabled(agrupados);
    m_chkDepartamento->setEnabled(agrupados);
    m_cbRequisitante->setEnabled(agrupados && m_chkRequisitante->isChecked());
    m_cbDepartamento->setEnabled(agrupados && m_chkDepartamento->isChecked());
    // The folio combo works only with "Un documento".
    m_cbRequisicion->setEnabled(m_rbUnDocumento->isChecked());
}

void TfmConsultarDoctos::btnConsultarClick()
{
    FiltroConsulta filtro;
    filtro.estatus = m_cbEstatus->currentData().toString();
    if (m_rbAgrupados->isChecked()) {
        if (m_chkRequisitante->isChecked())
            filtro.requisitanteId = m_cbRequisitante->currentData().toInt();
        if (m_chkDepartamento->isChecked())
            filtro.departamentoId = m_cbDepartamento->currentData().toInt();
    } else if (m_rbUnDocumento->isChecked()) {
        filtro.doctoRqId = m_cbRequisicion->currentData().toInt();
    }
    try {
        // Starts the transaction again if it is not running, for example after it was rolled back.
        m_trConsulta.ensureStarted();
        m_filasReq = ConsultaDoctos(m_trConsulta).LineasRequisicion(filtro);
    } catch (const DbError &e) {
        // A failed read empties the requisition list, and the lists below follow it through
        // LlenarRequisiciones.
        m_filasReq.clear();
        avisarError(e);
    }
    LlenarRequisiciones();
}

void TfmConsultarDoctos::LlenarRequisiciones()
{
    llenarRejillaConsulta(m_gridReq, kColumnasConsultaReq, m_filasReq, Lista::Requisicion);
    // Called directly because the fill blocks the currentCellChanged that would otherwise reload
    // the requests.
    RequisicionCambiada();
}

void TfmConsultarDoctos::RequisicionCambiada()
{
    QToolTip::hideText();
    const int fila = m_gridReq->currentRow();
    m_filasCot.clear();
    // With no current row, the request list and, through CotizacionCambiada, the order list are
    // left empty.
    if (fila >= 0 && fila < int(m_filasReq.size())) {
        try {
            m_trConsulta.ensureStarted();
            m_filasCot =
                ConsultaDoctos(m_trConsulta)
                    .LineasCotizacion(
                        m_filasReq[size_t(fila)][QStringLiteral("DOCTO_RQ_DET_ID")].asInt());
        } catch (const DbError &e) {
            // After the message the request list stays empty.
            avisarError(e);
        }
    }
    llenarRejillaConsulta(m_gridCot, kColumnasConsultaCot, m_filasCot, Lista::Cotizacion);
    CotizacionCambiada();
}

void TfmConsultarDoctos::CotizacionCambiada()
{
    QToolTip::hideText();
    const int fila = m_gridCot->currentRow();
    m_filasOrd.clear();
    if (fila >= 0 && fila < int(m_filasCot.size())) {
        const Row &cot = m_filasCot[size_t(fila)];
        try {
            m_trConsulta.ensureStarted();
            // A request line's orders are picked by its article and its request folio.
            m_filasOrd = ConsultaDoctos(m_trConsulta)
                             .LineasOrden(cot[QStringLiteral("ARTICULO_ID")].asInt(),
                                          cot[QStringLiteral("FOLIO")].asString());
        } catch (const DbError &e) {
            avisarError(e);
        }
    }
    llenarRejillaConsulta(m_gridOrd, kColumnasConsultaOrd, m_filasOrd, Lista::Orden);
}

void TfmConsultarDoctos::TituloRequisicionClick(int columna)
{
    // `columna` is a header index. The three mark columns have no field and do not sort.
    const char *campo = kColumnasConsultaReq[size_t(columna)].campo;
    if (!campo)
        return;
    // `m_orden` alternates 1, 2, 1… whatever the column: 1 sorts descending, 2 ascending. For
    // example, a click on Folio from a fresh show sorts descending, and a following click on
    // Cantidad sorts ascending.
    m_orden = m_orden == 1 ? 2 : 1;
    const QString nombre = QString::fromLatin1(campo);
    const bool descendente = m_orden == 1;
    // A stable sort keeps tied rows in their previous order, so sorting by one column after
    // another keeps the first order within equal values.
    std::stable_sort(m_filasReq.begin(), m_filasReq.end(),
                     [&nombre, descendente](const Row &a, const Row &b) {
                         return descendente ? ValorMenor(b[nombre], a[nombre])
                                            : ValorMenor(a[nombre], b[nombre]);
                     });
    // Refilling puts the cursor on the first row again and reloads its requests and orders.
    LlenarRequisiciones();
}

void TfmConsultarDoctos::MostrarResumenFila(QTableWidget *grid)
{
    // Chooses the rows vector that belongs to the grid, so the grid's current row indexes it
    // directly.
    const std::vector<Row> &filas =
        grid == m_gridReq ? m_filasReq : (grid == m_gridCot ? m_filasCot : m_filasOrd);
    const int fila = grid->currentRow();
    if (fila < 0 || fila >= int(filas.size()))
        return;
    const QString resumen = ResumenFila(filas[size_t(fila)], grid == m_gridOrd);
    // Qt breaks a tool tip's lines at "\n".
    grid->setToolTip(QString(resumen).replace(u'\r', u'\n'));
    // The tip appears at the cursor when it is over the grid. Otherwise the out-of-range
    // coordinate moves to the grid's edge: for example, a cursor above the grid puts the tip at y
    // 0.
    QPoint punto = grid->mapFromGlobal(QCursor::pos());
    if (punto.x() < 0 || punto.x() >= grid->width())
        punto.setX(0);
    if (punto.y() < 0 || punto.y() >= grid->height())
        punto.setY(0);
    QToolTip::showText(grid->mapToGlobal(punto), grid->toolTip(), grid);
}

void TfmConsultarDoctos::btnSalirClick()
{
    cerrarConsulta();
    // close() also hides the window, which calls cerrarConsulta again.
    close();
}

// The read transaction ends with the window; a failure to end it is told, never thrown out of
// a close.
void TfmConsultarDoctos::cerrarConsulta()
{
    try {
        if (m_trConsulta.active())
            m_trConsulta.rollback();
    } catch (const DbError &e) {
        avisarError(e);
    }
}

bool TfmConsultarDoctos::eventFilter(QObject *objeto, QEvent *evento)
{
    // Only F5 on an enabled list is consumed. Every other key and event goes on to QDialog's
    // filter, so the lists still get their arrows and other keys.
    if (evento->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(evento)->key() == Qt::Key_F5) {
        if (auto *grid = qobject_cast<QTableWidget *>(objeto); grid && grid->isEnabled()) {
            MostrarResumenFila(grid);
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

} // namespace rq::seguimiento
