/*
 * Edits the custom-field definitions of two document types with a single grid, rebound to
 * whichever table of `m_logica` the combo selects. A change of type first finishes the grid's cell
 * edit, then asks MostrarTipoDocto. On refusal, the combo and grid go back to the type that holds
 * the refused row. The grid does not post when left; instead, giving the combo focus posts the
 * pending rows through the event filter. done closes only when the logic allows it.
 */
#include "shell/catalogos/ui/TfmLibres.h"

#include "common/modulo/Modulo.h"
#include "common/ui/Barra.h"
#include "common/tablas/ui/RejillaEditable.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace rq {

TfmLibres::TfmLibres(QWidget *parent)
    : QDialog(parent)
    , m_logica(Form1())
{
    setWindowTitle(QStringLiteral("Datos particulares"));
    tbBotonera = catalogos::nuevaBarra(this);
    tbGuardarSalir = catalogos::botonBarra(tbBotonera, QStringLiteral("Guardar y salir"));
    tbCancelarSalir = catalogos::botonBarra(tbBotonera, QStringLiteral("Cancelar y salir"));

    cbDocumento = new QComboBox(this);
    cbDocumento->addItems(catalogos::Libres::documentos());
    // Lets eventFilter see the combo's FocusIn and run cbDocumentoEnter.
    cbDocumento->installEventFilter(this);
    dbgLibres = new catalogos::RejillaEditable(this);
    // Entering the combo posts both types: the grid does not post on its own when left.
    dbgLibres->setPostAlSalir(false);

    auto *documento = new QHBoxLayout;
    documento->addWidget(new QLabel(QStringLiteral("Documento: "), this));
    documento->addWidget(cbDocumento);
    documento->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tbBotonera);
    layout->addLayout(documento);
    layout->addWidget(dbgLibres);
    resize(520, 380);

    // The logic calls this with the type of a refused row. The window switches to that type,
    // focuses the grid and moves it to the pending row.
    m_logica.mostrarRechazo = [this](int item) {
        MostrarItem(item);
        dbgLibres->setFocus();
        dbgLibres->irAFila(m_logica.tabla(item).pendiente());
    };
    connect(cbDocumento, &QComboBox::currentIndexChanged, this, [this] { cbDocumentoChange(); });
    connect(tbGuardarSalir, &QToolButton::clicked, this, [this] { tbGuardarSalirClick(); });
    connect(tbCancelarSalir, &QToolButton::clicked, this, [this] { tbCancelarSalirClick(); });
}

void TfmLibres::showEvent(QShowEvent *event)
{
    FormShow();
    QDialog::showEvent(event);
}

bool TfmLibres::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == cbDocumento && event->type() == QEvent::FocusIn)
        cbDocumentoEnter();
    return QDialog::eventFilter(watched, event);
}

void TfmLibres::MostrarItem(int item)
{
    // Blocks the combo's signals so that setting its index here does not run cbDocumentoChange
    // again.
    const QSignalBlocker bloqueo(cbDocumento);
    cbDocumento->setCurrentIndex(item);
    // Rebinds only when the table differs, so that showing the current type again leaves the grid
    // as it is.
    if (dbgLibres->tabla() != &m_logica.tabla(item))
        dbgLibres->setTabla(&m_logica.tabla(item));
}

void TfmLibres::FormShow()
{
    Form1().HabilitarCierreAut(false);
    m_logica.IniciarVentana();
    // The window always opens on quotations, first row.
    MostrarItem(catalogos::Libres::Cotizaciones);
    dbgLibres->setFocus();
    dbgLibres->irAFila(0);
}

void TfmLibres::cbDocumentoEnter()
{
    // Rows are posted only once the cell edit is finished and accepted.
    if (dbgLibres->terminarEdicion())
        m_logica.PostPendientes();
}

void TfmLibres::cbDocumentoChange()
{
    const int item = cbDocumento->currentIndex();
    // A cell still refusing what was typed keeps the grid on its type, as a refused row does.
    if (!dbgLibres->terminarEdicion() || !m_logica.MostrarTipoDocto(item)) {
        // The refused row stays in view (the refusal already switched to its type).
        MostrarItem(m_logica.item());
        return;
    }
    MostrarItem(item);
}

void TfmLibres::tbGuardarSalirClick()
{
    // Closes only when the cell edit is accepted and the data is saved.
    if (dbgLibres->terminarEdicion() && m_logica.GuardarDatos())
        accept();
}

void TfmLibres::tbCancelarSalirClick()
{
    m_logica.CancelarYSalir();
    reject();
}

void TfmLibres::done(int result)
{
    // When PuedeCerrar is false, the dialog stays open: neither Cerrar nor QDialog::done runs.
    const bool cerrar = m_logica.PuedeCerrar();
    Form1().HabilitarCierreAut(true);
    if (!cerrar)
        return;
    m_logica.Cerrar();
    QDialog::done(result);
}

} // namespace rq
