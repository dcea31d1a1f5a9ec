/*
 * Dialog that adds a requisition's lines to an existing request. setCotizacion gives it the
 * request's transaction, id and user. FormShow lists the lines still to quote inside that
 * transaction. Guardar passes the chosen lines, with Modo, to AgregarRequisicion. Without a
 * transaction the dialog lists nothing and saves nothing, and Aceptado stays false.
 */
#include "purchasing/conversion/ui/TfmCotizacionesAgregaReq.h"

#include "common/errores/MensajeError.h"
#include "db/DbError.h"
#include "platform/dialogs/DialogService.h"
#include "purchasing/conversion/ui/RejillaRenglones.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace rq::conversion {

TfmCotizacionesAgregaReq::TfmCotizacionesAgregaReq(QWidget *parent)
    : VentanaModulo(parent)
    , m_lista(ListaRenglones::Tipo::Agregar)
{
    setWindowTitle(QStringLiteral("Agregar a cotización          "));
    auto *layout = new QVBoxLayout(this);
    auto *barra = new QToolBar(this);
    tbGuardar = new QToolButton(barra);
    tbGuardar->setText(QStringLiteral("Guardar"));
    tbGuardar->setToolTip(QStringLiteral("Guardar y cerrar"));
    tbSalir = new QToolButton(barra);
    tbSalir->setText(QStringLiteral("Salir"));
    tbSalir->setToolTip(QStringLiteral("Cancelar y salir"));
    barra->addWidget(tbGuardar);
    barra->addWidget(tbSalir);
    layout->addWidget(barra);
    layout->addWidget(new QLabel(QStringLiteral("   Artículos a cotizar"), this));
    gbArticulos = new QGroupBox(QStringLiteral("Artículos por cotizar del proveedor"), this);
    auto *a = new QVBoxLayout(gbArticulos);
    dbgArticulos = new RejillaRenglones(gbArticulos);
    dbgArticulos->setLista(&m_lista);
    dbgArticulos->horizontalHeader()->setStretchLastSection(true); // the notes
    a->addWidget(dbgArticulos);
    layout->addWidget(gbArticulos, 1);
    connect(tbGuardar, &QToolButton::clicked, this, &TfmCotizacionesAgregaReq::tbGuardarClick);
    connect(tbSalir, &QToolButton::clicked, this, &TfmCotizacionesAgregaReq::tbSalirClick);
    resize(960, 460);
}

void TfmCotizacionesAgregaReq::setCotizacion(Transaction *trCotizacion, int doctoCotId,
                                             const QString &usuario)
{
    m_tr = trCotizacion;
    m_doctoCotId = doctoCotId;
    m_usuario = usuario;
}

void TfmCotizacionesAgregaReq::FormShow()
{
    Aceptado = false;
    m_lista.vaciar();
    if (!m_tr)
        return;
    try {
        // Started here if needed, so the listing reads inside the same transaction the save will
        // later write in.
        m_tr->ensureStarted();
        // Modo goes to the listing as its process, and only "P" makes the lines editable.
        m_lista.cargar(
            PartidasConversion(*m_tr).Listar(PartidasConversion::Listado::Agregar, DoctoRqId, Modo),
            Modo == QLatin1String("P"));
    } catch (const DbError &e) {
        avisarError(e, LugarError{kErrorPartidas, {}, true});
        // Queued so that the rejection runs once the showing has returned to the event loop.
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
    }
}

void TfmCotizacionesAgregaReq::FormClose()
{
    dbgArticulos->terminarEdicion();
}

void TfmCotizacionesAgregaReq::tbGuardarClick()
{
    // Units the cell refused stay in it, as typed: nothing is added without them.
    if (!dbgArticulos->terminarEdicion())
        return;
    m_lista.publicar();
    // Stays false on every path except a successful save.
    Aceptado = false;
    if (!m_tr)
        return;
    // All of it or none: a refusal (a line changed by another workstation, a currency without
    // rate, a lock) leaves the requisition and the request as they were, and the dialog open.
    const ResultadoConversion r =
        AgregarRequisicion(*m_tr, DoctoRqId, m_doctoCotId, m_lista.renglones(), Modo, m_usuario);
    if (!r.ok) {
        // The dialog stays open with the user's choices, so the save can be tried again.
        dialogs().error(r.mensaje);
        return;
    }
    Aceptado = true;
    accept();
}

void TfmCotizacionesAgregaReq::tbSalirClick()
{
    dbgArticulos->terminarEdicion();
    // The list's edits are discarded before the dialog is rejected.
    m_lista.cancelar();
    Aceptado = false;
    reject();
}

} // namespace rq::conversion
