/*
 * Runs the window that registers and authorises the expenses of a date range, drawing the list and
 * passing every rule to the `ControlGastos` member, whose answers are shown through
 * `mostrarRespuesta`. The delegate formats dates, amounts and changed rows, and sends the account
 * and centre cells to the window's own editors. `CrearEditorCuenta` and `CrearEditorCentro` keep
 * each editor and its cell, so `CuentaAbierta`, `dbCuentaExit` and `cerrarEditores` can find it
 * again. Each change of row runs `filaCambiada`, which moves the control and closes editors on a
 * locked row. Each save or button action first calls `TerminarCaptura`, so a refused edit stops
 * it.
 */
#include "budget/gastos/ui/TfmRegAutGastos.h"

#include "budget/catalogos/ui/Busquedas.h"
#include "budget/gastos/PolizasGastos.h"
#include "budget/gastos/ui/ColumnasFijas.h"
#include "budget/gastos/ui/TfmAgregarGasto.h"
#include "common/modulo/Modulo.h"
#include "common/ui/LimiteCaracteres.h"
#include "common/tablas/ui/RejillaEditable.h"
#include "db/DbError.h"
#include "db/Formats.h"
#include "platform/dialogs/DialogService.h"
#include "platform/program/ProgramFolder.h"

#include <QAction>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QDateEdit>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace rq::presupuesto::gastos {

namespace {

// The expense grid's cells: amounts "#,##0.00", dates "dd/mm/yyyy", and a row whose host
// charge changed since it was added in red letters. The account and the centre are edited in
// their cells through the window's own editors, which put the choice on the row through the
// rules: nothing is written into the list from the editor when it closes.
class DelegadoGastos : public rq::catalogos::DelegadoTabla
{
public:
    // Keeps the window and the table by reference, so both must outlive the delegate; the grid
    // that owns it is a child of the window, which also holds the table through its control.
    DelegadoGastos(TfmRegAutGastos &ventana, const rq::catalogos::TablaEditable &tabla,
                   QObject *parent)
        : DelegadoTabla(parent)
        , m_ventana(ventana)
        , m_tabla(tabla)
    {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        // The view's column number indexes the table's own column list, so the field name picks
        // the editor.
        const QString campo = m_tabla.columnas().at(index.column()).campo;
        if (campo == QLatin1String("CUENTA_PT"))
            return m_ventana.CrearEditorCuenta(parent, index);
        if (campo == QLatin1String("CENTRO_COSTO"))
            return m_ventana.CrearEditorCentro(parent, index);
        return DelegadoTabla::createEditor(parent, option, index);
    }

    // The window's editors load their value in `CrearEditorCuenta` and `CrearEditorCentro`, so the
    // base class's load is skipped for them and cannot overwrite the box.
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        if (editor == m_ventana.dbCuenta || editor == m_ventana.dbcCuentaCoAfec)
            return; // filled when made
        DelegadoTabla::setEditorData(editor, index);
    }

    // The window writes the account and the centre through `SalirCuenta` and `ElegirCentro`, so a
    // commit from the view must not write the cell a second time.
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override
    {
        if (editor == m_ventana.dbCuenta || editor == m_ventana.dbcCuentaCoAfec)
            return; // already put on the row by the rules
        DelegadoTabla::setModelData(editor, model, index);
    }

    // The base class places the editor first, and the centre's list is then widened. Its popup
    // width was set in `CrearEditorCentro`.
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override
    {
        DelegadoTabla::updateEditorGeometry(editor, option, index);
        // The list is as wide as its three columns need, not the cell.
        if (editor == m_ventana.dbcCuentaCoAfec)
            editor->setMinimumWidth(option.rect.width());
    }

protected:
    // Only the account box is filtered here. Every other editor keeps the base class's handling of
    // keys and focus.
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        if (objeto != m_ventana.dbCuenta)
            return DelegadoTabla::eventFilter(objeto, evento);
        if (evento->type() == QEvent::KeyPress && m_ventana.dbCuenta->isEnabled()) {
            // F4 and the leaving keys are handled only while the box is enabled; a disabled box
            // passes every key to the base class.
            const int tecla = static_cast<QKeyEvent *>(evento)->key();
            if (tecla == Qt::Key_F4) {
                m_ventana.BuscarCuenta();
                return true;
            }
            // Enter and Tab leave the box: its check first, and the focus stays on a refusal.
            if ((tecla == Qt::Key_Return || tecla == Qt::Key_Enter || tecla == Qt::Key_Tab ||
                 tecla == Qt::Key_Backtab) &&
                !m_ventana.dbCuentaExit())
                return true;
        }
        // Swallowing the FocusOut keeps it from the base filter, so the editor is neither
        // committed nor closed.
        if (evento->type() == QEvent::FocusOut) {
            // The search, a message or another program taking the focus is not leaving the
            // box, which stays open as it is.
            const Qt::FocusReason razon = static_cast<QFocusEvent *>(evento)->reason();
            if (m_ventana.buscandoCuenta() || razon == Qt::ActiveWindowFocusReason ||
                razon == Qt::PopupFocusReason)
                return true;
            // On a refusal the event is taken and the focus is asked back on the next turn of the
            // event loop. The lambda holds the box through a QPointer, so a box deleted in the
            // meantime is skipped.
            if (!m_ventana.dbCuentaExit()) {
                // The focus goes back once the move that took it is over.
                QTimer::singleShot(0, m_ventana.dbCuenta.data(), [caja = m_ventana.dbCuenta] {
                    if (caja)
                        caja->setFocus();
                });
                return true;
            }
        }
        return DelegadoTabla::eventFilter(objeto, evento);
    }

    // Formats the text from the table's typed value instead of the model's display text. A null
    // date or amount shows an empty cell, not a zero.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        DelegadoTabla::initStyleOption(option, index);
        const QString campo = m_tabla.columnas().at(index.column()).campo;
        const Value v = m_tabla.valor(index.row(), campo);
        if (campo == QStringLiteral("FECHA")) {
            option->text = v.isNull() ? QString() : formats::date(v.asDate());
        } else if (campo == QStringLiteral("IMPORTE") || campo == QStringLiteral("IMPUESTO") ||
                   campo == QStringLiteral("IVA_RETENIDO") ||
                   campo == QStringLiteral("ISR_RETENIDO") || campo == QStringLiteral("TOTAL")) {
            option->text = v.isNull() ? QString() : formats::groupedNumber(v.asDecimal(), 2);
            option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
        }
        // The red letters are set for every column of the row, not only the amount cells, whenever
        // the row's MODIFICADO field is "S".
        if (m_tabla.valor(index.row(), QStringLiteral("MODIFICADO")).asString() ==
            QStringLiteral("S"))
            option->palette.setColor(QPalette::Text, Qt::red);
    }

private:
    TfmRegAutGastos &m_ventana;
    const rq::catalogos::TablaEditable &m_tabla;
};

// Columns of the list that stay in place: date to total.
constexpr int kColumnasFijas = 8;

// Both date limits share this setup: day/month/year with a calendar popup.
QDateEdit *fechaGastos(QWidget *parent)
{
    auto *fecha = new QDateEdit(parent);
    fecha->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    fecha->setCalendarPopup(true);
    return fecha;
}

} // namespace

// The control gets a callback that shows its answers. The add dialog and the account search are
// made once as children and reused with `exec` each time.
TfmRegAutGastos::TfmRegAutGastos(Modulo &modulo, BuscadorProveedor buscarProveedor,
                                 QWidget *parent)
    : VentanaModulo(parent)
    , m_control(modulo, [this](const Respuesta &r) { mostrar(r); })
{
    setObjectName(QStringLiteral("fmRegAutGastos"));
    setWindowTitle(QStringLiteral("Registro y autorización de gastos"));
    // An empty supplier search makes this constructor throw, because `TfmAgregarGasto`'s
    // constructor refuses it.
    m_agregar = new TfmAgregarGasto(modulo, std::move(buscarProveedor), this);
    m_buscCuentas = new catalogos::TfmBuscCuentas(this);
    // A choice from the search is recorded in the control first. The box shows the account text
    // only if it is still open in the current row's cell.
    m_buscCuentas->DevolverA = [this](const catalogos::CuentaElegida &c) {
        m_control.CuentaElegida(c.CuentaId, c.CentroCostoId, c.FondoId, c.NombreCentroCostos,
                                c.NombreFondo);
        if (CuentaAbierta())
            dbCuenta->setText(c.CuentaPt);
    };

    auto *barra = new QToolBar(this);
    tbGuardar = new QToolButton(barra);
    tbGuardar->setText(QStringLiteral("Guardar y cerrar"));
    ToolButton2 = new QToolButton(barra);
    ToolButton2->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    ToolButton1 = new QToolButton(barra);
    ToolButton1->setText(QStringLiteral("Cancelar y salir"));
    for (QToolButton *b : {tbGuardar, ToolButton2, ToolButton1})
        barra->addWidget(b);

    dtFechaIni = fechaGastos(this);
    dtFechaFin = fechaGastos(this);
    btnAbrir = new QPushButton(QStringLiteral("Abrir"), this);
    btnAgregar = new QPushButton(QStringLiteral("Agregar"), this);
    Button1 = new QPushButton(QStringLiteral("Generar pólizas contables"), this);
    auto *arriba = new QHBoxLayout;
    arriba->addWidget(new QLabel(QStringLiteral("Fecha inicial:"), this));
    arriba->addWidget(dtFechaIni);
    arriba->addWidget(new QLabel(QStringLiteral("Fecha final:"), this));
    arriba->addWidget(dtFechaFin);
    arriba->addWidget(btnAbrir);
    arriba->addWidget(btnAgregar);
    arriba->addWidget(Button1);
    arriba->addStretch();

    wwDBGrid1 = new rq::catalogos::RejillaEditable(this);
    // The sort mark shown before the columns take their widths, which leave room for it.
    wwDBGrid1->horizontalHeader()->setSectionsClickable(true);
    wwDBGrid1->horizontalHeader()->setSortIndicatorShown(true);
    // A section of -1 clears the mark, so no column looks sorted until a header is clicked.
    wwDBGrid1->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    wwDBGrid1->setTabla(&m_control.gastos());
    // The grid and the fixed columns each get their own delegate, and both send the account and
    // centre cells to this window's editors.
    wwDBGrid1->setItemDelegate(new DelegadoGastos(*this, m_control.gastos(), wwDBGrid1));
    // The fixed columns draw their cells as the grid does, through a delegate of their own.
    m_fijas = new ColumnasFijas(wwDBGrid1, kColumnasFijas,
                                new DelegadoGastos(*this, m_control.gastos(), wwDBGrid1));

    btnEliminar = new QPushButton(QStringLiteral("Eliminar"), this);
    btnDesautorizar = new QPushButton(QStringLiteral("Desautorizar"), this);
    btnAutorizar = new QPushButton(QStringLiteral("Autorizar"), this);
    // With auto-default off, Enter typed in a cell (which leaves the account box) does not also
    // press the button that last had the focus.
    for (QPushButton *b :
         {btnAbrir, btnAgregar, Button1, btnEliminar, btnDesautorizar, btnAutorizar})
        b->setAutoDefault(false);
    auto *notas = new QVBoxLayout;
    auto *nota1 = new QLabel(
        QStringLiteral("Los renglones en los cuales la letra está en color rojo es porque han "
                       "sido modificados desde que se agregaron y los totales no coinciden."),
        this);
    nota1->setWordWrap(true);
    auto *nota2 = new QLabel(QStringLiteral("El sistema considerará el monto del renglón como "
                                            "ejercido hasta que se autorice."),
                             this);
    nota2->setWordWrap(true);
    notas->addWidget(nota1);
    notas->addWidget(nota2);
    auto *abajo = new QHBoxLayout;
    abajo->addLayout(notas, 1);
    abajo->addWidget(btnEliminar);
    abajo->addWidget(btnDesautorizar);
    abajo->addWidget(btnAutorizar);

    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(barra);
    layout->addLayout(arriba);
    layout->addWidget(wwDBGrid1, 1);
    layout->addLayout(abajo);
    resize(1100, 600);

    connect(btnAbrir, &QPushButton::clicked, this, [this] { btnAbrirClick(); });
    connect(btnAgregar, &QPushButton::clicked, this, [this] { btnAgregarClick(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(btnAutorizar, &QPushButton::clicked, this, [this] { btnAutorizarClick(); });
    connect(btnDesautorizar, &QPushButton::clicked, this, [this] { btnDesautorizarClick(); });
    connect(btnEliminar, &QPushButton::clicked, this, [this] { btnEliminarClick(); });
    connect(tbGuardar, &QToolButton::clicked, this, [this] { tbGuardarClick(); });
    connect(ToolButton2, &QToolButton::clicked, this, [this] { ToolButton2Click(); });
    connect(ToolButton1, &QToolButton::clicked, this, [this] { ToolButton1Click(); });
    // Header clicks sort through the control (see `ClickTitulo`), not through the view.
    connect(wwDBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int c) { ClickTitulo(c); });
    // A move of the current row and a reread of the list both run `filaCambiada`, so the control's
    // row and the open editors follow the grid.
    connect(wwDBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { filaCambiada(); });
    connect(&m_control.gastos(), &QAbstractItemModel::modelReset, this, [this] { filaCambiada(); });
}

TfmRegAutGastos::~TfmRegAutGastos() = default;

// An answer without a message shows nothing, so rules can return a plain yes.
void TfmRegAutGastos::mostrar(const Respuesta &r)
{
    mostrarRespuesta(r);
}

int TfmRegAutGastos::filaActual() const
{
    return wwDBGrid1->filaActual();
}

// A row outside the list, such as 0 on an empty list, leaves the grid where it is. `filaCambiada`
// still runs, so the control is synced with whatever row is current.
void TfmRegAutGastos::irAFila(int fila)
{
    if (fila >= 0 && fila < m_control.gastos().filas())
        wwDBGrid1->irAFila(fila);
    filaCambiada();
}

// Tells the control which row is current. An editor from a row that may not be changed is closed
// so that nothing can be typed on it.
void TfmRegAutGastos::filaCambiada()
{
    const int fila = filaActual();
    m_control.IrAFila(fila);
    // A row that allows nothing keeps no editor open.
    if (!m_control.Editable(fila))
        cerrarEditores();
}

// Returns the widget in the current row's cell for the first column with this field. The result is
// null when no column has the field or no editor is open there.
QWidget *TfmRegAutGastos::editorEn(const QString &campo)
{
    const auto &columnas = m_control.gastos().columnas();
    for (int c = 0; c < columnas.size(); ++c)
        if (columnas.at(c).campo == campo)
            return wwDBGrid1->indexWidget(m_control.gastos().index(filaActual(), c));
    return nullptr;
}

// The QPointer check comes first. A box still open in another row's cell does not count, because
// only the current row's cell is compared.
bool TfmRegAutGastos::CuentaAbierta()
{
    return dbCuenta && editorEn(QStringLiteral("CUENTA_PT")) == dbCuenta;
}

bool TfmRegAutGastos::CentroAbierto()
{
    return dbcCuentaCoAfec && editorEn(QStringLiteral("CENTRO_COSTO")) == dbcCuentaCoAfec;
}

// Emitting `closeEditor` without `commitData` makes the grid drop the editor without writing its
// text to the list.
void TfmRegAutGastos::cerrarEditor(QWidget *editor, const QPersistentModelIndex &celda)
{
    // Only an editor its cell still holds: the grid drops its editors itself when the list is
    // read again.
    if (editor && celda.isValid() && wwDBGrid1->indexWidget(celda) == editor)
        Q_EMIT wwDBGrid1->itemDelegate()->closeEditor(editor, QAbstractItemDelegate::NoHint);
}

// The pointers are cleared at once, so `CuentaAbierta` and `CentroAbierto` are false even before
// the grid deletes the widgets.
void TfmRegAutGastos::cerrarEditores()
{
    cerrarEditor(dbCuenta, m_celdaCuenta);
    cerrarEditor(dbcCuentaCoAfec, m_celdaCentro);
    dbCuenta = nullptr;
    btnBuscarCuenta = nullptr;
    dbcCuentaCoAfec = nullptr;
}

// The loop has no break, so the last column with the field wins. For a field no column has,
// `columna` stays -1, the index is invalid, its flags lack ItemIsEditable, and the result is
// false.
bool TfmRegAutGastos::editarColumna(const QString &campo)
{
    const int fila = filaActual();
    if (!m_control.Editable(fila))
        return false;
    int columna = -1;
    const auto &columnas = m_control.gastos().columnas();
    for (int c = 0; c < columnas.size(); ++c)
        if (columnas.at(c).campo == campo)
            columna = c;
    const QModelIndex celda = m_control.gastos().index(fila, columna);
    if (!(celda.flags() & Qt::ItemIsEditable))
        return false;
    // Moving to the cell keeps the row, so no row change fires. A cell that already has an editor
    // is not edited again.
    wwDBGrid1->setCurrentIndex(celda);
    if (!wwDBGrid1->indexWidget(celda))
        wwDBGrid1->edit(celda);
    return editorEn(campo) != nullptr;
}

// An account box that is already open is reused, and no new one is made.
bool TfmRegAutGastos::EditarCuenta()
{
    if (!m_control.Editable(filaActual()))
        return false;
    return CuentaAbierta() || editarColumna(QStringLiteral("CUENTA_PT"));
}

bool TfmRegAutGastos::EditarCentro()
{
    if (!m_control.Editable(filaActual()))
        return false;
    return CentroAbierto() || editarColumna(QStringLiteral("CENTRO_COSTO"));
}

// Called from the delegate's `createEditor`. The box is limited to `kLargoCuentaPt` characters,
// starts with the row's CUENTA_PT text, and has a trailing search action. The box, the action and
// the cell are stored for the checks that come later.
QWidget *TfmRegAutGastos::CrearEditorCuenta(QWidget *parent, const QModelIndex &celda)
{
    auto *caja = new QLineEdit(parent);
    caja->setObjectName(QStringLiteral("dbCuenta"));
    limitarCaracteres(caja, kLargoCuentaPt);
    caja->setText(m_control.gastos().valor(celda.row(), QStringLiteral("CUENTA_PT")).asString());
    QAction *buscar = caja->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                      QLineEdit::TrailingPosition);
    buscar->setToolTip(QStringLiteral("Buscar cuenta (F4)"));
    connect(buscar, &QAction::triggered, this, [this] { BuscarCuenta(); });
    dbCuenta = caja;
    btnBuscarCuenta = buscar;
    m_celdaCuenta = celda;
    return caja;
}

// The current item is the last budget account whose CUENTA_ID and CENTRO_COSTO_ID both match the
// row, and -1 (no item) when none matches.
QWidget *TfmRegAutGastos::CrearEditorCentro(QWidget *parent, const QModelIndex &celda)
{
    // The budget accounts in their three columns: number, cost centre and fund.
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QStringLiteral("dbcCuentaCoAfec"));
    auto *cuentas = new QStandardItemModel(combo);
    cuentas->setHorizontalHeaderLabels(
        {QStringLiteral("Cuenta"), QStringLiteral("Centros de costo"), QStringLiteral("Fondo")});
    const rq::catalogos::TablaEditable &t = m_control.gastos();
    const int fila = celda.row();
    int actual = -1;
    for (const Row &c : m_control.cuentasCoAfec()) {
        cuentas->appendRow({new QStandardItem(c["CUENTA_PT"].asString()),
                            new QStandardItem(c["NOMBRE_CENTRO_COSTOS"].asString()),
                            new QStandardItem(c["NOMBRE_FONDO"].asString())});
        if (c["CUENTA_ID"].asInt() == t.valor(fila, QStringLiteral("CUENTA_ID")).asInt() &&
            c["CENTRO_COSTO_ID"].asInt() ==
                t.valor(fila, QStringLiteral("CENTRO_COSTO_ID")).asInt())
            actual = cuentas->rowCount() - 1;
    }
    auto *lista = new QTableView(combo);
    lista->setSelectionBehavior(QAbstractItemView::SelectRows);
    lista->verticalHeader()->hide();
    lista->horizontalHeader()->setStretchLastSection(true);
    combo->setModel(cuentas);
    combo->setView(lista);
    // The closed list shows the centre, as the cell does.
    combo->setModelColumn(1);
    lista->resizeColumnsToContents();
    // The popup is as wide as its columns plus a scroll bar and both frame edges. For example,
    // columns of 80, 120 and 60 with a 17-pixel bar and a 1-pixel frame give 17 + 2 + 260 = 279.
    int ancho = lista->verticalScrollBar()->sizeHint().width() + 2 * lista->frameWidth();
    for (int c = 0; c < cuentas->columnCount(); ++c)
        ancho += lista->columnWidth(c);
    lista->setMinimumWidth(ancho);
    {
        // Setting the row's present choice emits no change signal. Only `activated`, raised by the
        // user's pick, reaches the rules.
        const QSignalBlocker bloqueo(combo);
        combo->setCurrentIndex(actual);
    }
    // `activated` fires even when the same item is picked again, so `ElegirCentro` runs on every
    // pick.
    connect(combo, &QComboBox::activated, this, [this](int i) { dbcCuentaCoAfecCloseUp(i); });
    dbcCuentaCoAfec = combo;
    m_celdaCentro = celda;
    return combo;
}

// The control gives the date both limits start at. On a DbError the pickers keep what they had,
// and the row sync and focus still happen.
void TfmRegAutGastos::FormShow()
{
    try {
        const QDate hoy = m_control.FormShow();
        dtFechaIni->setDate(hoy);
        dtFechaFin->setDate(hoy);
    } catch (const DbError &e) {
        avisarError(e);
    }
    filaCambiada();
    dtFechaIni->setFocus();
}

// A database error while the control closes is shown, not passed on.
void TfmRegAutGastos::FormClose()
{
    try {
        m_control.Cerrar();
    } catch (const DbError &e) {
        avisarError(e);
    }
}

// A refused range shows its answer and keeps the list as it was. After a DbError the error is
// shown and the list still moves to row 0.
void TfmRegAutGastos::btnAbrirClick()
{
    try {
        const Respuesta r = m_control.Abrir(dtFechaIni->date(), dtFechaFin->date());
        if (!r.ok) {
            mostrar(r);
            return;
        }
    } catch (const DbError &e) {
        avisarError(e);
    }
    irAFila(0);
    dtFechaIni->setFocus();
}

// The list is read again only after an accepted addition. The new expense is then found by its
// CARGO_ADICIONAL_ID, and `irAFila` ignores a row number outside the list.
void TfmRegAutGastos::btnAgregarClick()
{
    const Respuesta r = m_control.PermisoAgregar();
    if (!r.ok) {
        mostrar(r);
        return;
    }
    m_agregar->exec();
    if (!m_agregar->Aceptado)
        return;
    try {
        m_control.AbrirGastos();
    } catch (const DbError &e) {
        avisarError(e);
    }
    irAFila(
        m_control.gastos().buscar(QStringLiteral("CARGO_ADICIONAL_ID"), m_agregar->GastoAgregado));
}

// An empty path means the save dialog was cancelled. The control's IncImpuesto value "S" turns on
// the tax option of the file. Each message of the result gets its own box.
void TfmRegAutGastos::Button1Click()
{
    const QString ruta =
        dialogs().saveFile(QStringLiteral("Guardar como"),
                           QDir(programFolder()).filePath(QStringLiteral("Polizas.txt")),
                           QStringLiteral("Archivos de texto (*.txt)"));
    if (ruta.isEmpty())
        return;
    polizas::ResultadoPolizas resultado;
    try {
        // The entries read what is committed, from one snapshot for the whole run; the
        // list's own transaction keeps its unsaved changes out of them.
        const WaitCursor espera;
        resultado = GenerarArchivoPolizasGastos(m_control.modulo().IBDatabase1,
                                                m_control.IncImpuesto == QStringLiteral("S"),
                                                GastosDeLista(m_control.gastos()), ruta);
    } catch (const DbError &e) {
        avisarError(e);
        return;
    }
    for (const QString &mensaje : resultado.mensajes)
        dialogs().information(mensaje);
}

// Clearing the choice first makes a nonzero CuentaId afterwards mean that an account was picked in
// this search. The flag set around `exec` makes the delegate ignore the box's loss of focus to the
// search.
void TfmRegAutGastos::BuscarCuenta()
{
    if (!EditarCuenta())
        return;
    m_control.CuentaElegida(0, 0, 0, {}, {});
    m_buscCuentas->eClave->setText(dbCuenta->text());
    m_buscandoCuenta = true;
    m_buscCuentas->exec();
    m_buscandoCuenta = false;
    // A search closed without a choice leaves the box to be checked when the user leaves it.
    if (m_control.CuentaId != 0)
        dbCuentaExit();
    if (CuentaAbierta())
        dbCuenta->setFocus();
}

// A box that is not open in the current row has nothing to check and always lets the focus go.
// Otherwise the control checks the typed text for that row.
bool TfmRegAutGastos::dbCuentaExit()
{
    if (!CuentaAbierta())
        return true;
    const int fila = filaActual();
    const Respuesta r = m_control.SalirCuenta(fila, dbCuenta->text());
    if (!r.ok) {
        mostrar(r);
        return false;
    }
    return true;
}

// Checks the account box before posting the row, and puts the focus back on the box when its check
// refuses.
bool TfmRegAutGastos::TerminarCaptura()
{
    if (CuentaAbierta() && !dbCuentaExit()) {
        dbCuenta->setFocus();
        return false;
    }
    return m_control.TerminarEdicion();
}

// Uses the cell the list was opened on while it is still valid, and the current row otherwise,
// such as after the list was read again.
void TfmRegAutGastos::dbcCuentaCoAfecCloseUp(int indice)
{
    m_control.ElegirCentro(m_celdaCentro.isValid() ? m_celdaCentro.row() : filaActual(), indice);
    // The choice is on the row: the list closes, as the cell's editors do.
    cerrarEditor(dbcCuentaCoAfec, m_celdaCentro);
}

// A TipoOrden of 1 shows a descending mark; any other value shows ascending. The list then goes
// back to its first row.
void TfmRegAutGastos::ClickTitulo(int columna)
{
    m_control.ClickTitulo(columna);
    wwDBGrid1->horizontalHeader()->setSortIndicator(
        columna, m_control.TipoOrden == 1 ? Qt::DescendingOrder : Qt::AscendingOrder);
    irAFila(0);
}

// On a yes, `hacer` gets the row by reference and may change it. The list moves to the row it
// leaves before the answer is shown, so the message appears over the updated list.
void TfmRegAutGastos::accion(const std::function<Respuesta(int)> &revisar,
                             const std::function<Respuesta(int &)> &hacer)
{
    // A pending change the list refused stays on screen: nothing is asked or done over it.
    if (!TerminarCaptura())
        return;
    int fila = filaActual();
    const Respuesta pregunta = revisar(fila);
    if (!pregunta.ok) {
        mostrar(pregunta);
        return;
    }
    // The question text is the message of the check that passed.
    if (!dialogs().question(pregunta.mensaje))
        return;
    const Respuesta r = hacer(fila);
    irAFila(fila);
    mostrar(r);
}

// Authorising, removing the authorisation and deleting all share `accion`, differing only in the
// control's check and its action.
void TfmRegAutGastos::btnAutorizarClick()
{
    accion([this](int f) { return m_control.PuedeAutorizar(f); },
           [this](int &f) { return m_control.Autorizar(f); });
}

void TfmRegAutGastos::btnDesautorizarClick()
{
    accion([this](int f) { return m_control.PuedeDesautorizar(f); },
           [this](int &f) { return m_control.Desautorizar(f); });
}

void TfmRegAutGastos::btnEliminarClick()
{
    accion([this](int f) { return m_control.PuedeEliminar(f); },
           [this](int &f) { return m_control.Eliminar(f); });
}

// Saves and stays open, moving to the row the control returns after the save.
void TfmRegAutGastos::ToolButton2Click()
{
    if (!TerminarCaptura())
        return;
    try {
        const int fila = m_control.GuardarGastos(filaActual());
        irAFila(fila);
    } catch (const DbError &e) {
        avisarError(e);
    }
}

// A database error keeps the window open with its changes, and only a save that succeeds accepts
// it.
void TfmRegAutGastos::tbGuardarClick()
{
    // A change the list refused stays on screen to be mended.
    if (!TerminarCaptura())
        return;
    try {
        m_control.GuardarGastos(filaActual());
    } catch (const DbError &e) {
        avisarError(e);
        return;
    }
    accept();
}

void TfmRegAutGastos::ToolButton1Click()
{
    // What was not saved is rolled back as the window closes (FormClose).
    reject();
}

} // namespace rq::presupuesto::gastos
