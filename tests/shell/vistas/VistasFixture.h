#pragma once

#include "db/Query.h"
#include "db/Transaction.h"
#include "platform/dialogs/ScriptedDialogService.h"
#include "common/modulo/Modulo.h"
#include "tests/session/SessionTestSupport.h"
#include "tests/support/ModuleFixtures.h"

#include <QDate>
#include <QList>
#include <QPair>

namespace rq::test {

// A company with the module schema, a module state attached to it as SYSDBA, a private
// settings file and scripted dialogs; helpers that write the rows the lists show.
class VistasTest : public ModuleDatabaseTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    using Parametros = QList<QPair<QString, Value>>;
    void exec(const QString &sql, const Parametros &parametros = {});
    // The first column of every row.
    QStringList columna(const QString &sql, const Parametros &parametros = {});

    void departamento(int id, const QString &nombre);
    void requisitante(int id, const QString &nombre, int departamentoId);
    struct Documento
    {
        int id = 0;
        QString folio;
        QString tipo;
        QDate fecha;
        QString estatus = QStringLiteral("N");
        int requisitanteId = 0;
        QString creador;
        int proveedorId = 0;
        int monedaId = 0;
        int prioridadId = 0;
        int clasificacionId = 0;
    };
    void documento(const Documento &d);
    void linea(int id, int documentoId, const QString &neto, const QString &impuesto,
               const QString &retencion = QStringLiteral("0"));
    void ligaDocumentos(int fuenteId, int destinoId);
    void ligaCotizacion(const QString &folioCot, const QString &folioOrden,
                        const QString &folioInventario);
    void preferencia(const QString &nombre, const QString &valor);
    void permiso(int usuarioId, const QString &clave);
    // The module state acts as this host user (COMPRADOR is user 1 in the demo rows).
    void comoUsuario(int usuarioId, const QString &nombre);

    // A small set of documents of three departments and three users (J_PEREZ and JXPEREZ,
    // whose names one LIKE pattern would confuse, and COMPRADOR).
    void documentosDeEjemplo();

    Modulo modulo;
    ScopedProgramFolder programa;
    ScopedScriptedDialogs dialogos;
};

} // namespace rq::test
