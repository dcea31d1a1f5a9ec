/*
 * Registers the two cube commands, each guarded by its own permission key and denial message. Both
 * run one flow: ask for a period in TfmSolInfo, then open TfmCubo on that period for the chosen
 * cube type.
 */
#include "purchasing/cubo/ui/RegistroCubo.h"

#include "common/comandos/RegistroComandos.h"
#include "common/permisos/ClavesPermiso.h"
#include "common/ui/VentanaUnica.h"
#include "platform/dialogs/DialogService.h"
#include "purchasing/cubo/ui/TfmCubo.h"
#include "purchasing/cubo/ui/TfmSolInfo.h"

#include <QDateEdit>

namespace rq {

void registrarCubo(RegistroComandos &registro, ContextoModulo &contexto)
{
    auto periodo = ventanaUnica<TfmSolInfo>(
        [&contexto] { return new TfmSolInfo(contexto.ventana); });
    auto ventana = ventanaUnica<TfmCubo>(
        [&contexto] { return new TfmCubo(contexto.modulo, contexto.ventana); });
    // If the period dialog is not accepted, the cube window is never fetched, so nothing is read.
    auto abrir = [periodo, ventana](cubo::TipoCubo tipo) {
        TfmSolInfo &fmSolInfo = periodo();
        fmSolInfo.exec();
        if (!fmSolInfo.Aceptado)
            return;
        TfmCubo &fmCubo = ventana();
        fmCubo.FechaIni = fmSolInfo.dbFechaIni->date();
        fmCubo.FechaFin = fmSolInfo.dbFechaFin->date();
        fmCubo.TipoCubo = tipo;
        // The wait starts here, before the cube window runs modally; TfmCubo::FormShow ends it
        // once the rows are read, or as soon as the read fails, and clears EsperaAlAbrir.
        fmCubo.EsperaAlAbrir = true;
        dialogs().beginWait();
        fmCubo.exec();
    };
    registro.registrar(
        {IdComando::CuboCotizaciones, QString::fromLatin1(permisos::kCuboCotizaciones),
         QStringLiteral(
             "Necesita tener permisos para ejecutar el Cubo de Solicitudes de Cotización."),
         [abrir] { abrir(cubo::TipoCubo::Cotizaciones); }});
    registro.registrar(
        {IdComando::CuboRequisiciones, QString::fromLatin1(permisos::kCuboRequisiciones),
         QStringLiteral("Necesita tener permisos para ejecutar el Cubo de Requisiciones."),
         [abrir] { abrir(cubo::TipoCubo::Requisiciones); }});
}

} // namespace rq
