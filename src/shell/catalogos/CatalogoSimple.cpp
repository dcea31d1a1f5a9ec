/*
 * Edits one small catalogue, chosen by a DefinicionCatalogo, in a TablaEditable grid on a
 * transaction of its own: Abrir starts it, Guardar commits it and Cerrar rolls it back. The grid's
 * antesDePost hook sends every posted row to AntesDePost, which writes it inside a savepoint, and
 * Eliminar deletes rows. m_leidas keeps each row as last read or written. Before any update or
 * delete, SigueIgual re-reads the row under a no-wait lock and compares it with that copy, so
 * another workstation's change is refused instead of overwritten.
 */
#include "shell/catalogos/CatalogoSimple.h"

#include "db/Query.h"
#include "platform/dialogs/DialogService.h"
#include "common/modulo/Modulo.h"
#include "common/host/ServiciosHost.h"
#include "common/errores/MensajeError.h"
#include "common/permisos/ClavesPermiso.h"
#include "common/tablas/Eliminacion.h"
#include "db/DbError.h"

namespace rq::catalogos {

const QString CatalogoSimple::kSinPermisoModificar =
    QStringLiteral("Necesita tener permisos para modificar las prioridades.");
const QString CatalogoSimple::kSinPermisoEliminar =
    QStringLiteral("Necesita tener permisos para eliminar una prioridad.");
const QString CatalogoSimple::kPreguntaEliminar =
    QStringLiteral("¿Desea eliminar permanentemente esta prioridad?");
const QString CatalogoSimple::kRelacionado =
    QStringLiteral("No es posible eliminar la prioridad porque está relacionada a otro registro.");
const QString CatalogoSimple::kFaltanDatos =
    QStringLiteral("Necesita ingresar todos los datos para poder guardar el registro.");

const DefinicionCatalogo &prioridades()
{
    // Fields are in declaration order: the key column, no Activo column, names of at most 20
    // characters, the modify and delete keys, then the statements. The usage count looks at
    // requisition documents.
    static const DefinicionCatalogo d{
        QStringLiteral("PRIORIDAD_ID"),
        false,
        20,
        QString::fromLatin1(permisos::kModificarPrioridades),
        QString::fromLatin1(permisos::kEliminarPrioridades),
        QStringLiteral("SELECT PRIORIDAD_ID, NOMBRE FROM QZRQ_PRIORIDADES ORDER BY NOMBRE"),
        QStringLiteral(
            "INSERT INTO QZRQ_PRIORIDADES (PRIORIDAD_ID, NOMBRE) VALUES (:PRIORIDAD_ID, :NOMBRE)"),
        QStringLiteral(
            "UPDATE QZRQ_PRIORIDADES SET NOMBRE = :NOMBRE WHERE PRIORIDAD_ID = :PRIORIDAD_ID"),
        QStringLiteral("DELETE FROM QZRQ_PRIORIDADES WHERE PRIORIDAD_ID = :PRIORIDAD_ID"),
        QStringLiteral("SELECT COUNT(DOCTO_RQ_ID) AS NOREGS FROM QZRQ_DOCTOS_RQ\n"
                       "WHERE PRIORIDAD_ID =:PRIORIDAD_ID"),
        QStringLiteral("SELECT NOMBRE FROM QZRQ_PRIORIDADES WHERE PRIORIDAD_ID = :PRIORIDAD_ID "
                       "WITH LOCK"),
    };
    return d;
}

const DefinicionCatalogo &clasificaciones()
{
    // Like prioridades, but with an Activo column and names of up to 50 characters.
    static const DefinicionCatalogo d{
        QStringLiteral("CLASIF1_ENC_ID"),
        true,
        50,
        QString::fromLatin1(permisos::kModificarClasificacion),
        QString::fromLatin1(permisos::kEliminarClasificacion),
        QStringLiteral(
            "SELECT CLASIF1_ENC_ID, NOMBRE, ACTIVO FROM QZRQ_CLASIF1_ENC ORDER BY NOMBRE"),
        QStringLiteral("INSERT INTO QZRQ_CLASIF1_ENC (CLASIF1_ENC_ID, NOMBRE, ACTIVO) "
                       "VALUES (:CLASIF1_ENC_ID, :NOMBRE, :ACTIVO)"),
        QStringLiteral("UPDATE QZRQ_CLASIF1_ENC SET NOMBRE = :NOMBRE, ACTIVO = :ACTIVO "
                       "WHERE CLASIF1_ENC_ID = :CLASIF1_ENC_ID"),
        QStringLiteral("DELETE FROM QZRQ_CLASIF1_ENC WHERE CLASIF1_ENC_ID = :CLASIF1_ENC_ID"),
        QStringLiteral("SELECT COUNT(DOCTO_RQ_ID) AS NOREGS FROM QZRQ_DOCTOS_RQ\n"
                       "WHERE CLASIF1_ENC_ID =:CLASIF1_ENC_ID"),
        QStringLiteral("SELECT NOMBRE, ACTIVO FROM QZRQ_CLASIF1_ENC WHERE CLASIF1_ENC_ID = "
                       ":CLASIF1_ENC_ID WITH LOCK"),
    };
    return d;
}

const DefinicionCatalogo &clasificacionesDetalle()
{
    static const DefinicionCatalogo d{
        QStringLiteral("CLASIF1_DET_ID"),
        true,
        50,
        QString::fromLatin1(permisos::kModificarClasificacionDetalle),
        QString::fromLatin1(permisos::kEliminarClasificacionDetalle),
        QStringLiteral(
            "SELECT CLASIF1_DET_ID, NOMBRE, ACTIVO FROM QZRQ_CLASIF1_DET ORDER BY NOMBRE"),
        QStringLiteral("INSERT INTO QZRQ_CLASIF1_DET (CLASIF1_DET_ID, NOMBRE, ACTIVO) "
                       "VALUES (:CLASIF1_DET_ID, :NOMBRE, :ACTIVO)"),
        QStringLiteral("UPDATE QZRQ_CLASIF1_DET SET NOMBRE = :NOMBRE, ACTIVO = :ACTIVO "
                       "WHERE CLASIF1_DET_ID = :CLASIF1_DET_ID"),
        QStringLiteral("DELETE FROM QZRQ_CLASIF1_DET WHERE CLASIF1_DET_ID = :CLASIF1_DET_ID"),
        // Line classifications are counted on the document lines.
        QStringLiteral("SELECT COUNT(DOCTO_RQ_ID) AS NOREGS FROM QZRQ_DOCTOS_RQ_DET\n"
                       "WHERE CLASIF1_DET_ID =:CLASIF1_DET_ID"),
        QStringLiteral("SELECT NOMBRE, ACTIVO FROM QZRQ_CLASIF1_DET WHERE CLASIF1_DET_ID = "
                       ":CLASIF1_DET_ID WITH LOCK"),
    };
    return d;
}

namespace {

QList<Columna> columnasDe(const DefinicionCatalogo &d)
{
    // The name column is as wide as the longest name allowed, and input is cut at that length,
    // e.g. 20 for priorities.
    Columna nombre;
    nombre.campo = QStringLiteral("NOMBRE");
    nombre.titulo = QStringLiteral("Nombre");
    nombre.ancho = d.largoNombre;
    nombre.largoMaximo = d.largoNombre;
    QList<Columna> columnas{nombre};
    if (d.conActivo) {
        Columna activo;
        activo.campo = QStringLiteral("ACTIVO");
        activo.titulo = QStringLiteral("Activo");
        activo.tipo = Columna::Tipo::Casilla;
        activo.ancho = 6;
        columnas << activo;
    }
    return columnas;
}

} // namespace

// m_definicion is held by reference, so the definition must outlive the window; the three factory
// functions return statics that do.
CatalogoSimple::CatalogoSimple(Modulo &modulo, const DefinicionCatalogo &definicion)
    : m_modulo(modulo)
    , m_definicion(definicion)
    , trTrans(modulo.IBDatabase1)
    , m_tabla(columnasDe(definicion))
{
    // New rows start active ("S") in catalogues with the Activo column.
    m_tabla.valoresIniciales = [this] {
        Registro r;
        if (m_definicion.conActivo)
            r.insert(QStringLiteral("ACTIVO"), QStringLiteral("S"));
        return r;
    };
    // Every row the grid posts passes through AntesDePost; a false return keeps the row unposted.
    m_tabla.antesDePost = [this](Registro &r, bool nuevo) { return AntesDePost(r, nuevo); };
}

bool CatalogoSimple::Abrir()
{
    return mostrandoErrores([&] {
        // Reopening discards whatever an earlier opening left uncommitted before a fresh
        // transaction starts.
        if (trTrans.active())
            trTrans.rollback();
        trTrans.start();
        // The grid stays read-only until Actualizar; the row that RefrescarCatalogo returns is not
        // needed here.
        m_tabla.permitir(false, false, false);
        RefrescarCatalogo(-1);
        return true;
    });
}

int CatalogoSimple::RefrescarCatalogo(int idActual)
{
    // Reads inside the window's transaction, so rows this window posted but has not committed are
    // included.
    Query q(trTrans, m_definicion.select);
    q.execute();
    m_tabla.cargar(q);
    // The snapshot is rebuilt together with the grid, so SigueIgual compares against exactly what
    // is now shown, keyed by the id as int.
    m_leidas.clear();
    for (int f = 0; f < m_tabla.filas(); ++f)
        m_leidas.insert(m_tabla.valor(f, m_definicion.campoId).asInt(),
                        Columnas(m_tabla.registro(f)));
    return idActual > 0 ? m_tabla.buscar(m_definicion.campoId, idActual) : -1;
}

Registro CatalogoSimple::Columnas(const Registro &registro) const
{
    // Values are taken as strings, so a row read from the server and a record just written compare
    // equal whatever types they came with.
    Registro r;
    r.insert(QStringLiteral("NOMBRE"), registro.value(QStringLiteral("NOMBRE")).asString());
    if (m_definicion.conActivo)
        r.insert(QStringLiteral("ACTIVO"), registro.value(QStringLiteral("ACTIVO")).asString());
    return r;
}

bool CatalogoSimple::SigueIgual(const Value &id)
{
    // Held until the catalogue is saved or left: another workstation's change of the row
    // fails at once, and one it committed since this window read the row refuses this one
    // rather than being written over with the window's copy.
    Query q(trTrans, m_definicion.releer);
    q.bind(m_definicion.campoId, id).execute();
    // A row that another workstation deleted counts as changed.
    if (q.eof())
        return false;
    Registro fresca;
    fresca.insert(QStringLiteral("NOMBRE"), q.field(QStringLiteral("NOMBRE")));
    if (m_definicion.conActivo)
        fresca.insert(QStringLiteral("ACTIVO"), q.field(QStringLiteral("ACTIVO")));
    // An id missing from m_leidas yields an empty Registro, which never equals a built one because
    // that always holds NOMBRE, so such a row is refused too.
    return Columnas(fresca) == m_leidas.value(id.asInt());
}

bool CatalogoSimple::Rechazar(Savepoint &paso, const QString &mensaje, bool error)
{
    // The window's transaction stays open while the user reads this: what the step locked
    // goes back first, so other workstations write the row meanwhile.
    paso.rollback();
    // error selects the error dialog, which the usage refusal uses; stale-row refusals get the
    // information dialog.
    if (error)
        dialogs().error(mensaje);
    else
        dialogs().information(mensaje);
    return false;
}

bool CatalogoSimple::Actualizar()
{
    return mostrandoErrores([&] {
        // A permission level below 1 means no right to modify, and the grid stays as it was.
        if (m_modulo.TienePermiso(m_definicion.claveModificar) < 1) {
            dialogs().information(kSinPermisoModificar);
            return false;
        }
        m_tabla.permitir(true, true, false);
        return true;
    });
}

bool CatalogoSimple::AntesDePost(Registro &registro, bool nuevo)
{
    // A name of only spaces counts as missing; this check runs before any id is taken or any row
    // is locked.
    if (registro.value(QStringLiteral("NOMBRE")).asString().trimmed().isEmpty()) {
        dialogs().information(kFaltanDatos);
        return false;
    }
    // A row without a positive id gets a new one from NuevoDoctoId on the window's transaction,
    // before the savepoint is set.
    if (registro.value(m_definicion.campoId).asInt() <= 0)
        registro.insert(m_definicion.campoId, NuevoDoctoId(trTrans));
    // Everything this post locks or writes can be given back by Rechazar without undoing earlier
    // posts of the transaction.
    Savepoint paso(trTrans, QStringLiteral("POST_CATALOGO"));
    // New rows skip the check, because there is no stored copy to compare them with.
    if (!nuevo && !SigueIgual(registro.value(m_definicion.campoId)))
        return Rechazar(paso, kMensajeModificado);
    Query q(trTrans, nuevo ? m_definicion.insert : m_definicion.update);
    q.bind(m_definicion.campoId, registro.value(m_definicion.campoId))
        .bind(QStringLiteral("NOMBRE"), registro.value(QStringLiteral("NOMBRE")));
    if (m_definicion.conActivo) {
        // Any ACTIVO other than "N" is stored as "S": "", "S" and "s" all write "S".
        const bool activo =
            registro.value(QStringLiteral("ACTIVO")).asString() != QStringLiteral("N");
        q.bind(QStringLiteral("ACTIVO"), activo ? QStringLiteral("S") : QStringLiteral("N"));
    }
    q.execute();
    // Releasing keeps the write and its lock in the window's transaction until Guardar or Cerrar.
    paso.release();
    // m_leidas takes the values just written, with ACTIVO normalized as stored, so this window's
    // next update or delete of the row does not mistake its own write for another's.
    Registro escrito = registro;
    if (m_definicion.conActivo)
        escrito.insert(QStringLiteral("ACTIVO"),
                       registro.value(QStringLiteral("ACTIVO")).asString() != QStringLiteral("N")
                           ? QStringLiteral("S")
                           : QStringLiteral("N"));
    m_leidas.insert(registro.value(m_definicion.campoId).asInt(), Columnas(escrito));
    return true;
}

bool CatalogoSimple::Eliminar(int fila, int *filaActual)
{
    // The pending row is posted first; if that post is refused, nothing is deleted.
    if (!m_tabla.post())
        return false;
    return mostrandoErrores([&] {
        if (m_modulo.TienePermiso(m_definicion.claveEliminar) < 1) {
            dialogs().information(kSinPermisoEliminar);
            return false;
        }
        if (fila < 0 || fila >= m_tabla.filas())
            return false;
        const Value id = m_tabla.valor(fila, m_definicion.campoId);
        // EliminarRegistro is given the question, the transaction, the delete step and the DbError
        // handler; a false result means nothing was deleted.
        const bool eliminado = EliminarRegistro(
            kPreguntaEliminar, trTrans,
            [&] {
                Savepoint paso(trTrans, QStringLiteral("ELIMINAR_CATALOGO"));
                if (!SigueIgual(id))
                    return Rechazar(paso, kMensajeModificado);
                Query usos(trTrans, m_definicion.usos);
                usos.bind(m_definicion.campoId, id).execute();
                // Any document that still uses the row blocks the delete, shown as an error; the
                // count's cursor is closed before the savepoint is rolled back.
                if (usos.field(QStringLiteral("NOREGS")).asInt() > 0) {
                    usos.close();
                    return Rechazar(paso, kRelacionado, true);
                }
                Query borrar(trTrans, m_definicion.remove);
                borrar.bind(m_definicion.campoId, id).execute();
                paso.release();
                return true;
            },
            [](const DbError &e) { avisarError(e, kErrorCatalogo); });
        if (!eliminado)
            return false;
        m_tabla.permitir(true, true, false);
        // The row that followed the deleted one keeps the cursor, as a data set leaves it.
        const int siguiente = fila + 1 < m_tabla.filas() ? fila + 1 : fila - 1;
        const int idSiguiente =
            siguiente >= 0 ? m_tabla.valor(siguiente, m_definicion.campoId).asInt() : -1;
        const int nueva = RefrescarCatalogo(idSiguiente);
        if (filaActual)
            *filaActual = nueva;
        return true;
    });
}

bool CatalogoSimple::Guardar()
{
    // A refused post skips the commit, so nothing the window changed is saved.
    return m_tabla.post() && mostrandoErrores([&] {
               trTrans.commit();
               return true;
           });
}

void CatalogoSimple::Cerrar()
{
    // The pending grid edit is dropped before the rollback; with no active transaction, only the
    // edit is dropped.
    m_tabla.cancelar();
    if (trTrans.active())
        trTrans.rollback();
}

} // namespace rq::catalogos
