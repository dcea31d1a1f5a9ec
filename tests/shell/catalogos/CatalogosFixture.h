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

    void otorgar(const QStringList &claves);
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
