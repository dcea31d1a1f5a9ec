/*
 * Checks the command registry. Every command id has its own non-empty menu path. A registration
 * that is a duplicate, names an unknown id, has no handler, or has a permission key that is
 * unknown or lacks a message throws ErrorRegistro, and only accepted ones reach the alRegistrar
 * hook. View openers can be registered once for each known view, and each must open a row either
 * by id or by values.
 */
#include "common/comandos/RegistroComandos.h"

#include "common/permisos/ClavesPermiso.h"

#include <gtest/gtest.h>

#include <set>

using namespace rq;

TEST(RegistroComandosTest, EveryCommandHasOnePlace)
{
    std::set<QString> rutas;
    for (IdComando id : todosLosComandos()) {
        const QString ruta = rutaComando(id);
        SCOPED_TRACE(ruta.toStdString());
        EXPECT_FALSE(ruta.isEmpty());
        // std::set::insert reports false as its second value when the path is already present,
        // which catches two commands in one place.
        EXPECT_TRUE(rutas.insert(ruta).second) << "two commands in one place";
    }
    // The expected path holds two blanks before "empresa", and the comparison is exact, so the
    // double blank must stay.
    EXPECT_EQ(rutaComando(IdComando::CambiarEmpresa),
              QStringLiteral("Herramientas/Cambiar de  empresa"));
}

TEST(RegistroComandosTest, RefusesDuplicateUnknownAndUnsoundRegistrations)
{
    RegistroComandos registro;
    QList<IdComando> aceptados;
    // Collects the id of every registration that is accepted, so the test can check that none of
    // the refused ones fired the hook.
    registro.alRegistrar = [&](const Comando &c) { aceptados << c.id; };
    const auto nada = [] {};
    registro.registrar(
        {IdComando::Prioridades, permisos::kAbrirPrioridades,
         QStringLiteral("Necesita tener permisos para abrir/visualizar prioridades."), nada});
    ASSERT_NE(registro.comando(IdComando::Prioridades), nullptr);
    // The permission constant for opening priorities must carry the key "301".
    EXPECT_EQ(registro.comando(IdComando::Prioridades)->clave, QStringLiteral("301"));

    struct Caso
    {
        const char *nombre;
        Comando comando;
    };
    const Caso casos[] = {
        {"twice", {IdComando::Prioridades, {}, {}, nada}},
        {"unknown command", {static_cast<IdComando>(9999), {}, {}, nada}},
        {"no handler", {IdComando::OrdenesAbiertas, {}, {}, {}}},
        {"unknown key",
         {IdComando::OrdenesAbiertas, QStringLiteral("999"), QStringLiteral("sin permiso"), nada}},
        {"key without message", {IdComando::OrdenesAbiertas, QStringLiteral("151"), {}, nada}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_THROW(registro.registrar(c.comando), ErrorRegistro);
    }
    EXPECT_EQ(aceptados, QList<IdComando>{IdComando::Prioridades});
    EXPECT_EQ(registro.comando(IdComando::OrdenesAbiertas), nullptr);
    // Keys outside the catalogue are keys too.
    registro.registrar({IdComando::PermisosUsuarios, permisos::kAdministrador,
                        QStringLiteral("solo SYSDBA"), nada});

    // The first opener takes an int and the second takes no arguments; registering the same view
    // again, an out-of-range view or an empty opener is refused.
    registro.registrarVista(Vista::Cotizaciones, {[](int) {}, [] {}});
    EXPECT_THROW(registro.registrarVista(Vista::Cotizaciones, {[](int) {}, [] {}}), ErrorRegistro);
    EXPECT_THROW(registro.registrarVista(static_cast<Vista>(7), {[](int) {}, [] {}}),
                 ErrorRegistro);
    EXPECT_THROW(registro.registrarVista(Vista::Fondos, {}), ErrorRegistro);
    // A row opens either by its id or by its values, never both.
    EXPECT_THROW(registro.registrarVista(Vista::Fondos,
                                         {[](int) {}, {}, [](const FilaVista &) {}}),
                 ErrorRegistro);
    EXPECT_NE(registro.abridor(Vista::Cotizaciones), nullptr);
    EXPECT_EQ(registro.abridor(Vista::Fondos), nullptr);
    // An opener that has only the row-values callable is accepted, and the callable is kept as
    // abrirFila.
    registro.registrarVista(Vista::CuentasContables, {{}, {}, [](const FilaVista &) {}});
    ASSERT_NE(registro.abridor(Vista::CuentasContables), nullptr);
    EXPECT_TRUE(registro.abridor(Vista::CuentasContables)->abrirFila);
}
