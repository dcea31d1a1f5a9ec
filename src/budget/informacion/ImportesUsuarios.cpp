/*
 * Keeps each host user's authorisation amount ranges, one table per level, and serves the list and
 * edit windows from a caller's transaction. ImportesUsuarios holds the statements for reading a
 * user's first row, optionally locked, inserting a 0-to-0 row, and updating a row by key. The free
 * functions build on it in a fixed sequence. LeerUsuariosImportes lists the users,
 * AsegurarImportesUsuarios gives them rows, and LeerImportes fills their ranges. For one user,
 * LeerRangosUsuario reads without a lock and GuardarRangosUsuario re-reads under a lock, compares
 * against that earlier read, and writes.
 */
#include "budget/informacion/ImportesUsuarios.h"

#include "common/errores/MensajeError.h"
#include "common/host/ServiciosHost.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"

namespace rq::presupuesto {

// Returned by GuardarRangosUsuario when RangosValidos refuses the pair.
const QString kImporteInicialMenor = QStringLiteral("El importe inicial debe ser menor al final. ");
// Returned by GuardarRangosUsuario when a locked re-read no longer matches what LeerRangosUsuario
// gave the window.
const QString kImportesModificados =
    QStringLiteral("Otro usuario modificó los importes de este usuario mientras la ventana "
                   "estaba abierta; ciérrela y vuelva a abrirla.");

namespace {

// The level picks one of these texts; nothing from outside reaches the statements.
const QString kSqlImportesId[2] = {
    QStringLiteral("SELECT A.IMPORTE_USUARIO_A1_ID FROM QZRQ_IMPORTES_USUARIOS_A1 A WHERE "
                   "A.USUARIO_ID = :USUARIO_ID"),
    QStringLiteral("SELECT A.IMPORTE_USUARIO_A2_ID FROM QZRQ_IMPORTES_USUARIOS_A2 A WHERE "
                   "A.USUARIO_ID = :USUARIO_ID")};
// The new row starts at 0 to 0; GuardarRangosUsuario accepts such a row as standing for "no
// range".
const QString kSqlImportesInsertar[2] = {
    QStringLiteral("INSERT INTO QZRQ_IMPORTES_USUARIOS_A1 (IMPORTE_USUARIO_A1_ID, USUARIO_ID, "
                   "IMPORTE_INICIAL, IMPORTE_FINAL) VALUES (:IMPORTE_USUARIO_A1_ID, :USUARIO_ID, "
                   "0, 0);"),
    QStringLiteral("INSERT INTO QZRQ_IMPORTES_USUARIOS_A2 (IMPORTE_USUARIO_A2_ID, USUARIO_ID, "
                   "IMPORTE_INICIAL, IMPORTE_FINAL) VALUES (:IMPORTE_USUARIO_A2_ID, :USUARIO_ID, "
                   "0, 0);")};
// FIRST 1 with ORDER BY on the key makes every read pick the lowest key when a user has several
// rows, so Rango, LeerFila and the later write all refer to the same row.
const QString kSqlImportesFila[2] = {
    QStringLiteral("SELECT FIRST 1 A.IMPORTE_USUARIO_A1_ID, A.IMPORTE_INICIAL, A.IMPORTE_FINAL "
                   "FROM QZRQ_IMPORTES_USUARIOS_A1 A WHERE A.USUARIO_ID = :USUARIO_ID ORDER BY "
                   "A.IMPORTE_USUARIO_A1_ID"),
    QStringLiteral("SELECT FIRST 1 A.IMPORTE_USUARIO_A2_ID, A.IMPORTE_INICIAL, A.IMPORTE_FINAL "
                   "FROM QZRQ_IMPORTES_USUARIOS_A2 A WHERE A.USUARIO_ID = :USUARIO_ID ORDER BY "
                   "A.IMPORTE_USUARIO_A2_ID")};
// Appended after the ORDER BY of a kSqlImportesFila text, so the one row that FIRST 1 returns is
// locked for the rest of the transaction.
const QString kSqlImportesConBloqueo = QStringLiteral(" FOR UPDATE WITH LOCK");
// USUARIO_ID is rewritten with the same user, and the WHERE uses one neutral parameter name so
// Escribir binds it the same way for both levels.
const QString kSqlImportesEscribir[2] = {
    QStringLiteral("UPDATE QZRQ_IMPORTES_USUARIOS_A1 SET USUARIO_ID = :USUARIO_ID, "
                   "IMPORTE_INICIAL = :IMPORTE_INICIAL, IMPORTE_FINAL = :IMPORTE_FINAL WHERE "
                   "IMPORTE_USUARIO_A1_ID = :IMPORTE_USUARIO_ID"),
    QStringLiteral("UPDATE QZRQ_IMPORTES_USUARIOS_A2 SET USUARIO_ID = :USUARIO_ID, "
                   "IMPORTE_INICIAL = :IMPORTE_INICIAL, IMPORTE_FINAL = :IMPORTE_FINAL WHERE "
                   "IMPORTE_USUARIO_A2_ID = :IMPORTE_USUARIO_ID")};
const QString kSqlImportesUsuariosHost =
    QStringLiteral("SELECT A.USUARIO_ID,A.NOMBRE FROM USUARIOS A ORDER BY A.NOMBRE");

// Maps a level to its array index: 1 gives 0 and anything else, 2 included but also 0 or 3, gives
// 1.
int indiceNivel(int nivel)
{
    return nivel == 1 ? 0 : 1;
}

// The error text for a failed AsegurarImportesUsuarios, with a second text for rows held by
// another user.
const LugarError kImportesInicializar{QStringLiteral("Ocurrió un error al incializar el módulo."),
                                      QStringLiteral("Algún dato del programa está siendo "
                                                     "utilizado por otro usuario, inténtelo más "
                                                     "tarde."),
                                      true};

} // namespace

// Both ends are compared inclusively. With 100 to 500, a total of 500 passes and 500.01 fails.
bool DentroDeRango(const RangoImportes &rango, const Decimal &total)
{
    return rango.inicial <= total && total <= rango.final_;
}

// Reads without a lock and drops the key, keeping only the two amounts.
std::optional<RangoImportes> ImportesUsuarios::Rango(int nivel, int usuarioId)
{
    // The first row found: the ranges windows keep one per user, but nothing in the table
    // forbids more, and the oldest is the one that was configured first.
    if (const std::optional<Fila> fila = LeerFila(nivel, usuarioId, false))
        return fila->rango;
    return std::nullopt;
}

// The lookup checks only the first returned key. A user whose key reads as 0 counts as having no
// row and gets a new one inserted beside it.
bool ImportesUsuarios::Asegurar(int nivel, int usuarioId)
{
    const int i = indiceNivel(nivel);
    {
        // The scope closes this query before the insert runs on the same transaction.
        Query q(m_tr, kSqlImportesId[i]);
        q.bind(QStringLiteral("USUARIO_ID"), usuarioId).execute();
        if (!q.eof() && q.field(0).asInt() != 0)
            return false;
    }
    // The insert's parameter name differs by level, so the key is bound under the level's own
    // name.
    const QString clave = nivel == 1 ? QStringLiteral("IMPORTE_USUARIO_A1_ID")
                                     : QStringLiteral("IMPORTE_USUARIO_A2_ID");
    Query insertar(m_tr, kSqlImportesInsertar[i]);
    // The new key comes from NuevoDoctoId on the same transaction. Nothing else is read back, so
    // the caller re-reads the row to learn its key.
    insertar.bind(clave, NuevoDoctoId(m_tr))
        .bind(QStringLiteral("USUARIO_ID"), usuarioId)
        .execute();
    // Reached only after an insert; an existing row returned false above.
    return true;
}

std::optional<ImportesUsuarios::Fila> ImportesUsuarios::LeerFila(int nivel, int usuarioId,
                                                                 bool bloquear)
{
    const QString &sql = kSqlImportesFila[indiceNivel(nivel)];
    // The locked form is the same select with the lock clause added.
    Query q(m_tr, bloquear ? sql + kSqlImportesConBloqueo : sql);
    q.bind(QStringLiteral("USUARIO_ID"), usuarioId).execute();
    if (q.eof())
        return std::nullopt;
    // Columns 0, 1 and 2 are the key, the initial amount and the final amount, in the order the
    // select lists them.
    return Fila{q.field(0).asInt(), {q.field(1).asDecimal(), q.field(2).asDecimal()}};
}

void ImportesUsuarios::Escribir(int nivel, int id, int usuarioId, const RangoImportes &rango)
{
    // The row is chosen by `id` alone. `usuarioId` only sets the row's user column.
    Query q(m_tr, kSqlImportesEscribir[indiceNivel(nivel)]);
    // Both amounts are stored rounded to two decimals.
    q.bind(QStringLiteral("USUARIO_ID"), usuarioId)
        .bind(QStringLiteral("IMPORTE_INICIAL"), rango.inicial.rounded(2))
        .bind(QStringLiteral("IMPORTE_FINAL"), rango.final_.rounded(2))
        .bind(QStringLiteral("IMPORTE_USUARIO_ID"), id)
        .execute();
}

std::vector<UsuarioImportes> LeerUsuariosImportes(Transaction &configuracion)
{
    Query q(configuracion, kSqlImportesUsuariosHost);
    q.execute();
    std::vector<UsuarioImportes> usuarios;
    // Rows keep the server's name order; each user's ranges stay default until LeerImportes fills
    // them.
    for (; !q.eof(); q.next())
        usuarios.push_back({q.field(0).asInt(), q.field(1).asString().trimmed(), {}, {}});
    return usuarios;
}

QString AsegurarImportesUsuarios(Database &database, const std::vector<UsuarioImportes> &usuarios)
{
    try {
        // Every insert for every user runs in this one transaction and is committed together at
        // the end.
        Transaction tr(database);
        TransactionGuard guarda(tr);
        ImportesUsuarios importes(tr);
        // Asegurar's result is ignored: users that already have a row are simply skipped per
        // level.
        for (const UsuarioImportes &u : usuarios) {
            importes.Asegurar(1, u.usuarioId);
            importes.Asegurar(2, u.usuarioId);
        }
        guarda.commit();
        return {};
    } catch (const DbError &e) {
        // Only DbError is caught and turned into text; any other exception leaves the function.
        return mensajeError(e, kImportesInicializar);
    }
}

void LeerImportes(Transaction &tr, std::vector<UsuarioImportes> &usuarios)
{
    ImportesUsuarios importes(tr);
    for (UsuarioImportes &u : usuarios) {
        // A level without a row shows a default-constructed range.
        u.a1 = importes.Rango(1, u.usuarioId).value_or(RangoImportes{});
        u.a2 = importes.Rango(2, u.usuarioId).value_or(RangoImportes{});
    }
}

// Equal ends pass: 300 to 300 is valid, 300 to 299.99 is not.
bool RangosValidos(const RangoImportes &a1, const RangoImportes &a2)
{
    return a1.final_ >= a1.inicial && a2.final_ >= a2.inicial;
}

RangosUsuario LeerRangosUsuario(Transaction &tr, int usuarioId)
{
    // Read without a lock: the window may stay open a long time; "Guardar" takes the lock.
    ImportesUsuarios importes(tr);
    // A level without a row keeps key 0, which GuardarRangosUsuario reads as "the user had no row
    // here".
    RangosUsuario r;
    r.a1 = importes.LeerFila(1, usuarioId, false).value_or(ImportesUsuarios::Fila{});
    r.a2 = importes.LeerFila(2, usuarioId, false).value_or(ImportesUsuarios::Fila{});
    return r;
}

QString GuardarRangosUsuario(Transaction &tr, int usuarioId, const RangosUsuario &leidos,
                             const RangoImportes &a1, const RangoImportes &a2)
{
    // The check runs before the guard is taken, so an inverted range returns without touching the
    // transaction.
    if (!RangosValidos(a1, a2))
        return kImporteInicialMenor;
    TransactionGuard guarda(tr);
    ImportesUsuarios importes(tr);
    // Both rows are held before either is written: another workstation can neither change a
    // range after it was compared here nor between the two writes, so what is written always
    // replaces exactly what the window showed.
    int ids[2] = {0, 0};
    // Both levels are checked and locked in this loop before any write below, so a mismatch at
    // level 2 returns before level 1 is written.
    for (int nivel : {1, 2}) {
        // For example, a window opened with key 7 and 0 to 1000 still stands only if the locked
        // row has key 7 and 0 to 1000. If the window had key 0, a locked row of 0 to 500 made
        // meanwhile refuses the save.
        const ImportesUsuarios::Fila &antes = nivel == 1 ? leidos.a1 : leidos.a2;
        std::optional<ImportesUsuarios::Fila> fila = importes.LeerFila(nivel, usuarioId, true);
        // What the window showed must still stand: the same row with the same range, or, when
        // the user had none, no row or only the 0-to-0 row another opening of the list made.
        const bool vigente =
            antes.id == 0
                ? !fila || (fila->rango.inicial == Decimal(0) && fila->rango.final_ == Decimal(0))
                : fila && fila->id == antes.id && fila->rango.inicial == antes.rango.inicial &&
                      fila->rango.final_ == antes.rango.final_;
        if (!vigente)
            return kImportesModificados;
        // Reached only when the window had no row and none exists yet. The inserted row is read
        // again under the lock to learn its key.
        if (!fila) {
            importes.Asegurar(nivel, usuarioId);
            fila = importes.LeerFila(nivel, usuarioId, true);
        }
        // Index 0 holds level 1's key and index 1 holds level 2's.
        ids[nivel - 1] = fila->id;
    }
    // Both writes use the keys locked above, never the keys from `leidos`.
    importes.Escribir(1, ids[0], usuarioId, a1);
    importes.Escribir(2, ids[1], usuarioId, a2);
    guarda.commit();
    return {};
}

} // namespace rq::presupuesto
