#include "shell/permisos/CatalogoPermisos.h"

#include "db/Query.h"
#include "db/Transaction.h"

#include <QHash>

namespace rq::permisos {
namespace {

// A group row of the tree.
constexpr PermisoCatalogo grupo(const char *clave, const char *nombre)
{
    return {clave, nombre, 1, "S", "N", "0"};
}

// A grantable key under its group.
constexpr PermisoCatalogo permiso(const char *clave, const char *nombre, int posicion,
                                  const char *padre)
{
    return {clave, nombre, posicion, "N", "S", padre};
}

} // namespace

const std::vector<PermisoCatalogo> &catalogoPermisos()
{
    // Insertion order, which is not key order: keys added over the years went in after the
    // first groups (235, 401 to 424, 550 to 558).
    static const std::vector<PermisoCatalogo> filas{
        grupo("100", "Requisiciones"),
        permiso("110", "Abrir/visualizar", 1, "100"),
        permiso("111", "Nueva", 2, "100"),
        permiso("112", "Cerrar", 3, "100"),
        permiso("113", "Cancelar", 4, "100"),
        permiso("114", "Generar cotización", 5, "100"),
        permiso("115", "Autorizar a nivel 1", 6, "100"),
        permiso("116", "Autorizar a nivel 2", 7, "100"),
        permiso("117", "Modificar sin autorización", 8, "100"),
        permiso("118", "Modificar con autorización a nivel 1", 9, "100"),
        permiso("119", "Modificar con autorización a nivel 2", 10, "100"),
        grupo("120", "Solicitudes de cotización"),
        permiso("121", "Abrir/visualizar", 1, "120"),
        permiso("122", "Nueva", 2, "120"),
        permiso("123", "Cerrar", 3, "120"),
        permiso("124", "Cancelar", 4, "120"),
        permiso("125", "Generar orden de compra", 5, "120"),
        permiso("126", "Modificar sin orden de compra generada", 6, "120"),
        permiso("127", "Modificar con orden de compra generada", 7, "120"),
        permiso("128", "Modificar con orden de compra cancelada", 8, "120"),
        permiso("129", "Modificar con autorización en cotización 1", 9, "120"),
        permiso("230", "Autorizar cotizaciones 1", 10, "120"),
        permiso("231", "Autorizar a cotizaciones a nivel renglón", 14, "120"),
        permiso("232", "Modificar partida con autorización a nivel renglón", 13, "120"),
        permiso("233", "Modificar con autorización en cotización 2", 11, "120"),
        permiso("234", "Autorizar cotizaciones 2", 12, "120"),
        grupo("130", "Requisitantes"),
        permiso("131", "Abrir/visualizar", 1, "130"),
        permiso("132", "Nuevo", 2, "130"),
        permiso("133", "Modificar", 3, "130"),
        permiso("134", "Eliminar", 4, "130"),
        grupo("140", "Departamentos"),
        permiso("141", "Abrir/visualizar", 1, "140"),
        permiso("142", "Nuevo", 2, "140"),
        permiso("143", "Modificar", 3, "140"),
        permiso("144", "Eliminar", 4, "140"),
        grupo("150", "Seguimiento de requisiciones"),
        permiso("151", "Abrir", 1, "150"),
        grupo("300", "Prioridades"),
        permiso("301", "Abrir/visualizar", 1, "300"),
        permiso("302", "Nuevo/Modificar", 3, "300"),
        permiso("303", "Eliminar", 4, "300"),
        grupo("310", "Clasificación de documentos"),
        permiso("311", "Abrir/visualizar", 2, "310"),
        permiso("312", "Nuevo/Modificar", 3, "310"),
        permiso("313", "Eliminar", 4, "310"),
        grupo("320", "Clasificación de detalle de documentos"),
        permiso("321", "Abrir/visualizar", 2, "320"),
        permiso("322", "Nuevo/Modificar", 3, "320"),
        permiso("323", "Eliminar", 4, "320"),
        grupo("330", "Cubos de información"),
        permiso("331", "Ejecutar Cubo de Requisiciones", 2, "330"),
        permiso("332", "Ejecutar Cubo de Solicitudes de Cotización", 3, "330"),
        permiso("235", "Visualizar cotización a 3 proveedores", 15, "120"),
        grupo("340", "Control Presupuestal"),
        permiso("341", "Visualizar apartado de Control Presupuestal", 1, "340"),
        permiso("342", "Modificar partida de Control Presupuestal", 2, "340"),
        permiso("343", "Autorizar partida de Control Presupuestal", 3, "340"),
        permiso("401", "Generar movimiento de Inventarios", 16, "120"),
        permiso("402", "Modificar movimiento de todos los usuarios", 2, "100"),
        permiso("403", "Modificar movimiento de todos los usuarios", 17, "120"),
        permiso("404", "Permitir modificar/editar fecha", 11, "100"),
        permiso("405", "Permitir modificar/editar fecha", 18, "120"),
        permiso("406", "Permitir capturar el concepto saldo inicial", 4, "340"),
        permiso("407", "Permitir cambiar el requisitante", 12, "100"),
        permiso("408", "Permitir cambiar el requisitante", 19, "120"),
        grupo("409", "Notificaciones"),
        permiso("410", "Permitir cambiar el departamento", 1, "409"),
        permiso("411", "Generar movimientos de inv. sin autorización", 13, "100"),
        permiso("412", "Generar movimientos de inv. con autorización 1", 14, "100"),
        permiso("413", "Generar movimientos de inv. con autorización 2", 15, "100"),
        permiso("414", "Generar movimientos de inv. sin autorización", 20, "120"),
        permiso("415", "Generar movimientos de inv. con autorización 1", 21, "120"),
        permiso("416", "Generar movimientos de inv. con autorización 2", 22, "120"),
        permiso("417", "Permitir cambiar la serie para la orden de compra", 23, "120"),
        permiso("418", "Registrar nuevo movimientos de cuentas contables", 5, "340"),
        permiso("419", "Modificar movimientos de cuentas contables", 6, "340"),
        permiso("420", "Cancelar movimientos de cuentas contables", 7, "340"),
        permiso("421", "Generar y cambiar período", 8, "340"),
        permiso("422", "Visualizar cuenta contable", 9, "340"),
        permiso("423", "Agregar cuenta contable con centro de costo", 10, "340"),
        permiso("424", "Eliminar cuenta", 11, "340"),
        grupo("500", "Registro y autorización de gastos"),
        permiso("501", "Agregar", 1, "500"),
        permiso("502", "Autorizar", 2, "500"),
        permiso("503", "Desautorizar", 3, "500"),
        permiso("504", "Eliminar", 4, "500"),
        grupo("520", "Artículos"),
        permiso("521", "Nuevo", 1, "520"),
        permiso("522", "Modificar", 1, "520"),
        // A group that is itself grantable and says it has no children, although 531 is
        // placed under it.
        {"530", "Generales", 1, "N", "S", "0"},
        permiso("531", "Modificar filtro por departamento", 1, "530"),
        permiso("550", "Ver todos los documentos", 1, "100"),
        permiso("551", "Ver todos los documentos", 24, "120"),
        permiso("552", "Generar orden de compra sin presupuesto", 25, "120"),
        permiso("425", "Cambiar período de captura de documentos", 12, "340"),
        permiso("553", "Cancelar documentos relacionados", 17, "100"),
        permiso("554", "Cancelar documentos relacionados", 26, "120"),
        permiso("555", "Modificar departamento", 18, "100"),
        permiso("556", "No generar traspaso sin lotes", 19, "100"),
        permiso("557", "No generar traspaso sin lotes", 27, "120"),
        permiso("558", "Generar orden de compra de un documento cerrado", 28, "120"),
    };
    return filas;
}

bool catalogoCompleto(Transaction &transaction)
{
    QHash<QString, int> esperadas;
    for (const PermisoCatalogo &fila : catalogoPermisos())
        esperadas.insert(QString::fromUtf8(fila.clave), 1);

    Query q(transaction, QStringLiteral("SELECT CLAVE_OBJETO, COUNT(*) AS NREGS "
                                        "FROM QZRQ_PERMISOS_USUARIOS GROUP BY CLAVE_OBJETO"));
    q.execute();
    QHash<QString, int> halladas;
    for (; !q.eof(); q.next())
        halladas.insert(q.field(QStringLiteral("CLAVE_OBJETO")).asString().trimmed(),
                        q.field(QStringLiteral("NREGS")).asInt());
    return halladas == esperadas;
}

bool ActualizarCatalogoPermisos(Transaction &transaction)
{
    transaction.ensureStarted();
    if (catalogoCompleto(transaction))
        return false;
    Query(transaction, QStringLiteral("DELETE FROM QZRQ_PERMISOS_USUARIOS")).execute();
    Query insert(transaction, QStringLiteral(
        "INSERT INTO QZRQ_PERMISOS_USUARIOS (CLAVE_OBJETO, NOMBRE, POSICION, TIENE_HIJOS, "
        "AUTORIZABLE, CLAVE_PADRE) VALUES (:CLAVE_OBJETO, :NOMBRE, :POSICION, :TIENE_HIJOS, "
        ":AUTORIZABLE, :CLAVE_PADRE)"));
    for (const PermisoCatalogo &fila : catalogoPermisos()) {
        insert.bind(QStringLiteral("CLAVE_OBJETO"), QString::fromUtf8(fila.clave))
            .bind(QStringLiteral("NOMBRE"), QString::fromUtf8(fila.nombre))
            .bind(QStringLiteral("POSICION"), fila.posicion)
            .bind(QStringLiteral("TIENE_HIJOS"), QString::fromUtf8(fila.tieneHijos))
            .bind(QStringLiteral("AUTORIZABLE"), QString::fromUtf8(fila.autorizable))
            .bind(QStringLiteral("CLAVE_PADRE"), QString::fromUtf8(fila.clavePadre))
            .execute();
    }
    transaction.commit();
    return true;
}

} // namespace rq::permisos
