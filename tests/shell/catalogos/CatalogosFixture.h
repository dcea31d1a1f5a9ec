#pragma once

#include "db/Query.h"
#include "db/Transaction.h"
#include "platform/dialogs/ScriptedDialogService.h"
#include "common/modulo/Modulo.h"
#include "tests/support/ModuleFixtures.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

namespace rq::test {

using Parametros = QList<QPair<QString, Value>>;

// A company with the module schema, the module state on it as the program's instance (user
// COMPRADOR, id 1, with no permissions until granted) and scripted dialogs.
class CatalogosTest : public ModuleDatabaseTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs one statement in its own committed transaction.
    void exec(const QString &sql, const Parametros &params = {});
    // The first column of the first row, read in a new transaction (sees only what is
    // committed).
    Value scalar(const QString &sql, const Parametros &params = {});
    int count(const QString &sql, const Parametros &params = {})
    {
        return scalar(sql, params).asInt();
    }

    // Grants the permission keys to the module user `usuarioId` (the fixture's own, 1, when
    // not given).
    void otorgar(const QStringList &claves, int usuarioId = 1);
    // Attaches `m` (detaching it first) as the budget officer PRESUPUESTO, user 4, the role
    // that edits departments: as the program attaches it, under the host role, holding the
    // department keys 141 to 144 the demo grants it. `params` are those of an earlier call
    // (another workstation of the same user), or empty for the first.
    ConnectParams comoOficialDePresupuesto(Modulo &m, std::optional<ConnectParams> params = {});
    void setPreferencia(const QString &nombre, const QString &valor);
    // A stored department; returns its id.
    int departamento(const QString &nombre, const QString &serieReq = {},
                     const QString &serieCot = {});
    // A stored requester of a host user in a department; returns its id.
    int requisitante(const QString &nombre, const QString &usuario, int departamentoId);
    // A stored document of the module (type "R") naming the columns given.
    int documento(const Parametros &columnas);

    Modulo modulo;
    ScopedScriptedDialogs dialogs;
};

} // namespace rq::test
