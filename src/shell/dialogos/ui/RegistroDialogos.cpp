/*
 * Registers three commands on the module window's command registry. Each command opens a dialog
 * obtained through ventanaUnica, with a factory that creates it with the module window as parent.
 * The printer and information commands just run their dialog modally. Module initialisation passes
 * the password dialog to Inicializar1Click together with a callback that reloads the document list
 * being shown.
 */
#include "shell/dialogos/ui/RegistroDialogos.h"

#include "common/comandos/RegistroComandos.h"
#include "common/ui/VentanaUnica.h"
#include "shell/dialogos/ui/TForm2.h"
#include "shell/dialogos/ui/TfmImpresoras.h"
#include "shell/dialogos/ui/TfmPassSysdba.h"

namespace rq {

void registrarDialogos(RegistroComandos &registro, ContextoModulo &contexto)
{
    QWidget *padre = contexto.ventana;
    auto impresoras = ventanaUnica<TfmImpresoras>([padre] { return new TfmImpresoras(padre); });
    registro.registrar(
        {IdComando::ConfigurarImpresora, {}, {}, [impresoras] { impresoras().exec(); }});

    auto passSysdba = ventanaUnica<TfmPassSysdba>([padre] { return new TfmPassSysdba(padre); });
    // contexto is captured by reference, so it must outlive every command registered here.
    registro.registrar({IdComando::InicializarModulo, {}, {}, [passSysdba, &contexto] {
                            Inicializar1Click(passSysdba(), [&contexto] {
                                // The documents shown are read again from the emptied tables.
                                const auto vista =
                                    contexto.vistaActual ? contexto.vistaActual() : std::nullopt;
                                // Only the two document lists are reloaded; any other view is left
                                // as it is.
                                if (contexto.cambiarVista &&
                                    (vista == Vista::Requisiciones || vista == Vista::Cotizaciones))
                                    contexto.cambiarVista(*vista);
                            });
                        }});

    auto informacion = ventanaUnica<TForm2>([padre] { return new TForm2(padre); });
    registro.registrar({IdComando::Informacion, {}, {}, [informacion] { informacion().exec(); }});
}

} // namespace rq
