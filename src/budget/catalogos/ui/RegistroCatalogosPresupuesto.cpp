#include "budget/catalogos/ui/RegistroCatalogosPresupuesto.h"

#include "budget/catalogos/ui/Busquedas.h"
#include "budget/catalogos/ui/TfmCentrosCostos.h"
#include "budget/catalogos/ui/TfmCuentasCo.h"
#include "budget/catalogos/ui/TfmTiposCuentas.h"
#include "budget/catalogos/ui/TfmTiposFondos.h"
#include "common/comandos/RegistroComandos.h"

#include <QPointer>

#include <memory>

namespace rq {

namespace {

using namespace presupuesto::catalogos;

// The ledger editors' one instance each, made on first use. Their transactions belong to the
// company connection, so they go with the registration, before the module window deletes its
// other children; the account choice holds the account window, so it goes first.
struct EditoresPresupuesto
{
    explicit EditoresPresupuesto(ContextoModulo &contexto)
        : contexto(contexto)
    {}
    ~EditoresPresupuesto()
    {
        delete cuentasCoSel.data();
        delete cuentasCo.data();
        delete centrosCostos.data();
        delete tiposFondos.data();
        delete tiposCuentas.data();
    }

    template <typename Ventana>
    Ventana &editor(QPointer<Ventana> &instancia, const QString &campo)
    {
        if (!instancia) {
            instancia = new Ventana(contexto.ventana);
            instancia->AlCerrar = [this, campo](const QString &valor) {
                contexto.refrescarLista(campo, valor);
            };
        }
        return *instancia;
    }

    TfmCuentasCo &cuentas() { return editor(cuentasCo, QStringLiteral("CUENTA_PT")); }

    TfmCuentasCo_Sel &seleccion()
    {
        if (!cuentasCoSel)
            cuentasCoSel = new TfmCuentasCo_Sel(cuentas(), contexto.ventana);
        return *cuentasCoSel;
    }

    ContextoModulo &contexto;
    QPointer<TfmTiposCuentas> tiposCuentas;
    QPointer<TfmTiposFondos> tiposFondos;
    QPointer<TfmCentrosCostos> centrosCostos;
    QPointer<TfmCuentasCo> cuentasCo;
    QPointer<TfmCuentasCo_Sel> cuentasCoSel;
};

} // namespace

void registrarCatalogosPresupuesto(RegistroComandos &registro, ContextoModulo &contexto)
{
    auto editores = std::make_shared<EditoresPresupuesto>(contexto);
    // "Abrir" on a row and "Nuevo" (id 0) show the same editor; back on the list, it stands on
    // the name the editor shows.
    const auto registrarEditor = [&](Vista vista, auto miembro) {
        const auto abrir = [editores, miembro](int id) {
            auto &ventana = editores->editor(editores.get()->*miembro, QStringLiteral("NOMBRE"));
            ventana.Abrir(id);
            ventana.exec();
        };
        registro.registrarVista(vista, {abrir, [abrir] { abrir(0); }});
    };
    registrarEditor(Vista::TiposCuentas, &EditoresPresupuesto::tiposCuentas);
    registrarEditor(Vista::Fondos, &EditoresPresupuesto::tiposFondos);
    registrarEditor(Vista::CentrosCostos, &EditoresPresupuesto::centrosCostos);

    AbridorVista cuentas;
    // "Nuevo" binds host accounts to a cost centre, starting from the chart.
    cuentas.nuevo = [editores] { editores->seleccion().exec(); };
    cuentas.abrirFila = [editores](const FilaVista &fila) {
        const auto id = fila.find(QStringLiteral("CUENTA_CO_AFEC_ID"));
        if (id == fila.end())
            return;
        // The window reads the binding afresh: another workstation may have changed the row
        // since the list read it.
        TfmCuentasCo &ventana = editores->cuentas();
        if (ventana.AbrirCuenta(id->second.asInt()))
            ventana.exec();
    };
    registro.registrarVista(Vista::CuentasContables, std::move(cuentas));
}

} // namespace rq
