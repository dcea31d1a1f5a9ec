/*
 * Dialog that edits the date and amount of one existing movement inside the module's current
 * period. FormShow opens a fresh transaction on the module database, loads the movement chosen by
 * MovimientoId and fills the read-only labels. tbGuardarClick checks the amount, asks for
 * confirmation and passes the row's movement and type, with the new date and amount, to
 * ModificarMovimiento, committing only when the rules accept. Aceptado tells the caller whether a
 * change was committed; Salir and FormClose roll back whatever is still open.
 */
#include "budget/movimientos/ui/TfmModifMovtos.h"

#include "budget/movimientos/ui/EdicionMovimientos.h"

#include "budget/movimientos/ReglasMovimientos.h"
#include "common/modulo/Modulo.h"
#include "common/ui/Barra.h"
#include "common/ui/LimiteCaracteres.h"
#include "db/DbError.h"
#include "db/Formats.h"
#include "platform/dialogs/DialogService.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace rq::presupuesto::movimientos {

TfmModifMovtos::TfmModifMovtos(Modulo &modulo, QWidget *parent)
    : VentanaModulo(parent)
    , m_modulo(modulo)
    , m_tr(modulo.IBDatabase1)
{
    setObjectName(QStringLiteral("fmModifMovtos"));
    setWindowTitle(QStringLiteral("Modificar movimientos"));
    auto *layout = new QVBoxLayout(this);
    QToolBar *barra = catalogos::nuevaBarra(this);
    tbGuardar = catalogos::botonBarra(barra, QStringLiteral("Guardar"));
    tbSalir = catalogos::botonBarra(barra, QStringLiteral("Salir"));
    layout->addWidget(barra);
    auto *campos = new QFormLayout;
    lblTipo = new QLabel;
    campos->addRow(QStringLiteral("Tipo de movimiento:"), lblTipo);
    dtFecha = new QDateEdit;
    dtFecha->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    dtFecha->setCalendarPopup(true);
    campos->addRow(QStringLiteral("Fecha:"), dtFecha);
    lblCuentaOrigen = new QLabel;
    lblNombreOrigen = new QLabel;
    lblCentroOrigen = new QLabel;
    campos->addRow(QStringLiteral("No. Cuenta origen:"), lblCuentaOrigen);
    campos->addRow(QString(), lblNombreOrigen);
    campos->addRow(QStringLiteral("Centro Costos:"), lblCentroOrigen);
    eImporte = new QLineEdit;
    limitarImporte(eImporte);
    campos->addRow(QStringLiteral("Importe:"), eImporte);
    lblCuentaDestino = new QLabel;
    lblNombreDestino = new QLabel;
    lblCentroDestino = new QLabel;
    campos->addRow(QStringLiteral("No. Cuenta destino:"), lblCuentaDestino);
    campos->addRow(QString(), lblNombreDestino);
    campos->addRow(QStringLiteral("Centro Costos:"), lblCentroDestino);
    // Destination labels and their row captions are grouped so FormShow can hide the whole
    // destination part in one loop; entries may be null, which FormShow skips.
    m_destino = {lblCuentaDestino, lblNombreDestino, lblCentroDestino,
                 campos->labelForField(lblCuentaDestino), campos->labelForField(lblNombreDestino),
                 campos->labelForField(lblCentroDestino)};
    layout->addLayout(campos);
    connect(tbGuardar, &QToolButton::clicked, this, [this] { tbGuardarClick(); });
    connect(tbSalir, &QToolButton::clicked, this, [this] { tbSalirClick(); });
}

void TfmModifMovtos::FormShow()
{
    // Each showing starts as not accepted and without a row, so a failed load leaves nothing from
    // the previous movement that Guardar could save.
    Aceptado = false;
    m_fila.reset();
    try {
        if (m_tr.active())
            m_tr.rollback();
        // A new transaction per showing: the read below and a later save share it.
        m_tr.start();
        // The movement is looked up by MovimientoId within the module's current period; only the
        // first row returned is used.
        const std::vector<Row> filas = Movimientos(m_tr).Obtener(
            MovimientoId, {}, 0, m_modulo.FechaIniPeriodo, m_modulo.FechaFinPeriodo, QString());
        if (!filas.empty())
            m_fila = filas.front();
    } catch (const DbError &e) {
        avisarError(e, ErrorMovimiento());
    }
    // Without a row, Guardar stays disabled and the warning is shown; the fields keep whatever
    // they held before.
    tbGuardar->setEnabled(m_fila.has_value());
    if (!m_fila) {
        dialogs().warning(kMensajeModificado);
        return;
    }
    const Row &f = *m_fila;
    lblTipo->setText(f["NOMBRE_TIPO_MOVTO"].asString());
    dtFecha->setDate(f["FECHA"].asDate());
    lblCuentaOrigen->setText(f["NO_CTA_FTE"].asString());
    lblNombreOrigen->setText(f["NOMBRE_CTA_FTE"].asString());
    lblCentroOrigen->setText(f["NOMBRE_CENTRO_FTE"].asString());
    // The amount is edited without its sign, with two decimals: a stored origin amount of -250
    // appears as 250 with two decimal places.
    eImporte->setText(formats::number(f["IMPORTE_CUENTA_FTE"].asDecimal().abs(), 2));
    // ConDestino decides from SIGNO whether the destination rows are shown at all.
    const bool destino = ConDestino(f["SIGNO"].asString());
    for (QWidget *w : m_destino) {
        if (w)
            w->setVisible(destino);
    }
    lblCuentaDestino->setText(f["NO_CTA_DEST"].asString());
    lblNombreDestino->setText(f["NOMBRE_CTA_DEST"].asString());
    lblCentroDestino->setText(f["NOMBRE_CENTRO_DEST"].asString());
}

void TfmModifMovtos::tbGuardarClick()
{
    if (!m_fila)
        return;
    const std::optional<Decimal> importe = importeDe(eImporte);
    // An amount that importeDe rejects, or a "no" to the question, ends here with nothing changed.
    if (!importe || !dialogs().question(QStringLiteral(
                        "¿Desea guardar las modificaciones realizadas a éste movimiento?")))
        return;
    const Periodo periodo{m_modulo.FechaIniPeriodo, m_modulo.FechaFinPeriodo};
    try {
        // Type and accounts come from the loaded row; only the new date and amount come from the
        // form.
        const ResultadoReglaMovimientos r =
            ModificarMovimiento(m_tr, MovimientoDeFila(*m_fila), TipoDeFila(*m_fila),
                                dtFecha->date(), *importe, periodo);
        if (!r.ok) {
            for (const QString &m : r.mensajes)
                dialogs().warning(m);
            (r.foco == QLatin1String("FECHA") ? static_cast<QWidget *>(dtFecha) : eImporte)
                ->setFocus();
            return;
        }
        m_tr.commit();
    } catch (const DbError &e) {
        avisarError(e, ErrorMovimiento());
        // The window stays open for another "Guardar", which must not commit this attempt too.
        descartarIntento(m_tr);
        return;
    }
    // Aceptado tells the caller that a change was committed.
    Aceptado = true;
    accept();
}

void TfmModifMovtos::tbSalirClick()
{
    // Leaving discards anything uncommitted in this dialog's transaction.
    if (m_tr.active())
        m_tr.rollback();
    reject();
}

void TfmModifMovtos::FormClose()
{
    // Rolls back whatever is still open, as Salir does.
    if (m_tr.active())
        m_tr.rollback();
}

} // namespace rq::presupuesto::movimientos
