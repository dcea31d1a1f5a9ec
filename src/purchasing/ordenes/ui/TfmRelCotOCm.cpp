/*
 * Presents RelCotOCm as a modal dialog. Mostrar loads the model (series and pending lines), copies
 * it into the series combo and the article grid, runs the dialog and returns the model's Aceptado.
 * User edits go back through celdaCambiada into PonerSeleccion or PonerAOrdenarTecleado, after
 * which the row is redrawn from the model, so the grid shows what the model holds. m_llenando
 * marks programmatic cell writes so they are not taken as user edits.
 */
#include "purchasing/ordenes/ui/TfmRelCotOCm.h"

#include "common/errores/MensajeError.h"
#include "common/ui/LimiteCaracteres.h"
#include "db/DbError.h"
#include "platform/dialogs/DialogService.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

namespace rq::ordenes {

namespace {

// Shared by the load and save error paths; avisarError shows it together with the database error.
const LugarError kLugar{
    QStringLiteral("No fue posible preparar la orden de compra parcial."), {}, true};

QTableWidgetItem *soloLectura(const QString &texto)
{
    auto *item = new QTableWidgetItem(texto);
    // Clears only the editable flag, so the cell can still be selected.
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

} // namespace

TfmRelCotOCm::TfmRelCotOCm(Transaction &tr, Modulo &modulo, QWidget *parent)
    : QDialog(parent)
    , m_relacion(tr, modulo)
{
    setWindowTitle(QStringLiteral("Orden de compra parcial"));
    auto *layout = new QVBoxLayout(this);
    auto *serie = new QHBoxLayout;
    m_lblSerie = new QLabel(QStringLiteral("Serie para la orden de compra:"), this);
    m_dblSerie = new QComboBox(this);
    m_dblSerie->setObjectName(QStringLiteral("dblSerie"));
    serie->addWidget(m_lblSerie);
    serie->addWidget(m_dblSerie);
    serie->addStretch();
    layout->addLayout(serie);

    auto *grupo = new QGroupBox(QStringLiteral("Artículos por ordenar del proveedor"), this);
    auto *g = new QVBoxLayout(grupo);
    m_dbgArticulos = new QTableWidget(0, kColumnas, grupo);
    // The typed text reaches the row as typed: its reading (PonerAOrdenarTecleado) refuses it
    // naming the field and the row.
    limitarColumnaNumero(m_dbgArticulos, colAOrdenar, kNumUnidades, false);
    m_dbgArticulos->setHorizontalHeaderLabels(
        {QStringLiteral("Clave"), QStringLiteral("Descripción"), QStringLiteral("U. med."),
         QStringLiteral("Unidades\npor ordenar"), QStringLiteral("Unidades\nordenadas"),
         QStringLiteral("Unidades\na ordenar"), QStringLiteral("Ordenar")});
    m_dbgArticulos->horizontalHeader()->setSectionResizeMode(colDescripcion, QHeaderView::Stretch);
    g->addWidget(m_dbgArticulos);
    layout->addWidget(grupo);

    auto *botones = new QHBoxLayout;
    auto *guardar = new QPushButton(QStringLiteral("Guardar"), this);
    guardar->setToolTip(QStringLiteral("Crear orden de compra"));
    auto *salir = new QPushButton(QStringLiteral("Cancelar y salir"), this);
    botones->addStretch();
    botones->addWidget(guardar);
    botones->addWidget(salir);
    layout->addLayout(botones);

    connect(guardar, &QPushButton::clicked, this, &TfmRelCotOCm::btnGuardarClick);
    connect(salir, &QPushButton::clicked, this, &TfmRelCotOCm::btnSalirClick);
    connect(m_dblSerie, QOverload<int>::of(&QComboBox::activated), this,
            [this](int i) { m_relacion.setSerie(i); });
    connect(m_dbgArticulos, &QTableWidget::cellChanged, this, &TfmRelCotOCm::celdaCambiada);
    resize(800, 450);
}

bool TfmRelCotOCm::Mostrar(int doctoRqId, const QString &tipoFolioOC)
{
    m_relacion.DoctoRqId = doctoRqId;
    try {
        // On a database error this reports the error and returns false without showing the dialog.
        m_relacion.FormShow(tipoFolioOC);
    } catch (const DbError &e) {
        avisarError(e, kLugar);
        return false;
    }
    llenar();
    exec();
    // exec blocks until accept or reject; Aceptado is whatever the model holds then, set by
    // Guardar and cleared by Cancelar.
    return m_relacion.Aceptado;
}

void TfmRelCotOCm::llenar()
{
    // Every setItem below emits cellChanged, and this flag makes celdaCambiada ignore those
    // signals.
    m_llenando = true;
    {
        // Combo signals are blocked while it is cleared and refilled; the current index then comes
        // from the model.
        const QSignalBlocker bloqueo(m_dblSerie);
        m_dblSerie->clear();
        for (const Row &s : m_relacion.Series())
            m_dblSerie->addItem(s[QStringLiteral("SERIE")].asString().trimmed());
        m_dblSerie->setCurrentIndex(m_relacion.serieActual());
    }
    // The label and the combo are hidden together, while enabling depends separately on the model.
    m_dblSerie->setVisible(m_relacion.serieVisible());
    m_lblSerie->setVisible(m_relacion.serieVisible());
    m_dblSerie->setEnabled(m_relacion.serieHabilitada());

    const auto &renglones = m_relacion.Renglones();
    m_dbgArticulos->setRowCount(int(renglones.size()));
    for (int f = 0; f < int(renglones.size()); ++f) {
        const RelCotOCm::Renglon &r = renglones[size_t(f)];
        m_dbgArticulos->setItem(f, colClave, soloLectura(r.clave));
        m_dbgArticulos->setItem(f, colDescripcion, soloLectura(r.descripcion));
        m_dbgArticulos->setItem(f, colUnidad, soloLectura(r.unidad));
        m_dbgArticulos->setItem(f, colPorOrdenar, soloLectura(r.porOrdenar.toString(5)));
        m_dbgArticulos->setItem(f, colOrdenadas, soloLectura(r.ordenadas.toString(5)));
        // The only editable text column; units are shown with five decimals, as in the other unit
        // columns.
        m_dbgArticulos->setItem(f, colAOrdenar, new QTableWidgetItem(r.aOrdenar.toString(5)));
        auto *marca = new QTableWidgetItem;
        // The check box can be toggled but its text cannot be edited; each toggle emits
        // cellChanged for this column.
        marca->setFlags((marca->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
        marca->setCheckState(r.seleccionado ? Qt::Checked : Qt::Unchecked);
        m_dbgArticulos->setItem(f, colOrdenar, marca);
    }
    m_llenando = false;
}

void TfmRelCotOCm::celdaCambiada(int fila, int columna)
{
    if (m_llenando)
        return;
    if (columna == colOrdenar) {
        // The check state is passed on as it is, and the model handles any consequences.
        m_relacion.PonerSeleccion(fila,
                                  m_dbgArticulos->item(fila, columna)->checkState() == Qt::Checked);
        return;
    }
    if (columna != colAOrdenar)
        return;
    const QString tecleado = m_dbgArticulos->item(fila, columna)->text();
    const ResultadoReglaCotizacion r = m_relacion.PonerAOrdenarTecleado(fila, tecleado);
    // A refusal that carries no message shows nothing.
    if (!r.ok && !r.mensaje.isEmpty())
        dialogs().information(r.mensaje);
    // The row shows what it holds: the typed value, or the old one when refused.
    const RelCotOCm::Renglon &renglon = m_relacion.Renglones()[size_t(fila)];
    // setText and setCheckState emit cellChanged again, and the flag stops that recursion.
    m_llenando = true;
    m_dbgArticulos->item(fila, colAOrdenar)->setText(renglon.aOrdenar.toString(5));
    m_dbgArticulos->item(fila, colOrdenar)
        ->setCheckState(renglon.seleccionado ? Qt::Checked : Qt::Unchecked);
    m_llenando = false;
    // What was typed and refused stays in the cell's edit to be mended, never lost.
    if (!r.ok && !r.mensaje.isEmpty())
        conservarTecleado(m_dbgArticulos, m_dbgArticulos->model()->index(fila, colAOrdenar),
                          tecleado);
}

void TfmRelCotOCm::btnGuardarClick()
{
    // The units being typed are part of what is saved; a refused text still in its cell stops
    // the save.
    if (!entregarEdicion(m_dbgArticulos))
        return;
    try {
        const ResultadoReglaCotizacion r = m_relacion.Guardar();
        // A refusal keeps the dialog open so the rows can be corrected.
        if (!r.ok) {
            if (!r.mensaje.isEmpty())
                dialogs().information(r.mensaje);
            return;
        }
    } catch (const DbError &e) {
        // After a database error the dialog stays open.
        avisarError(e, kLugar);
        return;
    }
    accept();
}

void TfmRelCotOCm::btnSalirClick()
{
    // Aceptado is cleared before reject, so Mostrar returns false.
    m_relacion.Cancelar();
    reject();
}

} // namespace rq::ordenes
