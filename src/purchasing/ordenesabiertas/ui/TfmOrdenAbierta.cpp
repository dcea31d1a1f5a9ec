/*
 * Builds and drives the open-order window: a toolbar, an editable grid bound to the catalogue's
 * table, and two switch boxes with authoriser and time labels. Each handler hands the work to
 * m_catalogo and then calls MostrarAutorizaciones, which rereads both switches and the edit state,
 * so the widgets only mirror the catalogue. Closing goes through done(), or through FormClose()
 * when the window is hidden without one, and both try to store the switches with Cerrar.
 */
#include "purchasing/ordenesabiertas/ui/TfmOrdenAbierta.h"

#include "common/modulo/Modulo.h"
#include "common/tablas/ui/RejillaEditable.h"
#include "common/ui/Barra.h"
#include "db/Formats.h"
#include "platform/dialogs/DialogService.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace rq {

using ordenesabiertas::Autorizacion;
using ordenesabiertas::CatalogoOrdenesAbiertas;

const QString TfmOrdenAbierta::kCaption = QStringLiteral("Órdenes abiertas");

namespace ordenesabiertas {

// Reached on each mouse or keyboard toggle. When alPresionar refuses, returning here leaves the
// state untouched. Otherwise alSoltar receives the state after the base toggle.
void CasillaAutorizacion::nextCheckState()
{
    if (alPresionar && !alPresionar())
        return;
    QCheckBox::nextCheckState();
    if (alSoltar)
        alSoltar(isChecked());
}

} // namespace ordenesabiertas

TfmOrdenAbierta::TfmOrdenAbierta(Modulo &modulo, QWidget *parent)
    : VentanaModulo(parent)
    , m_catalogo(modulo)
{
    setWindowTitle(kCaption);
    QToolBar *barra = catalogos::nuevaBarra(this);
    tbGuardar = catalogos::botonBarra(barra, QStringLiteral("Guardar"),
                                      QStringLiteral("Guardar y cerrar"));
    // Two buttons save: the one that also closes reads so.
    tbGuardar->setText(QStringLiteral("Guardar y cerrar"));
    tbGuardar2 = catalogos::botonBarra(barra, QStringLiteral("Guardar"), QStringLiteral("Guardar"));
    tbActualizar =
        catalogos::botonBarra(barra, QStringLiteral("Actualizar"), QStringLiteral("Modificar"));
    tbEliminar = catalogos::botonBarra(barra, QStringLiteral("Eliminar"));
    tbSalir =
        catalogos::botonBarra(barra, QStringLiteral("Salir"), QStringLiteral("Cancelar y salir"));

    dbgOrdenes = new catalogos::RejillaEditable(this);
    dbgOrdenes->setObjectName(QStringLiteral("dbgOrdenes"));
    // The grid edits the catalogue's own table, which already exists here because m_catalogo is
    // built in the initializer list.
    dbgOrdenes->setTabla(&m_catalogo.tabla());

    auto *switches = new QGroupBox(this);
    auto *rejilla = new QGridLayout(switches);
    // Builds one switch row with the box in column 0, the authoriser in 1, a fixed caption in 2
    // and the time in 3. The two labels are handed back through the reference parameters.
    const auto casilla = [&](const QString &texto, QLabel *&usuario, QLabel *&fecha, int fila) {
        auto *c = new ordenesabiertas::CasillaAutorizacion(texto, switches);
        usuario = new QLabel(switches);
        fecha = new QLabel(switches);
        rejilla->addWidget(c, fila, 0);
        rejilla->addWidget(usuario, fila, 1);
        rejilla->addWidget(new QLabel(QStringLiteral("Fecha y hora:"), switches), fila, 2);
        rejilla->addWidget(fecha, fila, 3);
        return c;
    };
    cbAutNivelDet =
        casilla(QStringLiteral("Autorización nivel detalle"), lblUsuarioDet, lblFechaDet, 0);
    cbAutNivelDetPres =
        casilla(QStringLiteral("Autorización presupuesto"), lblUsuarioPres, lblFechaPres, 1);
    rejilla->setColumnStretch(3, 1);

    // Both boxes get the same handlers, told apart by cual. It is captured by value because the
    // loop's pair does not outlive the iteration.
    for (auto [c, cual] : {std::pair{cbAutNivelDet, Autorizacion::Detalle},
                           std::pair{cbAutNivelDetPres, Autorizacion::Presupuesto}}) {
        c->alPresionar = [this, cual] {
            // An empty message means the switch may change. Any text is shown, and the click is
            // refused.
            const QString mensaje = m_catalogo.PuedeCambiar(cual);
            if (mensaje.isEmpty())
                return true;
            dialogs().information(mensaje);
            return false;
        };
        c->alSoltar = [this, cual](bool marcada) {
            // The refresh resets the box from the catalogue, so it shows what Cambiar actually
            // kept, together with the new authoriser and time.
            m_catalogo.Cambiar(cual, marcada);
            MostrarAutorizaciones();
        };
    }

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(barra);
    layout->addWidget(dbgOrdenes, 1);
    layout->addWidget(switches);
    resize(760, 460);

    connect(tbGuardar, &QToolButton::clicked, this, [this] { tbGuardarClick(); });
    connect(tbGuardar2, &QToolButton::clicked, this, [this] { tbGuardar2Click(); });
    connect(tbActualizar, &QToolButton::clicked, this, [this] { tbActualizarClick(); });
    connect(tbEliminar, &QToolButton::clicked, this, [this] { tbEliminarClick(); });
    connect(tbSalir, &QToolButton::clicked, this, [this] { tbSalirClick(); });
}

void TfmOrdenAbierta::MostrarAutorizaciones()
{
    const auto mostrar = [this](Autorizacion cual, QCheckBox *c, QLabel *usuario, QLabel *fecha) {
        // The blocker keeps toggled and stateChanged silent while the box is set from the
        // catalogue. Because alSoltar is reached only from nextCheckState, setting the box here
        // never calls Cambiar.
        const QSignalBlocker bloqueo(c);
        c->setChecked(m_catalogo.marcada(cual));
        usuario->setText(m_catalogo.autorizo(cual));
        const QDateTime momento = m_catalogo.momento(cual);
        // An invalid time (switch off, stamps cleared) leaves the label empty. Otherwise the label
        // shows the formatted date, a space and a time such as 14:05:09.
        fecha->setText(momento.isValid() ? formats::date(momento.date()) + u' ' +
                                               momento.time().toString(QStringLiteral("HH:mm:ss"))
                                         : QString());
    };
    mostrar(Autorizacion::Detalle, cbAutNivelDet, lblUsuarioDet, lblFechaDet);
    mostrar(Autorizacion::Presupuesto, cbAutNivelDetPres, lblUsuarioPres, lblFechaPres);
    tbActualizar->setEnabled(!m_catalogo.enEdicion());
}

void TfmOrdenAbierta::FormShow()
{
    m_catalogo.CargarOrdenesAbiertas();
    dbgOrdenes->irAFila(0);
    MostrarAutorizaciones();
}

void TfmOrdenAbierta::done(int resultado)
{
    // With the catalogue not open there is nothing to store, and the base close runs at once.
    if (m_catalogo.abierto()) {
        // Closing stores the rows: a cell still refusing what was typed keeps the window.
        if (!dbgOrdenes->terminarEdicion())
            return;
        const CatalogoOrdenesAbiertas::ResultadoCierre r = m_catalogo.Cerrar();
        if (!r.cerrado) {
            // Declining keeps the window open with the change pending, back on the first row with
            // the switches redrawn. Accepting discards the switches and closes.
            if (!dialogs().question(r.mensaje + QStringLiteral("\r\r") +
                                    CatalogoOrdenesAbiertas::kCerrarSinAutorizaciones)) {
                dbgOrdenes->irAFila(0);
                MostrarAutorizaciones();
                return;
            }
            m_catalogo.Descartar();
        }
    }
    VentanaModulo::done(resultado);
}

void TfmOrdenAbierta::FormClose()
{
    // A window hidden without a close of its own (its parent closing) cannot stay open: what
    // cannot be stored is discarded, and said.
    if (!m_catalogo.abierto())
        return;
    dbgOrdenes->terminarEdicion();
    const CatalogoOrdenesAbiertas::ResultadoCierre r = m_catalogo.Cerrar();
    if (!r.cerrado) {
        m_catalogo.Descartar();
        dialogs().error(r.mensaje + QStringLiteral("\r\r") +
                        CatalogoOrdenesAbiertas::kAutorizacionesNoGuardadas);
    }
}

void TfmOrdenAbierta::tbGuardarClick()
{
    // A row that cannot be posted, or a failed save, keeps the window open. Otherwise accept()
    // closes through done(), which stores the switches as well.
    if (!dbgOrdenes->postPendiente() || !m_catalogo.GuardarOrdenesAbiertas())
        return;
    accept();
}

void TfmOrdenAbierta::tbGuardar2Click()
{
    if (!dbgOrdenes->postPendiente() || !m_catalogo.GuardarOrdenesAbiertas())
        return;
    // A copy that another workstation keeps from being stored leaves the switches pending:
    // only the list is read again then.
    if (m_catalogo.CopiarAutorizacionesOrdenes())
        m_catalogo.CargarOrdenesAbiertas();
    else
        m_catalogo.CargarFilas();
    dbgOrdenes->irAFila(0);
    MostrarAutorizaciones();
}

void TfmOrdenAbierta::tbActualizarClick()
{
    // Focus moves to the grid only when editing starts. The refresh also disables this button
    // while editing.
    if (m_catalogo.Modificar())
        dbgOrdenes->setFocus();
    MostrarAutorizaciones();
}

void TfmOrdenAbierta::tbEliminarClick()
{
    // A row being edited is posted first. If that post fails, nothing is deleted.
    if (m_catalogo.enEdicion() && !dbgOrdenes->postPendiente())
        return;
    // The catalogue receives the current row and asks for confirmation through this callback to
    // the dialog service. On success the grid returns to the first row.
    if (m_catalogo.Eliminar(dbgOrdenes->filaActual(),
                            [](const QString &pregunta) { return dialogs().question(pregunta); }))
        dbgOrdenes->irAFila(0);
    MostrarAutorizaciones();
}

void TfmOrdenAbierta::tbSalirClick()
{
    // Rejecting still passes through done(), so cancelling also stores the switches.
    reject();
}

} // namespace rq
