/*
 * Edits the free fields of quotations and of requisitions in two grids that share one transaction,
 * trTrans1. Each grid's callbacks pick the statements for their item through sentencias. A post or
 * a delete runs inside a savepoint and first re-reads the row under a lock, comparing it with the
 * snapshot taken in Reabrir (m_leidos). IniciarVentana must run first, because it starts the
 * transaction and loads the quotations grid. GuardarDatos posts pending edits of both grids and
 * commits, and Cerrar drops them and rolls back.
 */
#include "shell/catalogos/Libres.h"

#include "db/Query.h"
#include "common/errores/MensajeError.h"
#include "platform/dialogs/DialogService.h"
#include "common/modulo/Modulo.h"
#include "common/host/ServiciosHost.h"

namespace rq::catalogos {

const QString Libres::kFaltaDato = QStringLiteral(
    "Falta por indicar un dato del registro. Verifique sus datos antes de continuar.");
const QString Libres::kRegistrado =
    QStringLiteral("El dato particular ya se encuentra registrado.");
const QString Libres::kIgnorarCambios = QStringLiteral("¿Desea ignorar los cambios realizados?");

namespace {

// The statements of one free-field table, selected by item.
struct SentenciasLibres
{
    QString idCampo;
    QString select;
    QString duplicados;
    QString insert;
    QString update;
    QString remove;
    QString releer; // the row held before it is written or deleted
};

// Both sets are built once, on the first call. Any item other than Requisiciones gets the
// quotations set.
const SentenciasLibres &sentencias(int item)
{
    static const SentenciasLibres cot{
        QStringLiteral("LIBRE_COT_ID"),
        QStringLiteral("SELECT *\n"
                       "FROM  QZRQ_LIBRES_COT"),
        QStringLiteral("SELECT COUNT(A.LIBRE_COT_ID) REGISTROS FROM QZRQ_LIBRES_COT A "
                       "WHERE A.LIBRE_COT_ID <> :LIBRE_COT_ID AND UPPER(A.NOMBRE)  = :NOMBRE "),
        QStringLiteral("INSERT INTO QZRQ_LIBRES_COT (LIBRE_COT_ID, NOMBRE, REQUERIDO) "
                       "VALUES (:LIBRE_COT_ID, :NOMBRE, :REQUERIDO)"),
        QStringLiteral("UPDATE QZRQ_LIBRES_COT SET NOMBRE = :NOMBRE, REQUERIDO = :REQUERIDO "
                       "WHERE LIBRE_COT_ID = :LIBRE_COT_ID"),
        QStringLiteral("DELETE FROM QZRQ_LIBRES_COT WHERE LIBRE_COT_ID = :LIBRE_COT_ID"),
        QStringLiteral("SELECT NOMBRE, REQUERIDO FROM QZRQ_LIBRES_COT WHERE LIBRE_COT_ID = "
                       ":LIBRE_COT_ID WITH LOCK"),
    };
    static const SentenciasLibres rq{
        QStringLiteral("LIBRE_REQ_ID"),
        QStringLiteral("SELECT *\n"
                       "FROM  QZRQ_LIBRES_REQ"),
        QStringLiteral("SELECT COUNT(A.LIBRE_REQ_ID) REGISTROS FROM QZRQ_LIBRES_REQ A "
                       "WHERE A.LIBRE_REQ_ID <> :LIBRE_REQ_ID AND UPPER(A.NOMBRE)  = :NOMBRE "),
        QStringLiteral("INSERT INTO QZRQ_LIBRES_REQ (LIBRE_REQ_ID, NOMBRE, REQUERIDO) "
                       "VALUES (:LIBRE_REQ_ID, :NOMBRE, :REQUERIDO)"),
        QStringLiteral("UPDATE QZRQ_LIBRES_REQ SET NOMBRE = :NOMBRE, REQUERIDO = :REQUERIDO "
                       "WHERE LIBRE_REQ_ID = :LIBRE_REQ_ID"),
        QStringLiteral("DELETE FROM QZRQ_LIBRES_REQ WHERE LIBRE_REQ_ID = :LIBRE_REQ_ID"),
        QStringLiteral("SELECT NOMBRE, REQUERIDO FROM QZRQ_LIBRES_REQ WHERE LIBRE_REQ_ID = "
                       ":LIBRE_REQ_ID WITH LOCK"),
    };
    return item == Libres::Requisiciones ? rq : cot;
}

// "Requerido" as a field is written: "S", or "N" for anything else.
QString requeridoComoSeEscribe(const Value &v)
{
    // Read rows and re-read rows both pass through this, so an empty or null REQUERIDO compares as
    // "N", just as a post writes it.
    return v.asString() == QStringLiteral("S") ? QStringLiteral("S") : QStringLiteral("N");
}

QList<Columna> columnasLibres()
{
    // Each grid gets its own copy of the two columns: a 200-character name and a checkbox.
    Columna nombre;
    nombre.campo = QStringLiteral("NOMBRE");
    nombre.titulo = QStringLiteral("Nombre");
    nombre.ancho = 50;
    nombre.largoMaximo = 200;
    Columna requerido;
    requerido.campo = QStringLiteral("REQUERIDO");
    requerido.titulo = QStringLiteral("Requerido");
    requerido.tipo = Columna::Tipo::Casilla;
    requerido.ancho = 1;
    return {nombre, requerido};
}

} // namespace

Libres::Libres(Modulo &modulo)
    : trTrans1(modulo.IBDatabase1)
    , m_cot(columnasLibres())
    , m_rq(columnasLibres())
{
    for (int item : {Cotizaciones, Requisiciones}) {
        TablaEditable &t = tabla(item);
        // New rows start as not required, so a post never sees REQUERIDO empty on a row just
        // added.
        t.valoresIniciales = [] {
            return Registro{{QStringLiteral("REQUERIDO"), QStringLiteral("N")}};
        };
        t.antesDePost = [this, item](Registro &r, bool nuevo) {
            return AntesDePost(item, r, nuevo);
        };
        // A delete of a row another workstation changed or removed is refused, and its savepoint
        // is rolled back. Otherwise the row is deleted, and the savepoint is released so the
        // delete stays in the open transaction until GuardarDatos.
        t.alBorrar = [this, item](const Registro &r) {
            const SentenciasLibres &s = sentencias(item);
            Savepoint paso(trTrans1, QStringLiteral("ELIMINAR_LIBRE"));
            if (!SigueIgual(item, r.value(s.idCampo)))
                return Rechazar(paso, kMensajeModificado);
            Query q(trTrans1, s.remove);
            q.bind(s.idCampo, r.value(s.idCampo)).execute();
            paso.release();
            return true;
        };
        t.permitir(true, true, true);
    }
}

QStringList Libres::documentos()
{
    return {QStringLiteral("Cotizaciones"), QStringLiteral("Requisiciones")};
}

bool Libres::IniciarVentana()
{
    return mostrandoErrores([&] {
        // Pending grid edits are cancelled before the rollback, so nothing is posted into the old
        // transaction.
        m_cot.cancelar();
        m_rq.cancelar();
        if (trTrans1.active())
            trTrans1.rollback();
        trTrans1.start();
        m_cot.vaciar();
        m_rq.vaciar();
        m_item = Cotizaciones;
        Reabrir(Cotizaciones);
        Guardado = QStringLiteral("S");
        return true;
    });
}

void Libres::Reabrir(int item)
{
    const SentenciasLibres &s = sentencias(item);
    Query q(trTrans1, s.select);
    q.execute();
    TablaEditable &t = tabla(item);
    t.cargar(q);
    // Slot 1 holds requisitions and slot 0 holds quotations. The snapshot maps each id to its name
    // and normalised REQUERIDO, and is what SigueIgual and the posts compare with.
    QHash<int, QPair<QString, QString>> &leidos = m_leidos[item == Requisiciones ? 1 : 0];
    leidos.clear();
    for (int f = 0; f < t.filas(); ++f)
        leidos.insert(t.valor(f, s.idCampo).asInt(),
                      {t.valor(f, QStringLiteral("NOMBRE")).asString(),
                       requeridoComoSeEscribe(t.valor(f, QStringLiteral("REQUERIDO")))});
}

bool Libres::SigueIgual(int item, const Value &id)
{
    // Held until the window saves or leaves: another workstation's change of the field fails
    // at once, and one it committed since this window read the field refuses this one rather
    // than being written over with the window's copy.
    Query q(trTrans1, sentencias(item).releer);
    q.bind(sentencias(item).idCampo, id).execute();
    // Returns false when the row is gone or differs. An id missing from the snapshot compares
    // against an empty pair.
    return !q.eof() &&
           QPair<QString, QString>{q.field(QStringLiteral("NOMBRE")).asString(),
                                   requeridoComoSeEscribe(q.field(QStringLiteral("REQUERIDO")))} ==
               m_leidos[item == Requisiciones ? 1 : 0].value(id.asInt());
}

bool Libres::Rechazar(Savepoint &paso, const QString &mensaje)
{
    // The window's transaction stays open while the user reads this: the field's row the step
    // locked is let go first, so other workstations write it meanwhile.
    paso.rollback();
    // Always returns false, so callers can return its result directly.
    dialogs().information(mensaje);
    return false;
}

bool Libres::MostrarTipoDocto(int item)
{
    // Both grids post first, so typed rows are not lost when the grid is reloaded. m_item changes
    // only after the reload succeeds.
    return PostPendientes() && mostrandoErrores([&] {
               Reabrir(item);
               m_item = item;
               return true;
           });
}

bool Libres::PostPendientes()
{
    return m_cot.post() && m_rq.post();
}

bool Libres::AntesDePost(int item, Registro &registro, bool nuevo)
{
    const SentenciasLibres &s = sentencias(item);
    const QString nombre = registro.value(QStringLiteral("NOMBRE")).asString();
    // A blank or all-space name is refused before any id is drawn.
    if (nombre.trimmed().isEmpty()) {
        dialogs().information(kFaltaDato);
        return false;
    }
    // The key is assigned before the savepoint, so the duplicate check below can exclude this row
    // by its own id.
    if (registro.value(s.idCampo).asInt() <= 0)
        registro.insert(s.idCampo, NuevoDoctoId(trTrans1));
    Savepoint paso(trTrans1, QStringLiteral("POST_LIBRE"));
    // New rows skip the re-read because nothing is stored yet to compare against.
    if (!nuevo && !SigueIgual(item, registro.value(s.idCampo)))
        return Rechazar(paso, kMensajeModificado);
    Query duplicados(trTrans1, s.duplicados);
    // Names compare in upper case: typing "Color" when "COLOR" is stored under another id is
    // refused.
    duplicados.bind(s.idCampo, registro.value(s.idCampo))
        .bind(QStringLiteral("NOMBRE"), nombre.toUpper())
        .execute();
    if (duplicados.field(QStringLiteral("REGISTROS")).asInt() > 0) {
        // The counting cursor is closed before the savepoint is rolled back.
        duplicados.close();
        Rechazar(paso, kRegistrado);
        m_item = item;
        // Lets the view show the list whose row was refused, after m_item points at it.
        if (mostrarRechazo)
            mostrarRechazo(item);
        return false;
    }
    // Anything but "S" is written as "N", matching requeridoComoSeEscribe.
    const bool requerido =
        registro.value(QStringLiteral("REQUERIDO")).asString() == QStringLiteral("S");
    Query q(trTrans1, nuevo ? s.insert : s.update);
    q.bind(s.idCampo, registro.value(s.idCampo))
        .bind(QStringLiteral("NOMBRE"), nombre)
        .bind(QStringLiteral("REQUERIDO"), requerido ? QStringLiteral("S") : QStringLiteral("N"))
        .execute();
    paso.release();
    // The snapshot takes what was just written, so this window's next edit of the row is checked
    // against its own saved values.
    m_leidos[item == Requisiciones ? 1 : 0].insert(
        registro.value(s.idCampo).asInt(),
        {nombre, requerido ? QStringLiteral("S") : QStringLiteral("N")});
    return true;
}

bool Libres::GuardarDatos()
{
    return PostPendientes() && mostrandoErrores([&] {
               // Runs only when both grids posted; a refused post leaves the transaction open and
               // the window unsaved.
               trTrans1.commit();
               Guardado = QStringLiteral("S");
               return true;
           });
}

bool Libres::PuedeCerrar()
{
    // Asks only while Guardado is "N"; closing is allowed as soon as that holds "S".
    if (Guardado == QStringLiteral("N"))
        return dialogs().question(kIgnorarCambios);
    return true;
}

void Libres::Cerrar()
{
    // Pending edits are dropped before the rollback, so none of them is posted.
    m_cot.cancelar();
    m_rq.cancelar();
    if (trTrans1.active())
        trTrans1.rollback();
}

} // namespace rq::catalogos
