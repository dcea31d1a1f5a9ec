#include "budget/catalogos/CatalogosPresupuesto.h"

#include "db/Query.h"
#include "db/Transaction.h"

namespace rq::presupuesto::catalogos {

namespace {

Resultado rechazo(const char *mensaje, const char *foco = "")
{
    return {false, QString::fromUtf8(mensaje), QString::fromUtf8(foco)};
}

// A count of other rows holding `valor` in a column; the statement names the row's own id.
int cuenta(Transaction &tr, const QString &sql, const QString &campo, const Value &valor,
           const QString &campoId, int id)
{
    Query q(tr, sql);
    q.bind(campo, valor).bind(campoId, id).execute();
    return q.field(0).asInt();
}

int idDeFila(int id)
{
    return id == 0 ? -1 : id;
}

Value textoONulo(const QString &texto)
{
    return texto.trimmed().isEmpty() ? Value() : Value(texto);
}

int referencias(Transaction &tr, const QString &sql, const QString &campo, int id)
{
    Query q(tr, sql);
    q.bind(campo, id).execute();
    return q.field(0).asInt();
}

} // namespace

Resultado GuardarTipoCuenta(Transaction &tr, const TipoCuenta &tipo)
{
    const int id = idDeFila(tipo.id);
    if (cuenta(tr, QStringLiteral(
            "SELECT COUNT(A.TIPO_CUENTA_ID) REGISTROS FROM QZRQ_TIPOS_CUENTAS A WHERE A.NOMBRE = "
            ":NOMBRE AND A.TIPO_CUENTA_ID <> :TIPO_CUENTA_ID"),
            QStringLiteral("NOMBRE"), tipo.nombre, QStringLiteral("TIPO_CUENTA_ID"), id) > 0)
        return rechazo("Ya se encuentra registrado este nombre para tipo de cuenta.", "NOMBRE");
    if (cuenta(tr, QStringLiteral(
            "SELECT COUNT(A.TIPO_CUENTA_ID) REGISTROS FROM QZRQ_TIPOS_CUENTAS A WHERE "
            "A.CLAVE_TIPO_CUENTA = :CLAVE_TIPO_CUENTA AND A.TIPO_CUENTA_ID <> :TIPO_CUENTA_ID"),
            QStringLiteral("CLAVE_TIPO_CUENTA"), tipo.clave, QStringLiteral("TIPO_CUENTA_ID"), id) > 0)
        return rechazo("Ya se encuentra registrado esta clave para tipo de cuenta.", "CLAVE");
    if (tipo.nombre.trimmed().isEmpty())
        return rechazo("Debe indicar el nombre.", "NOMBRE");
    if (tipo.clave.trimmed().isEmpty())
        return rechazo("Debe indicar la clave.", "CLAVE");
    Query q(tr, id == -1 ? QStringLiteral(
                               "INSERT INTO QZRQ_TIPOS_CUENTAS (TIPO_CUENTA_ID, NOMBRE, "
                               "CLAVE_TIPO_CUENTA) VALUES (:ID, :NOMBRE, :CLAVE)")
                         : QStringLiteral(
                               "UPDATE QZRQ_TIPOS_CUENTAS SET NOMBRE = :NOMBRE, "
                               "CLAVE_TIPO_CUENTA = :CLAVE WHERE TIPO_CUENTA_ID = :ID"));
    q.bind("ID", id).bind("NOMBRE", tipo.nombre).bind("CLAVE", tipo.clave).execute();
    return {};
}

Resultado GuardarFondo(Transaction &tr, const Fondo &fondo)
{
    const int id = idDeFila(fondo.id);
    if (fondo.nombre.trimmed().isEmpty())
        return rechazo("Indique un nombre para el fondo.", "NOMBRE");
    if (fondo.clave.trimmed().isEmpty())
        return rechazo("Indique una clave para el fondo.", "CLAVE");
    if (cuenta(tr, QStringLiteral(
            "SELECT COUNT(A.FONDO_ID) REGISTROS FROM QZRQ_FONDOS A WHERE ((A.NOMBRE = :NOMBRE) "
            "AND (A.FONDO_ID <> :FONDO_ID))"),
            QStringLiteral("NOMBRE"), fondo.nombre, QStringLiteral("FONDO_ID"), id) > 0)
        return rechazo("Ya se encuentra registrado este nombre para un tipo de fondo.", "NOMBRE");
    if (cuenta(tr, QStringLiteral(
            "SELECT COUNT(A.FONDO_ID) REGISTROS FROM QZRQ_FONDOS A WHERE ((A.CLAVE_FONDO = "
            ":CLAVE_FONDO) AND (A.FONDO_ID <> :FONDO_ID))"),
            QStringLiteral("CLAVE_FONDO"), fondo.clave, QStringLiteral("FONDO_ID"), id) > 0)
        return rechazo("Ya se encuentra registrada esta clave para un tipo de fondo.", "CLAVE");
    Query q(tr, id == -1 ? QStringLiteral(
                               "INSERT INTO QZRQ_FONDOS (FONDO_ID, NOMBRE, CLAVE_FONDO, "
                               "USUARIO_CREADOR, FECHA_HORA_CREACION, USUARIO_ULT_MODIF, "
                               "FECHA_HORA_ULT_MODIF) VALUES (:ID, :NOMBRE, :CLAVE, "
                               "CURRENT_USER, CURRENT_DATE, CURRENT_USER, CURRENT_DATE)")
                         : QStringLiteral(
                               "UPDATE QZRQ_FONDOS SET NOMBRE = :NOMBRE, CLAVE_FONDO = :CLAVE, "
                               "USUARIO_ULT_MODIF = CURRENT_USER, FECHA_HORA_ULT_MODIF = "
                               "CURRENT_DATE WHERE FONDO_ID = :ID"));
    q.bind("ID", id).bind("NOMBRE", fondo.nombre).bind("CLAVE", fondo.clave).execute();
    return {};
}

Resultado GuardarCentroCosto(Transaction &tr, const CentroCosto &centro)
{
    const int id = idDeFila(centro.id);
    if (centro.nombre.trimmed().isEmpty())
        return rechazo("Indique un nombre para el centro de costos.", "NOMBRE");
    if (cuenta(tr, QStringLiteral(
            "SELECT COUNT(A.CENTRO_COSTO_ID) REGISTROS FROM QZRQ_CENTROS_COSTOS A WHERE "
            "((A.NOMBRE = :NOMBRE) AND (A.CENTRO_COSTO_ID <> :CENTRO_COSTO_ID))"),
            QStringLiteral("NOMBRE"), centro.nombre, QStringLiteral("CENTRO_COSTO_ID"), id) > 0)
        return rechazo("Ya se encuentra registrado este nombre para un centro de costos.",
                       "NOMBRE");
    const Value clave = textoONulo(centro.clave);
    if (!clave.isNull()
        && cuenta(tr, QStringLiteral(
               "SELECT COUNT(A.CENTRO_COSTO_ID) REGISTROS FROM QZRQ_CENTROS_COSTOS A WHERE "
               "((A.CLAVE_CENTRO = :CLAVE_CENTRO) AND (A.CENTRO_COSTO_ID <> :CENTRO_COSTO_ID))"),
               QStringLiteral("CLAVE_CENTRO"), clave, QStringLiteral("CENTRO_COSTO_ID"), id) > 0)
        return rechazo("Ya se encuentra registrada esta clave para un centro de costos.",
                       "CLAVE");
    Query q(tr, id == -1 ? QStringLiteral(
                               "INSERT INTO QZRQ_CENTROS_COSTOS (CENTRO_COSTO_ID, FONDO_ID, "
                               "NOMBRE, CLAVE_CENTRO, DEPTO_CO_ID, USUARIO_CREADOR, "
                               "FECHA_HORA_CREACION, USUARIO_ULT_MODIF, FECHA_HORA_ULT_MODIF) "
                               "VALUES (:ID, :FONDO_ID, :NOMBRE, :CLAVE, :DEPTO_CO_ID, "
                               "CURRENT_USER, CURRENT_DATE, CURRENT_USER, CURRENT_DATE)")
                         : QStringLiteral(
                               "UPDATE QZRQ_CENTROS_COSTOS SET FONDO_ID = :FONDO_ID, NOMBRE = "
                               ":NOMBRE, CLAVE_CENTRO = :CLAVE, DEPTO_CO_ID = :DEPTO_CO_ID, "
                               "USUARIO_ULT_MODIF = CURRENT_USER, FECHA_HORA_ULT_MODIF = "
                               "CURRENT_DATE WHERE CENTRO_COSTO_ID = :ID"));
    q.bind("ID", id)
        .bind("FONDO_ID", centro.fondoId)
        .bind("NOMBRE", centro.nombre)
        .bind("CLAVE", clave)
        .bind("DEPTO_CO_ID", centro.deptoCoId > 0 ? Value(centro.deptoCoId) : Value())
        .execute();
    return {};
}

Resultado EliminarTipoCuenta(Transaction &tr, int tipoCuentaId)
{
    if (referencias(tr, QStringLiteral(
            "SELECT COUNT( A.CUENTA_CO_AFEC_ID ) AS NOREGS FROM QZRQ_CUENTAS_CO_AFEC A WHERE "
            "A.TIPO_CUENTA_ID = :TIPO_CUENTA_ID"), QStringLiteral("TIPO_CUENTA_ID"), tipoCuentaId))
        return rechazo("No es posible eliminar este tipo de cuenta porque está relacionado a "
                       "otro registro.");
    Query q(tr, QStringLiteral("DELETE FROM QZRQ_TIPOS_CUENTAS WHERE TIPO_CUENTA_ID = :ID"));
    q.bind("ID", tipoCuentaId).execute();
    return {};
}

Resultado EliminarFondo(Transaction &tr, int fondoId)
{
    if (referencias(tr, QStringLiteral(
            "SELECT COUNT(CENTRO_COSTO_ID) AS NOREGS FROM QZRQ_CENTROS_COSTOS WHERE FONDO_ID "
            "=:FONDO_ID"), QStringLiteral("FONDO_ID"), fondoId))
        return rechazo("No es posible eliminar este tipo de fondo porque está relacionado a "
                       "otro registro.");
    Query q(tr, QStringLiteral("DELETE FROM QZRQ_FONDOS WHERE FONDO_ID = :ID"));
    q.bind("ID", fondoId).execute();
    return {};
}

Resultado EliminarCentroCosto(Transaction &tr, int centroCostoId)
{
    if (referencias(tr, QStringLiteral(
            "SELECT COUNT(CUENTA_CO_AFEC_ID) AS NOREGS FROM QZRQ_CUENTAS_CO_AFEC WHERE "
            "CENTRO_COSTO_ID =:CENTRO_COSTO_ID"), QStringLiteral("CENTRO_COSTO_ID"), centroCostoId))
        return rechazo("No es posible eliminar este centro de costos porque está relacionado "
                       "a otro registro.");
    Query q(tr, QStringLiteral("DELETE FROM QZRQ_CENTROS_COSTOS WHERE CENTRO_COSTO_ID = :ID"));
    q.bind("ID", centroCostoId).execute();
    return {};
}

} // namespace rq::presupuesto::catalogos
