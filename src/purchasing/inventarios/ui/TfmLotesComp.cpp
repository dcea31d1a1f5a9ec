/*
 * Dialog that assigns the units of one inventory line to lots, a thin view over `LotesComp`, which
 * holds the lots, parses the typed units and decides every rule. `Mostrar` opens the data, fills
 * the lot lookup and the grid, then runs modally. The row being edited lives in `m_actual` while
 * `m_editando` is set. It is posted through `Publicar`, which is triggered by finishing the units
 * field, by "Aceptar", or by a subclass's `dblLotes1Exit`. After each post or delete, `llenar`
 * rebuilds the grid and footer from `LotesComp`.
 */
#include "purchasing/inventarios/ui/TfmLotesComp.h"

#include "common/errores/MensajeError.h"
#include "common/textos/LimitesCaptura.h"
#include "common/ui/LimiteCaracteres.h"
#include "db/DbError.h"
#include "db/Formats.h"
#include "platform/dialogs/DialogService.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace rq::inventarios {

namespace {

// Shared by every `DbError` handler below, so each failure in this dialog is reported with the
// same message.
const LugarError kLugarLotes{QStringLiteral("No fue posible registrar los lotes."), {}, true};

} // namespace

TfmLotesComp::TfmLotesComp(Transaction &tr, QWidget *parent)
    : QDialog(parent)
    , m_lotes(tr)
{
    setWindowTitle(QStringLiteral("Lotes"));
    auto *layout = new QVBoxLayout(this);
    auto *datos = new QFormLayout;
    m_eNombreArticulo = new QLineEdit(this);
    m_eNombreArticulo->setReadOnly(true);
    datos->addRow(QStringLiteral("Artículo:"), m_eNombreArticulo);
    auto *unidades = new QHBoxLayout;
    m_eUnidades = new QLineEdit(this);
    m_eUnidades->setReadOnly(true);
    m_eUnidadMedida = new QLabel(this);
    unidades->addWidget(m_eUnidades);
    unidades->addWidget(m_eUnidadMedida);
    datos->addRow(QStringLiteral("Unidades:"), unidades);
    layout->addLayout(datos);

    // Cells are never edited in place: a row is edited through the lot lookup and units field
    // below and shown here only after it is posted.
    m_dbgLotes = new QTableWidget(0, 2, this);
    m_dbgLotes->setObjectName(QStringLiteral("dbgLotes"));
    m_dbgLotes->setHorizontalHeaderLabels({QStringLiteral("Clave"), QStringLiteral("Unidades")});
    m_dbgLotes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_dbgLotes->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_dbgLotes->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_dbgLotes);
    m_pie = new QLabel(this);
    layout->addWidget(m_pie);

    auto *edicion = new QHBoxLayout;
    edicion->addWidget(new QLabel(QStringLiteral("Lote"), this));
    m_dblLotes1 = new QComboBox(this);
    m_dblLotes1->setObjectName(QStringLiteral("dblLotes1"));
    m_dblLotes1->setEditable(true);
    // Lets `eventFilter` see the lookup losing focus, which calls the virtual `dblLotes1Exit`.
    m_dblLotes1->installEventFilter(this);
    edicion->addWidget(m_dblLotes1, 1);
    m_eUnidadesLote = new QLineEdit(this);
    limitarNumero(m_eUnidadesLote, kNumUnidades);
    edicion->addWidget(m_eUnidadesLote);
    auto *nuevo = new QPushButton(QStringLiteral("Nuevo"), this);
    auto *eliminar = new QPushButton(QStringLiteral("Eliminar"), this);
    edicion->addWidget(nuevo);
    edicion->addWidget(eliminar);
    layout->addLayout(edicion);

    auto *botones = new QHBoxLayout;
    auto *aceptar = new QPushButton(QStringLiteral("Aceptar"), this);
    aceptar->setObjectName(QStringLiteral("btnAceptar"));
    auto *cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    cancelar->setObjectName(QStringLiteral("btnCancelar"));
    botones->addStretch();
    botones->addWidget(aceptar);
    botones->addWidget(cancelar);
    layout->addLayout(botones);

    connect(nuevo, &QPushButton::clicked, this, &TfmLotesComp::Nuevo);
    connect(eliminar, &QPushButton::clicked, this, &TfmLotesComp::Eliminar);
    connect(aceptar, &QPushButton::clicked, this, &TfmLotesComp::btnAceptarClick);
    connect(cancelar, &QPushButton::clicked, this, &TfmLotesComp::btnCancelarClick);
    // This signal also fires on a column change within the same row, and that must not reload the
    // editor over what is being typed.
    connect(m_dbgLotes, &QTableWidget::currentCellChanged, this,
            [this](int fila, int, int anterior, int) {
                if (fila != anterior)
                    filaElegida(fila);
            });
    // Fires on Return and on focus loss. Once a post succeeds, `m_editando` is false, so a second
    // firing posts nothing.
    connect(m_eUnidadesLote, &QLineEdit::editingFinished, this, [this] {
        if (m_editando)
            Publicar();
    });
    resize(420, 360);
}

void TfmLotesComp::Mostrar(const QString &nombreArticulo, const QString &unidades,
                           const QString &unidad, int articuloId, int doctoRqDetId, int almacenId)
{
    // Runs first because the lookup and the grid below read what it loads. A `DbError` here leaves
    // the dialog unshown.
    m_lotes.Abrir(nombreArticulo, unidades, unidad, articuloId, doctoRqDetId, almacenId);
    m_eNombreArticulo->setText(nombreArticulo);
    m_eUnidades->setText(unidades);
    m_eUnidadMedida->setText(unidad);
    m_dblLotes1->clear();
    // Each item shows the key and its stock with two decimals, while its data holds the bare key
    // that `Publicar` prefers.
    for (const Row &d : m_lotes.Disponibles())
        m_dblLotes1->addItem(d[QStringLiteral("CLAVE")].asString() + QStringLiteral("  (") +
                                 formats::groupedNumber(d[QStringLiteral("EXISTENCIA")].asDecimal(),
                                                        2) +
                                 u')',
                             d[QStringLiteral("CLAVE")].asString());
    // Cleared before the rows are rebuilt. The row loaded next sets it again.
    m_editando = false;
    llenar();
    // With no lots yet, editing starts on a new row holding the line's units. Otherwise, moving to
    // row 0 after the signal blocker in `llenar` has gone reaches `filaElegida` and loads that
    // row.
    if (m_lotes.Lotes().empty())
        Nuevo();
    else
        m_dbgLotes->setCurrentCell(0, 0);
    m_dbgLotes->setFocus();
    exec();
}

void TfmLotesComp::llenar()
{
    const auto &lotes = m_lotes.Lotes();
    // Resizing and refilling would otherwise emit `currentCellChanged` and load a row into the
    // editor mid-rebuild, over an unposted edit.
    const QSignalBlocker bloqueo(m_dbgLotes);
    m_dbgLotes->setRowCount(int(lotes.size()));
    for (int f = 0; f < int(lotes.size()); ++f) {
        m_dbgLotes->setItem(f, 0, new QTableWidgetItem(lotes[size_t(f)].clave));
        m_dbgLotes->setItem(
            f, 1, new QTableWidgetItem(formats::groupedNumber(lotes[size_t(f)].unidades, 2)));
    }
    m_pie->setText(m_lotes.PieLotes() + QStringLiteral("    ") + m_lotes.PieUnidades());
}

void TfmLotesComp::filaElegida(int fila)
{
    if (fila < 0 || fila >= int(m_lotes.Lotes().size()))
        return;
    // Edits go to this copy and reach `LotesComp` only through `PublicarTecleado`.
    m_actual = m_lotes.Lotes()[size_t(fila)];
    m_editando = true;
    m_dblLotes1->setCurrentText(m_actual.clave);
    m_eUnidadesLote->setText(m_actual.unidades.toString());
}

void TfmLotesComp::Nuevo()
{
    m_actual = m_lotes.Nuevo();
    m_editando = true;
    m_dblLotes1->setCurrentText(QString());
    m_eUnidadesLote->setText(m_actual.unidades.toString());
}

bool TfmLotesComp::Publicar()
{
    if (!m_editando)
        return true;
    // `findText` matches the whole display text exactly. Picking "L-7  (12.00)" gives item data
    // "L-7", while typing "L-7" matches no item, so the trimmed text "L-7" is used.
    const int i = m_dblLotes1->findText(m_dblLotes1->currentText());
    m_actual.clave = i >= 0 && !m_dblLotes1->itemData(i).isNull()
                         ? m_dblLotes1->itemData(i).toString()
                         : m_dblLotes1->currentText().trimmed();
    try {
        // The units go as typed text, so parsing and checking stay in `LotesComp`. A refusal keeps
        // the row in edit for correction.
        const ResultadoReglaCotizacion r =
            m_lotes.PublicarTecleado(m_actual, m_eUnidadesLote->text());
        if (!r.ok) {
            dialogs().warning(r.mensaje);
            return false;
        }
    } catch (const DbError &e) {
        avisarError(e, kLugarLotes);
        return false;
    }
    // Cleared only on success, so a refused row is tried again by "Aceptar".
    m_editando = false;
    llenar();
    return true;
}

void TfmLotesComp::Eliminar()
{
    // Grid rows and `Lotes()` share one order because `llenar` builds the rows in that order, so
    // the row index names the lot.
    const int fila = m_dbgLotes->currentRow();
    if (fila < 0 || fila >= int(m_lotes.Lotes().size()))
        return;
    if (!dialogs().question(QStringLiteral("¿Eliminar el registro?")))
        return;
    try {
        m_lotes.Borrar(fila);
    } catch (const DbError &e) {
        avisarError(e, kLugarLotes);
    }
    // The editor is dropped and the grid rebuilt even after a failed delete, so the grid shows
    // whatever `LotesComp` now holds.
    m_editando = false;
    llenar();
}

void TfmLotesComp::btnAceptarClick()
{
    // A refused or failed pending row keeps the dialog open before anything is accepted.
    if (!Publicar())
        return;
    try {
        QString aviso;
        // `LotesComp` may ask questions through the callback and leave a warning in `aviso`. The
        // grid is rebuilt because accepting may change the lots, and the dialog closes only when
        // `Aceptar` returns true.
        const bool cerrar =
            m_lotes.Aceptar([](const QString &pregunta) { return dialogs().question(pregunta); },
                            &aviso);
        llenar();
        if (!aviso.isEmpty())
            dialogs().warning(aviso);
        if (cerrar)
            accept();
    } catch (const DbError &e) {
        avisarError(e, kLugarLotes);
    }
}

void TfmLotesComp::btnCancelarClick()
{
    try {
        // Closing is decided by `LotesComp`, which may confirm through the callback first.
        if (m_lotes.Cancelar([](const QString &pregunta) { return dialogs().question(pregunta); }))
            reject();
    } catch (const DbError &e) {
        avisarError(e, kLugarLotes);
    }
}

bool TfmLotesComp::eventFilter(QObject *watched, QEvent *event)
{
    // Only the lookup's focus loss is handled. Returning the base result still lets the combo
    // receive its own focus-out.
    if (watched == m_dblLotes1 && event->type() == QEvent::FocusOut)
        dblLotes1Exit();
    return QDialog::eventFilter(watched, event);
}

} // namespace rq::inventarios
