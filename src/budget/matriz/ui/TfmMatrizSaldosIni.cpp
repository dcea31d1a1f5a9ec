/*
 * Shows one year's QZRQ_PERIODOS rows in a grid with a footer of sums, and lets the user edit
 * months, import a workbook, export to one, and commit or drop the whole visit. ModeloMatriz holds
 * the FilaMatriz rows; its setData locks and re-reads a row under a savepoint before writing one
 * month, then signals totalesCambiados. On that signal the window refreshes the footer and widens
 * columns. TfmMatrizSaldosIni owns the Transaction m_tr, which the model also uses.
 * GenerarPresupuestosIniciales restarts it and loads the rows, edits and imports accumulate in it,
 * Button1Click commits it, and Button2Click or FormClose roll it back. A pending cell edit is
 * handed over before sorting, committing or importing.
 */
#include "budget/matriz/ui/TfmMatrizSaldosIni.h"

#include "budget/matriz/MatrizSaldos.h"
#include "common/errores/MensajeError.h"
#include "common/libros/LibroTexto.h"
#include "common/modulo/Modulo.h"
#include "common/textos/LimitesCaptura.h"
#include "common/ui/AnchoColumnas.h"
#include "common/ui/LimiteCaracteres.h"
#include "common/ui/ModeloFilas.h"
#include "db/DbError.h"
#include "db/Formats.h"
#include "platform/dialogs/DialogService.h"
#include "platform/program/ProgramFolder.h"

#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace rq::presupuesto::matriz {

namespace {

// Columns: four texts, the twelve months, the total.
constexpr int kPrimerMes = 4;
// Column 16 holds the total, so the model has 17 columns (kColumnaTotal + 1), one for each entry
// of kTitulos.
constexpr int kColumnaTotal = kPrimerMes + kMeses;

const char *const kTitulos[] = {"Cuenta",    "Nombre de la cuenta", "Centro de costo", "Fondo",
                                "Enero",     "Febrero",             "Marzo",           "Abril",
                                "Mayo",      "Junio",               "Julio",           "Agosto",
                                "Septiembre", "Octubre",            "Noviembre",       "Diciembre",
                                "Total"};

// Covers text columns 0 to 3; any other column gives an empty string. The callers here check
// columna < kPrimerMes before calling it.
QString textoDe(const FilaMatriz &f, int columna)
{
    switch (columna) {
    case 0:
        return f.cuenta;
    case 1:
        return f.nombreCuenta;
    case 2:
        return f.centroCosto;
    case 3:
        return f.fondo;
    default:
        return {};
    }
}

// For a month column c the amount is meses[c - 4], so column 4 is January and column 15 is
// December; column 16 gives the row's total.
Decimal importeDe(const FilaMatriz &f, int columna)
{
    return columna == kColumnaTotal ? f.total() : f.meses[columna - kPrimerMes];
}

// "el importe de enero" ... "el importe de diciembre": how a month cell is named to the user.
QString importeDelMes(int columna)
{
    // Lowercases the title, so column 5 ("Febrero") gives "el importe de febrero".
    return QStringLiteral("el importe de ") + QString::fromUtf8(kTitulos[columna]).toLower();
}

} // namespace

ModeloMatriz::ModeloMatriz(Transaction &tr, QObject *parent)
    : QAbstractTableModel(parent)
    , m_tr(tr)
{}

// The full reset also fires modelReset, which makes the window refit every amount column;
// totalesCambiados then refreshes the footer.
void ModeloMatriz::cargar(std::vector<FilaMatriz> filas)
{
    beginResetModel();
    m_filas = std::move(filas);
    endResetModel();
    Q_EMIT totalesCambiados();
}

// Adds the column over every loaded row; for the total column that is the sum of the row totals.
// With no rows the sum stays at its default Decimal. The result is formatted grouped, with two
// decimals.
QString ModeloMatriz::pie(int columna) const
{
    if (columna < kPrimerMes)
        return {};
    Decimal suma;
    for (const FilaMatriz &f : m_filas)
        suma += importeDe(f, columna);
    return formats::groupedNumber(suma, 2);
}

void ModeloMatriz::ordenar(int columna)
{
    // Clicking the same column again flips the direction, while a different column starts
    // ascending. m_columnaOrden starts at -1, so the first click on any column sorts ascending.
    m_ascendente = columna == m_columnaOrden ? !m_ascendente : true;
    m_columnaOrden = columna;
    beginResetModel();
    // stable_sort keeps the current order among equal keys, so sorting by fund after sorting by
    // account keeps the accounts ordered within each fund. Descending uses the swapped comparison
    // rather than the negated one, so equal rows still compare as not-less and the ordering stays
    // strict.
    std::stable_sort(m_filas.begin(), m_filas.end(),
                     [&](const FilaMatriz &a, const FilaMatriz &b) {
                         const bool menor =
                             columna < kPrimerMes
                                 ? QString::localeAwareCompare(textoDe(a, columna),
                                                               textoDe(b, columna)) < 0
                                 : importeDe(a, columna) < importeDe(b, columna);
                         const bool mayor =
                             columna < kPrimerMes
                                 ? QString::localeAwareCompare(textoDe(b, columna),
                                                               textoDe(a, columna)) < 0
                                 : importeDe(b, columna) < importeDe(a, columna);
                         return m_ascendente ? menor : mayor;
                     });
    endResetModel();
}

int ModeloMatriz::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_filas.size());
}

int ModeloMatriz::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kColumnaTotal + 1;
}

QVariant ModeloMatriz::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    // at() throws for a row past m_filas; indexes this model hands out stay below rowCount.
    const FilaMatriz &f = m_filas.at(static_cast<size_t>(index.row()));
    const int c = index.column();
    if (role == Qt::DisplayRole)
        return c < kPrimerMes ? textoDe(f, c) : formats::groupedNumber(importeDe(f, c), 2);
    // The editor starts from formats::number rather than the grouped display text, and setData
    // parses whatever text the editor returns.
    if (role == Qt::EditRole)
        return c < kPrimerMes ? textoDe(f, c) : formats::number(importeDe(f, c), 2);
    if (role == Qt::TextAlignmentRole && c >= kPrimerMes)
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

bool ModeloMatriz::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Refuses anything but an edit of an editable cell. flags already excludes the text columns,
    // the total, and every cell of a read-only matrix.
    if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    FilaMatriz &f = m_filas.at(static_cast<size_t>(index.row()));
    const int mes = index.column() - kPrimerMes;
    // The month's edit keeps what was typed; here it is taken as the very amount it reads, or
    // refused naming the month and the row ("1.2.3", "1,5", a third decimal, 14 digits).
    QString campo = importeDelMes(index.column());
    // Capitalises the first letter for the message, giving "El importe de marzo".
    campo[0] = campo[0].toUpper();
    const NumeroCapturado tecleado =
        leerNumeroCapturado(value.toString(), kNumImporte, true, campo);
    if (!tecleado.valido) {
        dialogs().warning(tecleado.mensaje + QStringLiteral("\rCuenta: ") + f.cuenta);
        return false;
    }
    // An emptied cell counts as 0. The amount is rounded to cents before it is compared, and
    // retyping the stored amount writes nothing and still reports success.
    const Decimal importe = (tecleado.vacio ? Decimal(0) : tecleado.valor).rounded(2);
    if (importe == f.meses[mes])
        return true;
    try {
        // The row as this window read it must still be there, unchanged by another
        // workstation, before one month of it is written. Refused, the row is let go before
        // the user reads why: the matrix's transaction stays open.
        Savepoint paso(m_tr, QStringLiteral("MES_MATRIZ"));
        Periodos periodos(m_tr);
        const auto fresca = periodos.Bloquear(f.periodoId);
        // All twelve months are compared, not just the edited one. Any change by another
        // workstation, or a row that has vanished (nullopt), refuses the edit.
        if (!fresca || *fresca != f.meses) {
            paso.rollback();
            dialogs().warning(kMensajeModificado);
            return false;
        }
        // ActualizarMes leaves FECHA_HORA_ULT_MODIF as it is. Releasing the savepoint keeps the
        // write inside m_tr until Aceptar commits it.
        periodos.ActualizarMes(f.periodoId, mes, importe);
        paso.release();
    } catch (const DbError &e) {
        avisarError(e);
        return false;
    }
    // The local row changes only after the database write succeeded. dataChanged spans from the
    // edited month to the total column, because the total depends on that month.
    f.meses[mes] = importe;
    Q_EMIT dataChanged(index, this->index(index.row(), kColumnaTotal));
    Q_EMIT totalesCambiados();
    return true;
}

Qt::ItemFlags ModeloMatriz::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Only the months (columns 4 to 15) are editable, and only after setEditable(true); the total
    // is computed.
    if (m_editable && index.column() >= kPrimerMes && index.column() < kColumnaTotal)
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant ModeloMatriz::headerData(int section, Qt::Orientation orientation, int role) const
{
    // section <= kColumnaTotal keeps the kTitulos index inside its 17 entries.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section <= kColumnaTotal)
        return QString::fromUtf8(kTitulos[section]);
    return QAbstractTableModel::headerData(section, orientation, role);
}

TfmMatrizSaldosIni::TfmMatrizSaldosIni(Modulo &modulo, QWidget *parent)
    : VentanaModulo(parent)
    , m_modulo(modulo)
    , m_tr(modulo.IBDatabase1)
{
    setObjectName(QStringLiteral("fmMatrizSaldosIni"));
    setWindowTitle(QStringLiteral("Matriz de saldos iniciales"));
    auto *layout = new QVBoxLayout(this);

    auto *archivo = new QHBoxLayout;
    archivo->addWidget(new QLabel(QStringLiteral("Archivo:")));
    ePath = new QLineEdit;
    ePath->setObjectName(QStringLiteral("ePath"));
    archivo->addWidget(ePath, 1);
    Button4 = new QPushButton(QStringLiteral("..."));
    Button5 = new QPushButton(QStringLiteral("Importar"));
    Button3 = new QPushButton(QStringLiteral("Exportar a excel"));
    archivo->addWidget(Button4);
    archivo->addWidget(Button5);
    archivo->addWidget(Button3);
    layout->addLayout(archivo);

    m_modelo = new ModeloMatriz(m_tr, this);
    dbgMatriz = new QTableView;
    dbgMatriz->setObjectName(QStringLiteral("dbgMatriz"));
    dbgMatriz->setModel(m_modelo);
    // A clickable title emits sectionClicked, and the handler below sorts the model with it.
    dbgMatriz->horizontalHeader()->setSectionsClickable(true);
    // A month takes what the amount column holds; a month's budget may be negative, as an
    // imported one may.
    for (int c = kPrimerMes; c < kColumnaTotal; ++c)
        limitarColumnaNumero(dbgMatriz, c, kNumImporte, true);
    // Every title whole; the months and the total are fitted to their figures (anchosImportes).
    for (int c = 0; c < kPrimerMes; ++c)
        dbgMatriz->setColumnWidth(
            c, std::max(ui::anchoEncabezado(dbgMatriz->horizontalHeader(),
                                            QString::fromUtf8(kTitulos[c])),
                        dbgMatriz->fontMetrics().averageCharWidth() * 25));
    // With no rows loaded yet, the month and total widths come from the titles and the footer
    // alone.
    anchosImportes(true);
    layout->addWidget(dbgMatriz, 1);
    pieMatriz = new QTableWidget;
    layout->addWidget(pieMatriz);
    // mostrarPie passes each column's footer text to m_pie through poner.
    m_pie = std::make_unique<ui::PieRejilla>(dbgMatriz, pieMatriz);

    Button1 = new QPushButton(QStringLiteral("Aceptar"));
    Button2 = new QPushButton(QStringLiteral("Cancelar"));
    layout->addLayout(filaBotones({Button1, Button2}));

    // A month the cell refused stays in it, as typed: the rows do not move under it.
    connect(dbgMatriz->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int columna) {
        // When entregarEdicion returns false, a refused month stays in its editor and the rows are
        // not reordered under it.
        if (entregarEdicion(dbgMatriz))
            m_modelo->ordenar(columna);
    });
    // A full reload refits every amount column from scratch; an edited cell only rechecks its own
    // rows and can only widen a column.
    connect(m_modelo, &ModeloMatriz::totalesCambiados, this, [this] { mostrarPie(); });
    connect(m_modelo, &QAbstractItemModel::modelReset, this, [this] { anchosImportes(true); });
    connect(m_modelo, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &desde, const QModelIndex &hasta) {
                anchosImportes(false, desde.row(), hasta.row());
            });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
    connect(Button5, &QPushButton::clicked, this, [this] { Button5Click(); });
    resize(1100, 600);
}

TfmMatrizSaldosIni::~TfmMatrizSaldosIni() = default;

void TfmMatrizSaldosIni::mostrarPie()
{
    // Every column from 0 to 16 is set; the text columns receive the empty strings pie returns for
    // them.
    for (int c = 0; c <= kColumnaTotal; ++c)
        m_pie->poner(c, m_modelo->pie(c));
    anchosImportes(false);
}

void TfmMatrizSaldosIni::anchosImportes(bool deNuevo, int desde, int hasta)
{
    // A month and the total as wide as their title and the widest amount or sum they show:
    // ordinary figures leave the twelve months in view on a small screen, and none is ever cut.
    // Rows read anew set the widths again; an edit or a new total only widens a column.
    const QFontMetrics metricas = dbgMatriz->fontMetrics();
    // deNuevo overrides the range with every row. With an empty model, hasta becomes -1 and the
    // loop does nothing, so the title and footer decide. With the defaults (desde 0, hasta -1),
    // only the footer is measured, which is the mostrarPie case.
    for (int c = kPrimerMes; c <= kColumnaTotal; ++c) {
        int texto = metricas.horizontalAdvance(m_modelo->pie(c));
        if (deNuevo) {
            desde = 0;
            hasta = m_modelo->rowCount() - 1;
        }
        for (int f = desde; f <= hasta; ++f)
            texto = std::max(texto, metricas.horizontalAdvance(
                                        m_modelo->index(f, c).data().toString()));
        const int ancho = std::max(ui::anchoEncabezado(dbgMatriz->horizontalHeader(),
                                                       QString::fromUtf8(kTitulos[c])),
                                   ui::anchoCelda(dbgMatriz, texto));
        // Without deNuevo a column never shrinks. After an edit from 1,234,567.00 to 5.00 the
        // column keeps its width until the rows are reloaded.
        if (deNuevo || ancho > dbgMatriz->columnWidth(c))
            dbgMatriz->setColumnWidth(c, ancho);
    }
}

void TfmMatrizSaldosIni::abrirFilas()
{
    // Re-reads the year through m_tr, so this visit's uncommitted edits and imports are shown.
    m_modelo->cargar(Periodos(m_tr).DelAnio(anio()));
}

bool TfmMatrizSaldosIni::GenerarPresupuestosIniciales()
{
    try {
        // Any transaction still open from a previous visit is rolled back so the year is prepared
        // in a fresh one. The zero rows it may create stay uncommitted until Aceptar.
        if (m_tr.active())
            m_tr.rollback();
        m_tr.start();
        m_modelo->cargar(matriz::GenerarPresupuestosIniciales(m_tr, anio()));
    } catch (const DbError &e) {
        // A rollback failure is held back so the generation error is shown first, followed by the
        // rollback's own error.
        std::optional<DbError> alDeshacer;
        try {
            if (m_tr.active())
                m_tr.rollback();
        } catch (const DbError &r) {
            alDeshacer = r;
        }
        avisarError(e, {kErrorGenerar, {}, true});
        if (alDeshacer)
            avisarError(*alDeshacer);
        return false;
    }
    // Editing, the file field and both import buttons follow HabilitarImportacion. Without it the
    // grid has no edit triggers, and flags refuses edits as well.
    const bool importar = HabilitarImportacion;
    m_modelo->setEditable(importar);
    for (QWidget *w : {static_cast<QWidget *>(ePath), static_cast<QWidget *>(Button4),
                       static_cast<QWidget *>(Button5)})
        w->setEnabled(importar);
    dbgMatriz->setEditTriggers(importar ? QAbstractItemView::DoubleClicked |
                                              QAbstractItemView::EditKeyPressed |
                                              QAbstractItemView::AnyKeyPressed
                                        : QAbstractItemView::NoEditTriggers);
    return true;
}

void TfmMatrizSaldosIni::Button1Click()
{
    try {
        // Leaving the cell hands what its editor holds to the row first; a month it refuses
        // stays in its cell, as typed, and nothing is committed.
        if (!entregarEdicion(dbgMatriz))
            return;
        m_tr.commit();
    } catch (const DbError &e) {
        avisarError(e);
        return;
    }
    // Aceptado is set only after the commit returns; a failed commit shows its error and leaves
    // the window open.
    Aceptado = true;
    accept();
}

void TfmMatrizSaldosIni::Button2Click()
{
    // Rolls back only an active transaction, so Cancelar after a failed generation makes no
    // rollback call.
    if (m_tr.active())
        m_tr.rollback();
    reject();
}

void TfmMatrizSaldosIni::FormClose()
{
    // Closing drops whatever m_tr still holds uncommitted, and clears the chosen file.
    if (m_tr.active())
        m_tr.rollback();
    ePath->clear();
}

void TfmMatrizSaldosIni::Button3Click()
{
    // The proposed file sits in the program folder; for year 2024 it is SaldosIniciales_2024.xlsx.
    const QString archivo = dialogs().saveFile(
        QStringLiteral("Exportar a excel"),
        QDir(programFolder()).filePath(NombreExportacion(anio())),
        QStringLiteral("Excel 2007 (*.xlsx)"));
    if (archivo.isEmpty())
        return;
    try {
        WaitCursor espera;
        // Exports what m_tr sees now, including this visit's uncommitted edits and imports. A
        // database or workbook failure shows its message and skips the success notice.
        libros::EscribirHojaTexto(archivo, FilasExportacion(Periodos(m_tr).DelAnio(anio())));
    } catch (const DbError &e) {
        avisarError(e);
        return;
    } catch (const libros::ErrorLibro &e) {
        dialogs().error(e.texto());
        return;
    }
    dialogs().information(kExportoCorrectamente);
}

void TfmMatrizSaldosIni::Button4Click()
{
    const QString archivo =
        dialogs().openFile(QStringLiteral("Abrir"), programFolder(),
                           QStringLiteral("Excel 2007 (*.xlsx);;Excel 2003 (*.xls)"));
    // A cancelled dialog returns an empty name and raises a warning, while ePath keeps its
    // previous text.
    if (archivo.isEmpty()) {
        dialogs().warning(kVerifiqueArchivo);
        return;
    }
    ePath->setText(archivo);
}

void TfmMatrizSaldosIni::Button5Click()
{
    // The import reads the rows again: a month the cell refused is mended or abandoned first.
    if (!entregarEdicion(dbgMatriz))
        return;
    // Only a blank path is refused here; an unreadable file surfaces as ErrorLibro when LectorHoja
    // opens it.
    if (ePath->text().trimmed().isEmpty()) {
        dialogs().warning(kIndiqueArchivo);
        return;
    }
    ResultadoImportacion r;
    try {
        std::unique_ptr<libros::LectorHoja> lector;
        {
            // The wait cursor covers only opening the workbook; the progress window, sized by
            // filasEstimadas, takes over for the rows.
            WaitCursor espera;
            lector = std::make_unique<libros::LectorHoja>(ePath->text().trimmed(),
                                                          kColumnasMatriz);
        }
        const std::unique_ptr<Progress> progreso = dialogs().progress(
            QStringLiteral("Importando saldos iniciales"), lector->filasEstimadas());
        // ImportarMatriz rolls back its own savepoint on a bad row or a cancel. Whenever it
        // returns, the rows are reloaded, so the grid matches m_tr whether the import wrote or
        // not.
        r = ImportarMatriz(m_tr, anio(), *lector, progreso.get());
        abrirFilas();
    } catch (const libros::ErrorLibro &e) {
        dialogs().error(kErrorGenerar + e.texto());
        return;
    } catch (const DbError &e) {
        avisarError(e);
        return;
    }
    // A cancelled import shows nothing; success and failure each show their message after the
    // reload.
    if (r.ok)
        dialogs().information(kTerminoCorrectamente);
    else if (!r.cancelado)
        dialogs().error(r.mensaje);
}

} // namespace rq::presupuesto::matriz
