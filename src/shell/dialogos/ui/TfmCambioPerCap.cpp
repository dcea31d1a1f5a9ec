/*
 * The capture-period window, built on CambioPeriodoCaptura. FormShow starts an edit and fills the
 * pickers, btnAceptarClick validates and commits through Aceptar, and FormClose rolls back unless
 * Aceptado is set. CambiarPeriodoCaptura is the entry point: it checks the permission, runs the
 * window modally and reloads the module window's capture period. Aceptado carries the outcome to
 * FormClose and to that caller.
 */
#include "shell/dialogos/ui/TfmCambioPerCap.h"

#include "common/errores/MensajeError.h"
#include "db/DbError.h"
#include "platform/dialogs/DialogService.h"
#include "common/modulo/Modulo.h"
#include "common/permisos/ClavesPermiso.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace rq {

TfmCambioPerCap::TfmCambioPerCap(QWidget *parent)
    : VentanaModulo(parent)
{
    setWindowTitle(QStringLiteral("Cambiar período"));
    Label1 = new QLabel(QStringLiteral("Indique el período habilitado para capturar "), this);
    Label2 = new QLabel(QStringLiteral("documentos."), this);
    dtpFechaIni = new QDateEdit(this);
    dtpFechaFin = new QDateEdit(this);
    // Both pickers use the day/month/year order in which the period is stored as text.
    for (QDateEdit *picker : {dtpFechaIni, dtpFechaFin}) {
        picker->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        picker->setCalendarPopup(true);
    }
    btnAceptar = new QPushButton(QStringLiteral("Aceptar"), this);
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Fecha inicial:"), this), 0, 0);
    grid->addWidget(dtpFechaIni, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Fecha final:"), this), 1, 0);
    grid->addWidget(dtpFechaFin, 1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    layout->addLayout(grid);
    layout->addLayout(filaBotones({btnAceptar, btnCancelar}));

    connect(btnAceptar, &QPushButton::clicked, this, [this] { btnAceptarClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { btnCancelarClick(); });
}

TfmCambioPerCap::~TfmCambioPerCap() = default;

CambioPeriodoCaptura &TfmCambioPerCap::periodo()
{
    // The window lives for the whole run; its transaction follows the module window's database.
    Database &database = Form1().IBDatabase1;
    // The editor is compared with the database by address. When the module window's database
    // changes, a new editor replaces the old one, so its transaction always belongs to the current
    // database.
    if (!m_periodo || m_database != &database) {
        m_periodo = std::make_unique<CambioPeriodoCaptura>(database);
        m_database = &database;
    }
    return *m_periodo;
}

void TfmCambioPerCap::FormShow()
{
    // Reset at each showing so an earlier acceptance cannot make FormClose keep a later, cancelled
    // edit.
    Aceptado = false;
    const CambioPeriodoCaptura::Inicio inicio = periodo().Iniciar();
    // On failure Iniciar has already rolled back; the pickers keep whatever dates they held and
    // the window stays shown.
    if (!inicio.ok) {
        dialogs().information(inicio.mensaje);
        return;
    }
    dtpFechaIni->setDate(inicio.inicio);
    dtpFechaFin->setDate(inicio.fin);
}

void TfmCambioPerCap::FormClose()
{
    // Rows the showing inserted are not kept, and no transaction stays open behind the window.
    if (!Aceptado)
        periodo().Cancelar();
}

void TfmCambioPerCap::btnAceptarClick()
{
    const QString mensaje = periodo().Aceptar(dtpFechaIni->date(), dtpFechaFin->date(),
                                              Form1().FechaIniPeriodo, Form1().FechaFinPeriodo);
    // A refusal keeps the window open for another try. After a failed commit the rows inserted at
    // showing are gone, and the next Aceptar inserts them again.
    if (!mensaje.isEmpty()) {
        dialogs().information(mensaje);
        return;
    }
    // Set before accept() so the close handling sees that the edit was committed.
    Aceptado = true;
    accept();
}

void TfmCambioPerCap::btnCancelarClick()
{
    reject();
}

bool CambiarPeriodoCaptura(TfmCambioPerCap &fmCambioPerCap)
{
    try {
        // Any result below 1 counts as no permission, and the window is not shown.
        if (Form1().TienePermiso(QString::fromLatin1(permisos::kCambiarPeriodoCaptura)) < 1) {
            dialogs().information(
                QStringLiteral("Necesita tener permisos para cambiar período de captura."));
            return false;
        }
        fmCambioPerCap.exec();
        // Runs whether the window was accepted or cancelled, so the module window always re-reads
        // the stored period.
        Form1().CargarPeriodoCaptura();
    } catch (const DbError &e) {
        avisarError(e, {QStringLiteral("No fue posible cambiar el período de captura.")});
        return false;
    }
    // True only when Aceptar committed the new period.
    return fmCambioPerCap.Aceptado;
}

} // namespace rq
