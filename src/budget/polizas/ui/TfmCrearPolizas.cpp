/*
 * Builds the journal-entry window, which takes a date range and two output paths and then runs the
 * journal-entry generation with a progress dialog. One transaction is created on first use and
 * reused. FormShow rolls back any earlier one and starts it again before reading the tax
 * preference. The follow-up window reads through that same transaction. FormClose and Cancelar
 * roll it back.
 */
#include "budget/polizas/ui/TfmCrearPolizas.h"

#include "budget/polizas/CorridaPolizas.h"
#include "budget/polizas/ui/TfmSeguimiento.h"
#include "common/errores/MensajeError.h"
#include "common/modulo/Modulo.h"
#include "common/ui/VentanaUnica.h"
#include "db/DbError.h"
#include "db/Transaction.h"
#include "platform/dialogs/DialogService.h"
#include "platform/program/ProgramFolder.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace rq::presupuesto::polizas {

namespace {

// The message shown for a database error while preparing the window or running the generation.
const LugarError kErrorCrearPolizas{QStringLiteral("Ocurrió un error al generar las pólizas."),
                                    {}, true};

// Builds a combo that holds a single item.
QComboBox *comboFijo(const QString &elemento)
{
    auto *combo = new QComboBox;
    combo->addItem(elemento);
    // One grouping, one currency, one destination and one format exist: shown only.
    combo->setEnabled(false);
    return combo;
}

QDateEdit *fechaPolizas()
{
    auto *fecha = new QDateEdit;
    fecha->setCalendarPopup(true);
    fecha->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return fecha;
}

} // namespace

// Lays out the period, the fixed options, the output paths, the follow-up group and the
// Iniciar/Cancelar row, then wires each button to its handler.
TfmCrearPolizas::TfmCrearPolizas(Modulo &modulo, QWidget *parent)
    : VentanaModulo(parent)
    , m_modulo(modulo)
{
    setObjectName(QStringLiteral("fmCrearPolizas"));
    setWindowTitle(QStringLiteral("Creación de pólizas contables"));
    auto *layout = new QVBoxLayout(this);

    auto *periodo = new QGroupBox(QStringLiteral("Período"));
    auto *filaPeriodo = new QHBoxLayout(periodo);
    dtFechaIni = fechaPolizas();
    dtFechaFin = fechaPolizas();
    filaPeriodo->addWidget(new QLabel(QStringLiteral("Período:")));
    filaPeriodo->addWidget(dtFechaIni);
    filaPeriodo->addWidget(new QLabel(QStringLiteral("al")));
    filaPeriodo->addWidget(dtFechaFin);
    filaPeriodo->addStretch();
    layout->addWidget(periodo);

    auto *opciones = new QFormLayout;
    dbcAgrupacionPol = comboFijo(QStringLiteral("Documento"));
    dbcMoneda = comboFijo(QStringLiteral("Local"));
    opciones->addRow(QStringLiteral("Crear pólizas por:"), dbcAgrupacionPol);
    opciones->addRow(QStringLiteral("Crear en moneda:"), dbcMoneda);
    layout->addLayout(opciones);

    auto *guardar = new QGroupBox(QStringLiteral("Guardar pólizas en"));
    auto *formaGuardar = new QFormLayout(guardar);
    dbcGuardarEn = comboFijo(QStringLiteral("Archivo externo"));
    dbcFormatoArchivo = comboFijo(QStringLiteral("Pólizas VX"));
    formaGuardar->addRow(dbcGuardarEn);
    formaGuardar->addRow(QStringLiteral("Archivo en formato:"), dbcFormatoArchivo);
    auto *filaPol = new QHBoxLayout;
    ePathPol = new QLineEdit;
    Button1 = new QPushButton(QStringLiteral("Examinar..."));
    filaPol->addWidget(ePathPol);
    filaPol->addWidget(Button1);
    formaGuardar->addRow(filaPol);
    formaGuardar->addRow(
        new QLabel(QStringLiteral("Póliza de movimientos por cuenta presupuestal:")));
    auto *filaCta = new QHBoxLayout;
    ePathCta = new QLineEdit;
    Button5 = new QPushButton(QStringLiteral("Examinar..."));
    filaCta->addWidget(ePathCta);
    filaCta->addWidget(Button5);
    formaGuardar->addRow(filaCta);
    auto *nota = new QLabel(QStringLiteral(
        "Esta opción generará la póliza de los movimientos: Saldo inicial, Aumento, "
        "Disminución y Traspaso del periodo dado."));
    nota->setWordWrap(true);
    formaGuardar->addRow(nota);
    layout->addWidget(guardar);

    auto *seguimiento = new QGroupBox(QStringLiteral("Seguimiento"));
    auto *filaSeguimiento = new QHBoxLayout(seguimiento);
    auto *notaSeguimiento = new QLabel(QStringLiteral(
        "Muestra  los documentos relacionados con la solicitud de cotización indicada."));
    notaSeguimiento->setWordWrap(true);
    Button4 = new QPushButton(QStringLiteral("Ir a seguimiento de pólizas"));
    filaSeguimiento->addWidget(notaSeguimiento, 1);
    filaSeguimiento->addWidget(Button4);
    layout->addWidget(seguimiento);

    Button2 = new QPushButton(QStringLiteral("Iniciar"));
    Button3 = new QPushButton(QStringLiteral("Cancelar"));
    layout->addLayout(filaBotones({Button2, Button3}));

    // The follow-up window gets an accessor rather than a transaction, so each of its queries goes
    // through transaccion() and uses this window's current transaction.
    m_seguimiento = ventanaUnica<TfmSeguimiento>([this] {
        return new TfmSeguimiento([this]() -> Transaction & { return transaccion(); }, this);
    });

    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button5, &QPushButton::clicked, this, [this] { Button5Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
}

TfmCrearPolizas::~TfmCrearPolizas() = default;

// Creates the transaction on first call only. ensureStarted runs on every call, so a transaction
// rolled back by FormShow or FormClose is started again before it is returned.
Transaction &TfmCrearPolizas::transaccion()
{
    if (!m_tr)
        m_tr = std::make_unique<Transaction>(m_modulo.IBDatabase1);
    m_tr->ensureStarted();
    return *m_tr;
}

void TfmCrearPolizas::FormShow()
{
    try {
        // Ending the previous transaction first means each showing reads through a newly started
        // one.
        if (m_tr && m_tr->active())
            m_tr->rollback();
        Transaction &tr = transaccion();
        // Taxes are included only when the preference is exactly "S". If reading fails, the flag
        // keeps its earlier value, false on the first showing.
        m_incluirImpuestos = LeerPreferencia(tr, QStringLiteral("INC_IMPUESTO")) ==
                             QStringLiteral("S");
    } catch (const DbError &e) {
        avisarError(e, kErrorCrearPolizas);
    }
    // The defaults below are set even after a database error, so the window still opens with
    // today's range and the standard paths.
    dtFechaIni->setDate(QDate::currentDate());
    dtFechaFin->setDate(QDate::currentDate());
    for (QComboBox *combo : {dbcAgrupacionPol, dbcMoneda, dbcGuardarEn, dbcFormatoArchivo})
        combo->setCurrentIndex(0);
    // Both output files default to the program folder, written with the platform's separators.
    const QDir carpeta(programFolder());
    ePathPol->setText(QDir::toNativeSeparators(carpeta.filePath(QStringLiteral("Polizas.txt"))));
    ePathCta->setText(
        QDir::toNativeSeparators(carpeta.filePath(QStringLiteral("PolizasCuentas.txt"))));
}

void TfmCrearPolizas::FormClose()
{
    // The window only reads: its transaction holds nothing worth keeping after it closes.
    if (m_tr && m_tr->active())
        m_tr->rollback();
}

// An empty choice means the dialog was cancelled, so the current path is kept unchanged.
QString TfmCrearPolizas::examinar(const QString &actual)
{
    const QString elegido = dialogs().openFile(QStringLiteral("Abrir"), programFolder(),
                                               QStringLiteral("Archivos de texto (*.txt)"));
    return elegido.isEmpty() ? actual : QDir::toNativeSeparators(elegido);
}

void TfmCrearPolizas::Button1Click()
{
    ePathPol->setText(examinar(ePathPol->text()));
}

void TfmCrearPolizas::Button5Click()
{
    ePathCta->setText(examinar(ePathCta->text()));
}

// Collects the range and trimmed paths, runs the generation, and then shows its messages.
void TfmCrearPolizas::Button2Click()
{
    SolicitudPolizas solicitud;
    solicitud.inicio = dtFechaIni->date();
    solicitud.fin = dtFechaFin->date();
    solicitud.rutaPolizas = ePathPol->text().trimmed();
    solicitud.rutaCuentas = ePathCta->text().trimmed();
    ResultadoPolizas resultado;
    try {
        // The options pair the tax flag read at FormShow with LeerCambiarMomentos of the program
        // folder.
        const OpcionesPolizas opciones{m_incluirImpuestos, LeerCambiarMomentos(programFolder())};
        // The progress dialog starts with a maximum of 0. The callback below sets the real total
        // on each step.
        const std::unique_ptr<Progress> progreso =
            dialogs().progress(QStringLiteral("Creación de pólizas contables"), 0);
        // The run reads from its own snapshot, so its stages agree with one another.
        resultado = IniciarPolizas(m_modulo.IBDatabase1, opciones, solicitud,
                                   [&progreso](const QString &paso, int hecho, int total) {
                                       progreso->setText(paso);
                                       progreso->setMaximum(total);
                                       progreso->setValue(hecho);
                                       // The callback returns false once the user has pressed
                                       // cancel in the progress dialog.
                                       return !progreso->cancelled();
                                   });
    } catch (const DbError &e) {
        avisarError(e, kErrorCrearPolizas);
        return;
    }
    // Each message gets its own information dialog, in the order the run returned them.
    for (const QString &mensaje : resultado.mensajes)
        dialogs().information(mensaje);
}

// Rolls back the read transaction before the dialog is rejected.
void TfmCrearPolizas::Button3Click()
{
    FormClose();
    reject();
}

void TfmCrearPolizas::Button4Click()
{
    m_seguimiento().exec();
}

} // namespace rq::presupuesto::polizas
