/*
 * Turns the host's id generators and server clock into calls on a transaction, each one starting
 * the transaction first. It also holds the catalogue windows' small value helpers and their
 * error-showing runner.
 */
#include "common/host/ServiciosHost.h"

#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "platform/dialogs/DialogService.h"

namespace rq {

int NuevoDoctoId(Transaction &transaction)
{
    transaction.ensureStarted();
    Query q(transaction, QStringLiteral("EXECUTE PROCEDURE GEN_DOCTO_ID"));
    q.execute();
    return q.field(QStringLiteral("DOCTO_ID")).asInt();
}

int NuevoCatalogoId(Transaction &transaction)
{
    transaction.ensureStarted();
    Query q(transaction, QStringLiteral("EXECUTE PROCEDURE GEN_CATALOGO_ID"));
    q.execute();
    return q.field(QStringLiteral("CATALOGO_ID")).asInt();
}

GeneradorDoctoId::GeneradorDoctoId(Transaction &transaction)
    : m_transaction(transaction)
{}

GeneradorDoctoId::~GeneradorDoctoId() = default;

int GeneradorDoctoId::Nuevo()
{
    // The statement is prepared on first use and reused by later calls; the transaction is started
    // first each time, as the single-shot functions do.
    m_transaction.ensureStarted();
    if (!m_query)
        m_query = std::make_unique<Query>(m_transaction,
                                          QStringLiteral("EXECUTE PROCEDURE GEN_DOCTO_ID"));
    return m_query->execute().field(QStringLiteral("DOCTO_ID")).asInt();
}

QDateTime FechaHoraServidor(Transaction &transaction)
{
    transaction.ensureStarted();
    Query q(transaction, QStringLiteral("SELECT * FROM FECHA_SERVIDOR"));
    q.execute();
    // The date and the time of day arrive as two columns and are joined into one QDateTime.
    return QDateTime(q.field(QStringLiteral("FECHA")).asDate(),
                     q.field(QStringLiteral("HORA")).asTime());
}

} // namespace rq

namespace rq::catalogos {

Value textoONulo(const QString &texto)
{
    // Only the blank test trims: " ab " is stored as " ab ", and "  " as null.
    return texto.trimmed().isEmpty() ? Value() : Value(texto);
}

Value idONulo(int id)
{
    return id > 0 ? Value(id) : Value();
}

bool mostrandoErrores(const std::function<bool()> &trabajo, const LugarError &lugar)
{
    try {
        // Only DbError is caught; any other exception passes on to the caller.
        return trabajo();
    } catch (const DbError &e) {
        avisarError(e, lugar);
        return false;
    }
}

} // namespace rq::catalogos
