/*
 * Shows rule answers through the dialog service and wires supplier searches into the edits of the
 * request window. GuardarCotizacionMostrando repeats save, series question and series choice until
 * a save succeeds, the user answers no, or no series is offered. BuscarProveedorEn runs one of two
 * shared search dialogs modally.
 */
#include "purchasing/cotizaciones/ui/ControlesComunes.h"

#include "platform/dialogs/DialogService.h"
#include "purchasing/cotizaciones/Cotizacion.h"
#include "purchasing/articulos/ui/Instancias.h"
#include "purchasing/articulos/ui/TfmBusqueda.h"

#include <QAction>
#include <QLineEdit>
#include <QStyle>

namespace rq::cotizaciones {

bool MostrarResultado(const ResultadoReglaCotizacion &r)
{
    // An allowed answer returns true; a refusal without a message returns false and shows nothing.
    if (r.ok || r.mensaje.isEmpty())
        return r.ok;
    switch (r.tipo) {
    case TipoMensaje::Informacion:
        dialogs().information(r.mensaje);
        break;
    case TipoMensaje::Advertencia:
        dialogs().warning(r.mensaje);
        break;
    case TipoMensaje::Error:
        dialogs().error(r.mensaje);
        break;
    }
    return false;
}

bool GuardarCotizacionMostrando(Cotizacion &documento)
{
    ResultadoReglaCotizacion r = documento.GuardarCotizacion();
    // When the series choice fails, the loop asks again while a series is still offered; a no
    // returns false without showing the refusal.
    while (!r.ok && !documento.PreguntaSerieOfrecida().isEmpty()) {
        if (!dialogs().question(documento.PreguntaSerieOfrecida()))
            return false;
        r = documento.ElegirSerieOfrecida();
        if (r.ok)
            r = documento.GuardarCotizacion();
    }
    return MostrarResultado(r);
}

void BotonBusqueda(QLineEdit *edit, const std::function<void()> &buscar)
{
    QAction *accion =
        edit->addAction(edit->style()->standardIcon(QStyle::SP_FileDialogContentsView),
                        QLineEdit::TrailingPosition);
    // Using the edit as the connection's context ends the connection when the edit is destroyed.
    QObject::connect(accion, &QAction::triggered, edit, buscar);
}

bool BuscarProveedorEn(QLineEdit *edit, bool porClave, const QString &origen, bool *buscando)
{
    // The search dialogs are shared instances, so Origen and DepartamentoId are set on every call
    // rather than kept from an earlier caller.
    TfmBusqueda *fm = porClave ? static_cast<TfmBusqueda *>(&fmBuscProvClave())
                               : static_cast<TfmBusqueda *>(&fmBuscProvNom());
    fm->Origen = origen;
    fm->DepartamentoId = 0;
    fm->eClave->setText(edit->text());
    fm->ArmarBusqueda();
    *buscando = true;
    fm->exec();
    *buscando = false;
    const busquedas::Seleccion &seleccion = fm->Seleccion();
    // A choice addressed to another window or edit is ignored, and the edit keeps its text.
    if (!seleccion.para(QStringLiteral("TfmCotizaciones"), edit->objectName()))
        return false;
    edit->setText(seleccion.valor.asString());
    return true;
}

} // namespace rq::cotizaciones
