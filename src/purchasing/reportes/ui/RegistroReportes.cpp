/*
 * Registers the OtrosReportes command, which runs the reports dialog modally.
 */
#include "purchasing/reportes/ui/RegistroReportes.h"

#include "common/comandos/RegistroComandos.h"
#include "common/ui/VentanaUnica.h"
#include "purchasing/reportes/ui/TfmReportes.h"

namespace rq {

void registrarReportes(RegistroComandos &registro, ContextoModulo &contexto)
{
    using reportes::TfmReportes;
    QWidget *padre = contexto.ventana;
    Modulo &modulo = contexto.modulo;
    // The factory captures the module by reference and the parent pointer, so both must outlive
    // the command; each call of the command runs exec() on the dialog that ventana() returns.
    auto ventana =
        ventanaUnica<TfmReportes>([&modulo, padre] { return new TfmReportes(modulo, padre); });
    registro.registrar({IdComando::OtrosReportes, {}, {}, [ventana] { ventana().exec(); }});
}

} // namespace rq
