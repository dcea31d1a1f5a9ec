/*
 * Wires each catalogue window into the module's command registry and the central list's views.
 * Every window is reached through a ventanaUnica accessor built from a factory, and both commands
 * and views call that accessor and run the window with exec. The department and requester views
 * open a given id, or 0 for a new record, and their windows' refresh signals move the central list
 * to the saved name or user. The custom-fields window gets only a command; the three list
 * catalogues each get a command and a view through registrarLista.
 */
#include "shell/catalogos/ui/RegistroCatalogos.h"

#include "common/comandos/RegistroComandos.h"
#include "common/permisos/ClavesPermiso.h"
#include "common/ui/VentanaUnica.h"
#include "shell/catalogos/ui/TfmCatalogoSimple.h"
#include "shell/catalogos/ui/TfmDepartamentos.h"
#include "shell/catalogos/ui/TfmLibres.h"
#include "shell/catalogos/ui/TfmRequisitantes.h"

namespace rq {

namespace {

// A list catalogue: its command on the "Listas" page and its view, both showing the window.
template <typename Ventana>
void registrarLista(RegistroComandos &registro, ContextoModulo &contexto, IdComando id, Vista vista,
                    const char *clave, const char *mensaje)
{
    // The factory captures the parent pointer by value, and the command and the view share one
    // accessor.
    QWidget *padre = contexto.ventana;
    auto ventana = ventanaUnica<Ventana>([padre] { return new Ventana(padre); });
    // The permission key and the refusal text travel with the command entry; the view entry
    // carries neither.
    registro.registrar({id, QString::fromLatin1(clave), QString::fromUtf8(mensaje),
                        [ventana] { ventana().exec(); }});
    // The view ignores the row id it is given, and its second part is left empty.
    registro.registrarVista(vista, {[ventana](int) { ventana().exec(); }, {}});
}

} // namespace

void registrarCatalogos(RegistroComandos &registro, ContextoModulo &contexto)
{
    QWidget *padre = contexto.ventana;
    // contexto is captured by reference, so it must outlive every window and connection made here;
    // with padre as the connection's context, Qt ends the connection when the parent goes.
    auto departamentos = ventanaUnica<TfmDepartamentos>([&contexto, padre] {
        auto *ventana = new TfmDepartamentos(padre);
        // Back on the list, positioned on the department edited.
        QObject::connect(ventana, &TfmDepartamentos::refrescarDepartamentos, padre,
                         [&contexto](const QString &nombre) {
                             contexto.refrescarLista(QStringLiteral("NOMBRE"), nombre);
                         });
        return ventana;
    });
    // The record is loaded before exec so the dialog shows it; the view's new-record action is the
    // same call with id 0.
    auto abrirDepartamento = [departamentos](int id) {
        departamentos().AbrirDepartamento(id);
        departamentos().exec();
    };
    registro.registrarVista(Vista::Departamentos,
                            {abrirDepartamento, [abrirDepartamento] { abrirDepartamento(0); }});

    auto requisitantes = ventanaUnica<TfmRequisitantes>([&contexto, padre] {
        auto *ventana = new TfmRequisitantes(padre);
        QObject::connect(ventana, &TfmRequisitantes::refrescarRequisitantes, padre,
                         [&contexto](const QString &usuario) {
                             contexto.refrescarLista(QStringLiteral("USUARIO"), usuario);
                         });
        return ventana;
    });
    auto abrirRequisitante = [requisitantes](int id) {
        requisitantes().AbrirRequisitante(id);
        requisitantes().exec();
    };
    registro.registrarVista(Vista::Requisitantes,
                            {abrirRequisitante, [abrirRequisitante] { abrirRequisitante(0); }});

    auto libres = ventanaUnica<TfmLibres>([padre] { return new TfmLibres(padre); });
    // This command carries an empty key and message, unlike the list catalogues.
    registro.registrar({IdComando::DatosParticulares, {}, {}, [libres] { libres().exec(); }});

    registrarLista<TfmPrioridades>(registro, contexto, IdComando::Prioridades, Vista::Prioridades,
                                   permisos::kAbrirPrioridades,
                                   "Necesita tener permisos para abrir/visualizar prioridades.");
    registrarLista<TfmClasif1>(
        registro, contexto, IdComando::ClasificacionDocumentos, Vista::ClasificacionDocumentos,
        permisos::kAbrirClasificacion,
        "Necesita tener permisos para abrir/visualizar clasificaciones de documento.");
    registrarLista<TfmClasif2Det>(
        registro, contexto, IdComando::ClasificacionDetalle, Vista::ClasificacionDetalle,
        permisos::kAbrirClasificacionDetalle,
        "Necesita tener permisos para abrir/visualizar clasificación de detalle de documento.");
}

} // namespace rq
