/*
 * Builds the modal "Documento de Inventarios" dialog over a `DoctoInventarios`, which holds the
 * lines and their rules; the widgets only mirror it and forward edits to it. `Mostrar` loads the
 * document through `FormShow`, fills the combos and the grid while their signals are blocked or
 * filtered, and then runs modally. Combo picks, description edits, unit toggles, ticks and typed
 * quantities each write straight back into the `DoctoInventarios`. Saving loops: `Guardar` may ask
 * through `TForm28` what to do with short stock. When a `Generar` callback is set it runs the
 * movement, and any shortage it reports sends the loop round again with the dialog still open. The
 * shortage windows and the lots window are created on first use, parented on the dialog.
 */
#include "purchasing/inventarios/ui/TfmDoctoInventarios.h"

#include "budget/informacion/PresupuestoUnidades.h"
#include "budget/informacion/ui/TfmResumenPresuUnids.h"

#include "common/errores/MensajeError.h"
#include "common/textos/LimitesCaptura.h"
#include "common/ui/LimiteCaracteres.h"
#include "db/DbError.h"
#include "db/Formats.h"
#include "platform/dialogs/DialogService.h"
#include "purchasing/inventarios/ui/TfmLotesComp.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace rq::inventarios {

namespace {

// This is the shared error context for database failures while loading, checking unit budgets,
// opening lots and saving.
const LugarError kLugar{QStringLiteral("No fue posible preparar el documento de Inventarios."),
                        {},
                        true};

// These are read-only cells, used for every column except the quantity to supply. The tick column
// sets its own flags instead.
QTableWidgetItem *soloLectura(const QString &texto)
{
    auto *item = new QTableWidgetItem(texto);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

// Shows a result message with the dialog kind that matches its type. An empty message shows
// nothing, and any type other than Error or Advertencia is shown as information.
void mostrar(const QString &mensaje, TipoMensaje tipo)
{
    if (mensaje.isEmpty())
        return;
    if (tipo == TipoMensaje::Error)
        dialogs().error(mensaje);
    else if (tipo == TipoMensaje::Advertencia)
        dialogs().warning(mensaje);
    else
        dialogs().information(mensaje);
}

} // namespace

// ---------------------------------------------------------------- shortage windows

TForm28::TForm28(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Artículos sin suficiente existencia"));
    auto *layout = new QVBoxLayout(this);
    m_memo = new QPlainTextEdit(this);
    m_memo->setReadOnly(true);
    layout->addWidget(m_memo);
    auto *botones = new QHBoxLayout;
    m_button1 = new QPushButton(QStringLiteral("Surtir lo disponible"), this);
    m_button2 = new QPushButton(QStringLiteral("No surtir artículos incompletos"), this);
    botones->addWidget(m_button1);
    botones->addWidget(m_button2);
    layout->addLayout(botones);
    // `Opcion` is set before `accept()`, so `Elegir`'s `exec()` returns with the choice already
    // stored. Closing the window any other way leaves `Opcion` empty.
    connect(m_button1, &QPushButton::clicked, this, [this] {
        Opcion = QStringLiteral("1");
        accept();
    });
    connect(m_button2, &QPushButton::clicked, this, [this] {
        Opcion = QStringLiteral("2");
        accept();
    });
    resize(460, 300);
}

QString TForm28::Elegir(const QStringList &articulos)
{
    // Clearing first keeps a choice from an earlier call from being returned when this time the
    // window is closed without pressing a button.
    Opcion.clear();
    m_memo->setPlainText(articulos.join(u'\n'));
    m_button1->setFocus();
    exec();
    return Opcion;
}

TForm29::TForm29(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Artículos sin suficiente existencia en lotes"));
    auto *layout = new QVBoxLayout(this);
    m_memo = new QPlainTextEdit(this);
    m_memo->setReadOnly(true);
    layout->addWidget(m_memo);
    resize(460, 300);
}

void TForm29::Mostrar(const QStringList &lineas)
{
    // Blocks until the user closes the list; nothing is chosen here.
    m_memo->setPlainText(lineas.join(u'\n'));
    exec();
}

// ---------------------------------------------------------------- the dialog

TfmDoctoInventarios::TfmDoctoInventarios(Transaction &tr, Modulo &modulo, Origen origen,
                                         QWidget *parent)
    : QDialog(parent)
    , m_dialogo(tr, modulo, origen)
    , m_tr(tr)
{
    // The cost-centre combo and the mark/unmark buttons exist only for requisitions. Otherwise
    // `m_dblCentroCosto` stays null, and later code checks for that.
    const bool requisicion = origen == Origen::Requisicion;
    auto *layout = new QVBoxLayout(this);
    auto *barra = new QToolBar(this);
    QAction *guardar = barra->addAction(QStringLiteral("Guardar"));
    guardar->setObjectName(QStringLiteral("tbGuardar"));
    guardar->setToolTip(QStringLiteral("Crear movimiento de inventario"));
    QAction *cancelar = barra->addAction(QStringLiteral("Cancelar"));
    cancelar->setObjectName(QStringLiteral("tbCancelar"));
    cancelar->setToolTip(QStringLiteral("Cancelar y salir"));
    layout->addWidget(barra);

    auto *generar = new QGroupBox(QStringLiteral("Generar Movimiento"), this);
    auto *forma = new QFormLayout(generar);
    m_dblConceptoInv = new QComboBox(generar);
    m_dblConceptoInv->setObjectName(QStringLiteral("dblConceptoInv"));
    forma->addRow(QStringLiteral("&Concepto:"), m_dblConceptoInv);
    m_dblAlmacen = new QComboBox(generar);
    m_dblAlmacen->setObjectName(QStringLiteral("dblAlmacen"));
    forma->addRow(QStringLiteral("&Almacen:"), m_dblAlmacen);
    m_label4 = new QLabel(QStringLiteral("&Destino:"), generar);
    m_dblAlmacenDestino = new QComboBox(generar);
    m_dblAlmacenDestino->setObjectName(QStringLiteral("dblAlmacenDestino"));
    m_label4->setBuddy(m_dblAlmacenDestino);
    forma->addRow(m_label4, m_dblAlmacenDestino);
    m_dbeDescripcion = new QLineEdit(generar);
    m_dbeDescripcion->setObjectName(QStringLiteral("dbeDescripcion"));
    limitarCaracteres(m_dbeDescripcion, 200);
    forma->addRow(QStringLiteral("Descripción:"), m_dbeDescripcion);
    if (requisicion) {
        m_dblCentroCosto = new QComboBox(generar);
        m_dblCentroCosto->setObjectName(QStringLiteral("dblCentroCosto"));
        forma->addRow(QStringLiteral("Centro de costo: "), m_dblCentroCosto);
    }
    auto *unidad =
        new QGroupBox(QStringLiteral("Generar movimiento con la siguiente unidad de medida: "),
                      generar);
    auto *u = new QHBoxLayout(unidad);
    m_rbUVenta = new QRadioButton(QStringLiteral("Unidad de venta"), unidad);
    m_rbUCompra = new QRadioButton(QStringLiteral("Unidad de compra"), unidad);
    u->addWidget(m_rbUVenta);
    u->addWidget(m_rbUCompra);
    forma->addRow(unidad);
    layout->addWidget(generar);

    auto *articulos = new QGroupBox(QStringLiteral("Artículos por surtir"), this);
    auto *a = new QVBoxLayout(articulos);
    m_grid = new QTableWidget(0, kColumnas, articulos);
    m_grid->setObjectName(QStringLiteral("wwDBGrid1"));
    m_grid->setHorizontalHeaderLabels(
        {QStringLiteral("Clave"), QStringLiteral("Descripción"), QStringLiteral("U. med."),
         QStringLiteral("Unidades\nsurtidas"), QStringLiteral("Unidades\npor surtir"),
         QStringLiteral("Unidades\na surtir"), QStringLiteral("Ordenar")});
    // Only the description column stretches with the window; the other columns keep their header
    // widths.
    m_grid->horizontalHeader()->setSectionResizeMode(colNombre, QHeaderView::Stretch);
    // The typed text reaches the line as typed: its reading (PonerCantidadTecleada) refuses it
    // naming the field and the row.
    limitarColumnaNumero(m_grid, colASurtir, kNumUnidades, false);
    a->addWidget(m_grid);
    a->addWidget(new QLabel(
        QStringLiteral(" *  F6 Información de presupuesto de unidades por artículo."), articulos));
    if (requisicion) {
        auto *marcas = new QHBoxLayout;
        auto *marcar = new QPushButton(QStringLiteral("Marcar todos los  registros"), articulos);
        auto *desmarcar =
            new QPushButton(QStringLiteral("Desmarcar todos los registros"), articulos);
        marcas->addWidget(marcar);
        marcas->addWidget(desmarcar);
        marcas->addStretch();
        a->addLayout(marcas);
        connect(marcar, &QPushButton::clicked, this, [this] { MarcarRegistros(true); });
        connect(desmarcar, &QPushButton::clicked, this, [this] { MarcarRegistros(false); });
    }
    layout->addWidget(articulos);

    connect(guardar, &QAction::triggered, this, &TfmDoctoInventarios::tbGuardarClick);
    connect(cancelar, &QAction::triggered, this, &TfmDoctoInventarios::tbCancelarClick);
    // `activated` fires only on a pick by the user, so setting an index from the document never
    // writes back into it.
    connect(m_dblConceptoInv, QOverload<int>::of(&QComboBox::activated), this,
            &TfmDoctoInventarios::dblConceptoInvCloseUp);
    connect(m_dblAlmacen, QOverload<int>::of(&QComboBox::activated), this,
            [this](int i) { m_dialogo.setAlmacen(i); });
    connect(m_dblAlmacenDestino, QOverload<int>::of(&QComboBox::activated), this,
            [this](int i) { m_dialogo.setDestino(i); });
    if (m_dblCentroCosto)
        connect(m_dblCentroCosto, QOverload<int>::of(&QComboBox::activated), this,
                [this](int i) { m_dialogo.setCentroCosto(i); });
    // `textChanged` also fires on `setText`, which is why `llenar` blocks this editor's signals
    // while it loads the description.
    connect(m_dbeDescripcion, &QLineEdit::textChanged, this,
            [this](const QString &t) { m_dialogo.Descripcion = t; });
    // Only the purchase-unit button is wired. The two radios share a parent, so checking one
    // unchecks the other, and `UnidadCompra` follows `m_rbUCompra`.
    connect(m_rbUCompra, &QRadioButton::toggled, this,
            [this](bool marcado) { m_dialogo.UnidadCompra = marcado; });
    // `cellChanged` also fires when code replaces items or states. The `m_llenando` guard in
    // `celdaCambiada` drops those events.
    connect(m_grid, &QTableWidget::cellChanged, this, &TfmDoctoInventarios::celdaCambiada);
    // The filter lets F6 be handled before the grid sees the key.
    m_grid->installEventFilter(this);
    resize(900, 560);
}

TfmDoctoInventarios::~TfmDoctoInventarios() = default;

TfmDoctoInventariosReq::TfmDoctoInventariosReq(Transaction &tr, Modulo &modulo, QWidget *parent)
    : TfmDoctoInventarios(tr, modulo, Origen::Requisicion, parent)
{
    setWindowTitle(QStringLiteral("Documento de Inventarios - Requisiciones"));
}

TfmDoctoInventariosCot::TfmDoctoInventariosCot(Transaction &tr, Modulo &modulo, QWidget *parent)
    : TfmDoctoInventarios(tr, modulo, Origen::Cotizacion, parent)
{
    setWindowTitle(QStringLiteral("Documento de Inventarios - Solicitud de Cotización"));
}

TForm28 &TfmDoctoInventarios::form28()
{
    // The window is created once, on first need, and reused. It is parented on this dialog, so Qt
    // deletes it with the dialog.
    if (!m_form28)
        m_form28 = new TForm28(this);
    return *m_form28;
}

TForm29 &TfmDoctoInventarios::form29()
{
    if (!m_form29)
        m_form29 = new TForm29(this);
    return *m_form29;
}

TfmLotesComp &TfmDoctoInventarios::lotes()
{
    if (!m_lotes) {
        // The kind of lots window follows the origin fixed at construction.
        if (m_dialogo.origen() == Origen::Requisicion)
            m_lotes = new TfmLotesCompReq(m_tr, this);
        else
            m_lotes = new TfmLotesCompCot(m_tr, this);
    }
    return *m_lotes;
}

bool TfmDoctoInventarios::Mostrar(int doctoRqId, bool traspaso, const Generar &generar)
{
    // The callback is stored before loading so the save loop can run it. A refusal from `FormShow`
    // or a database error returns false without ever showing the dialog.
    m_generar = generar;
    m_dialogo.DoctoRqId = doctoRqId;
    try {
        const ResultadoReglaCotizacion r = m_dialogo.FormShow(traspaso);
        if (!r.ok) {
            dialogs().information(r.mensaje);
            return false;
        }
    } catch (const DbError &e) {
        avisarError(e, kLugar);
        return false;
    }
    // Filling happens only after `FormShow` has loaded the lists and current values the combos and
    // grid read.
    llenar();
    exec();
    // The answer is the document's `Aceptado` flag, not `exec()`'s result. `tbCancelarClick`
    // clears it, and the save loop resets it when a shortage sends it round again.
    return m_dialogo.Aceptado;
}

void TfmDoctoInventarios::llenar()
{
    // Fills a combo with the rows' trimmed names while its signals are blocked. An index of -1
    // leaves the combo with no current item.
    const auto combo = [](QComboBox *c, const std::vector<Row> &filas, int actual) {
        const QSignalBlocker bloqueo(c);
        c->clear();
        for (const Row &f : filas)
            c->addItem(f[QStringLiteral("NOMBRE")].asString().trimmed());
        c->setCurrentIndex(actual);
    };
    combo(m_dblConceptoInv, m_dialogo.Conceptos(), m_dialogo.concepto());
    m_dblConceptoInv->setEnabled(m_dialogo.conceptoEditable());
    combo(m_dblAlmacen, m_dialogo.Almacenes(), m_dialogo.almacen());
    // Both warehouse combos show the same list. The destination combo and its label appear only
    // for transfers.
    combo(m_dblAlmacenDestino, m_dialogo.Almacenes(), m_dialogo.destino());
    m_dblAlmacenDestino->setVisible(m_dialogo.traspaso());
    m_label4->setVisible(m_dialogo.traspaso());
    if (m_dblCentroCosto) {
        // When the concept rules out a cost centre, the combo is disabled and shows no item.
        combo(m_dblCentroCosto, m_dialogo.CentrosCosto(),
              m_dialogo.centroCostoHabilitado() ? m_dialogo.centroCosto() : -1);
        m_dblCentroCosto->setEnabled(m_dialogo.centroCostoHabilitado());
    }
    {
        const QSignalBlocker bloqueo(m_dbeDescripcion);
        m_dbeDescripcion->setText(m_dialogo.Descripcion);
    }
    // These calls are not blocked. The `toggled` handler only writes back the same `UnidadCompra`
    // value just read.
    m_rbUCompra->setChecked(m_dialogo.UnidadCompra);
    m_rbUVenta->setChecked(!m_dialogo.UnidadCompra);
    llenarRenglones();
}

void TfmDoctoInventarios::llenarRenglones()
{
    // While this is set, `celdaCambiada` ignores the item replacements below. The row count
    // follows the document, so surplus rows are dropped and missing ones added.
    m_llenando = true;
    const auto &renglones = m_dialogo.Renglones();
    m_grid->setRowCount(int(renglones.size()));
    for (int f = 0; f < int(renglones.size()); ++f) {
        const DoctoInventarios::Renglon &r = renglones[size_t(f)];
        m_grid->setItem(f, colClave, soloLectura(r.clave));
        m_grid->setItem(f, colNombre, soloLectura(r.nombre));
        m_grid->setItem(f, colUnidad, soloLectura(r.unidad));
        m_grid->setItem(f, colSurtidas,
                        soloLectura(formats::groupedNumber(r.surtidas, kDecimalesRenglon)));
        m_grid->setItem(f, colPorSurtir,
                        soloLectura(formats::groupedNumber(r.porSurtir, kDecimalesRenglon)));
        // Only the quantity to supply is editable. It is shown as its normalized text, while
        // supplied and pending figures are grouped with `kDecimalesRenglon` decimals.
        m_grid->setItem(f, colASurtir, new QTableWidgetItem(r.aSurtir.normalized().toString()));
        auto *marca = new QTableWidgetItem;
        // The tick cell is checkable but not text-editable, so only its check state can change.
        marca->setFlags((marca->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
        marca->setCheckState(r.seleccionado ? Qt::Checked : Qt::Unchecked);
        m_grid->setItem(f, colOrdenar, marca);
    }
    m_llenando = false;
}

void TfmDoctoInventarios::dblConceptoInvCloseUp(int indice)
{
    // The concept decides whether a cost centre applies, so the combo is synced again afterwards.
    // Request windows have no such combo and only record the concept.
    m_dialogo.ElegirConcepto(indice);
    if (!m_dblCentroCosto)
        return;
    const QSignalBlocker bloqueo(m_dblCentroCosto);
    m_dblCentroCosto->setEnabled(m_dialogo.centroCostoHabilitado());
    m_dblCentroCosto->setCurrentIndex(m_dialogo.centroCostoHabilitado() ? m_dialogo.centroCosto()
                                                                         : -1);
}

void TfmDoctoInventarios::MarcarRegistros(bool marcar)
{
    // The lines are filled again afterwards: a refused quantity still being typed stops it,
    // rather than the line's stored figure coming back over it.
    if (!entregarEdiciones(this))
        return;
    // Nothing changes unless the user confirms.
    if (!dialogs().question(marcar ? QStringLiteral("¿Está seguro de que desea marcar todos los "
                                                    "registros de la lista?")
                                   : QStringLiteral("¿Está seguro de que desea desmarcar todos "
                                                    "los registros de la lista?")))
        return;
    try {
        const WaitCursor espera;
        m_dialogo.MarcarRegistros(marcar);
    } catch (const DbError &e) {
        // A database error is reported, but the grid is still refilled so it shows whatever state
        // the document now holds.
        avisarError(e, LugarError{marcar ? QStringLiteral("Error al marcar registros.\r")
                                         : QStringLiteral("Error al desmarcar registros.\r"),
                                  {},
                                  true});
    }
    llenarRenglones();
}

void TfmDoctoInventarios::celdaCambiada(int fila, int columna)
{
    // Changes made by this dialog's own filling are ignored. A tick is forwarded as the line's
    // selection, and only the quantity column goes on to be parsed.
    if (m_llenando)
        return;
    if (columna == colOrdenar) {
        m_dialogo.PonerSeleccion(fila, m_grid->item(fila, columna)->checkState() == Qt::Checked);
        return;
    }
    if (columna != colASurtir)
        return;
    const QString tecleado = m_grid->item(fila, columna)->text();
    // The document parses the text and may change both the quantity and the tick of the line. For
    // a refused entry, the line keeps its old quantity and the message is shown.
    const ResultadoReglaCotizacion r = m_dialogo.PonerCantidadTecleada(fila, tecleado);
    if (!r.ok && !r.mensaje.isEmpty())
        dialogs().information(r.mensaje);
    // The line is read after `PonerCantidadTecleada`, so the cell shows the quantity and tick the
    // document kept.
    const DoctoInventarios::Renglon &renglon = m_dialogo.Renglones()[size_t(fila)];
    // The guard stops these two writes from re-entering this handler through `cellChanged`.
    m_llenando = true;
    m_grid->item(fila, colASurtir)->setText(renglon.aSurtir.normalized().toString());
    m_grid->item(fila, colOrdenar)->setCheckState(renglon.seleccionado ? Qt::Checked
                                                                       : Qt::Unchecked);
    m_llenando = false;
    // The line keeps its quantity; what was typed and refused stays in the cell's edit to be
    // mended, never lost.
    if (!r.ok && !r.mensaje.isEmpty())
        conservarTecleado(m_grid, m_grid->model()->index(fila, colASurtir), tecleado);
    // Only an accepted quantity leads to the budget check. The lots window opens only for lines
    // that use lots.
    if (r.ok)
        avisarPresupuestoUnidades(fila);
    if (r.ok && renglon.lotes())
        abrirLotes(fila);
}

void TfmDoctoInventarios::avisarPresupuestoUnidades(int fila)
{
    const DoctoInventarios::Renglon &r = m_dialogo.Renglones()[size_t(fila)];
    // Lines without a positive article id have no unit budget to check.
    if (r.articuloId <= 0)
        return;
    // Unit budgets count supplied units in the lines' own unit.
    const Decimal unidades = m_dialogo.UnidadesRenglon(fila);
    try {
        // The query runs with the line's units. The summary window opens only when the result
        // carries `aviso`.
        if (!presupuesto::ConsultarPresupuestoUnidades(m_tr, r.articuloId, m_dialogo.Ano,
                                                       m_dialogo.DepartamentoId, unidades)
                 .aviso)
            return;
    } catch (const DbError &e) {
        avisarError(e, kLugar);
        return;
    }
    // An unticked line passes 0 units, so the summary counts nothing from this line.
    presupuesto::MostrarResumenPresuUnids(r.articuloId, m_dialogo.Ano, m_dialogo.DepartamentoId,
                                          r.seleccionado ? unidades : Decimal(0));
}

bool TfmDoctoInventarios::wwDBGrid1KeyDown(int key)
{
    const int fila = m_grid->currentRow();
    // Only F6 on a valid current row is handled; anything else goes on to the grid.
    if (key != Qt::Key_F6 || fila < 0 || fila >= int(m_dialogo.Renglones().size()))
        return false;
    const DoctoInventarios::Renglon &r = m_dialogo.Renglones()[size_t(fila)];
    // The key is consumed even when the line has no article id, and then no window opens.
    if (r.articuloId > 0)
        presupuesto::MostrarResumenPresuUnids(
            r.articuloId, m_dialogo.Ano, m_dialogo.DepartamentoId,
            r.seleccionado ? m_dialogo.UnidadesRenglon(fila) : Decimal(0));
    return true;
}

bool TfmDoctoInventarios::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses on an enabled grid are intercepted. Every other event follows `QDialog`'s
    // own filtering.
    if (watched == m_grid && m_grid->isEnabled() && event->type() == QEvent::KeyPress &&
        wwDBGrid1KeyDown(static_cast<QKeyEvent *>(event)->key()))
        return true;
    return QDialog::eventFilter(watched, event);
}

void TfmDoctoInventarios::abrirLotes(int fila)
{
    const DoctoInventarios::Renglon &r = m_dialogo.Renglones()[size_t(fila)];
    try {
        // Lots are counted in the warehouse's unit: the line's units are shown and labelled in
        // it, whatever unit they were typed in.
        lotes().Mostrar(r.nombre, m_dialogo.UnidadesAlmacen(fila).normalized().toString(),
                        DoctoInventarios::UnidadAlmacen(r), r.articuloId, r.doctoRqDetId,
                        m_dialogo.AlmacenOrigenId());
    } catch (const DbError &e) {
        avisarError(e, kLugar);
    }
}

void TfmDoctoInventarios::tbGuardarClick()
{
    // The quantity being typed is part of what is saved; a refused text still in its cell
    // stops the save.
    if (!entregarEdicion(m_grid))
        return;
    // On the first pass this is empty. After a run reports a shortage, it holds that shortage, so
    // `Guardar` can offer it through `TForm28`.
    std::optional<Faltantes> deLaCorrida;
    try {
        for (;;) {
            const DoctoInventarios::ResultadoGuardar r = m_dialogo.Guardar(
                [this](const QStringList &articulos) { return form28().Elegir(articulos); },
                deLaCorrida ? &*deLaCorrida : nullptr);
            // Every pass refills the grid, because `Guardar` can change quantities and ticks even
            // when it fails.
            llenarRenglones();
            if (!r.ok) {
                // A lots shortage lists its lines in `TForm29`. Any other failure shows its
                // message by type, and the dialog stays open.
                if (!r.faltantes.isEmpty())
                    form29().Mostrar(r.faltantes);
                else
                    mostrar(r.mensaje, r.tipo);
                // `r.foco` names a widget by the object names set in the constructor. When no
                // child has that name, focus stays where it was.
                if (QWidget *foco = findChild<QWidget *>(r.foco))
                    foco->setFocus();
                return;
            }
            // Without a run callback, a successful save closes the dialog at once.
            if (!m_generar)
                break;
            // The run checks the stock again while it holds the articles; what another
            // workstation took meanwhile is offered here again, the dialog still open.
            deLaCorrida = m_generar();
            if (!deLaCorrida)
                break;
            // Acceptance is cleared before going round again, so what `Mostrar` returns depends on
            // the next pass or a cancel.
            m_dialogo.Aceptado = false;
        }
    } catch (const DbError &e) {
        // A database error in the save or the run is reported and leaves the dialog open.
        avisarError(e, kLugar);
        return;
    }
    // The dialog closes only once the loop ends without a failure.
    accept();
}

void TfmDoctoInventarios::tbCancelarClick()
{
    // Clearing acceptance makes `Mostrar` return false.
    m_dialogo.Aceptado = false;
    reject();
}

} // namespace rq::inventarios
