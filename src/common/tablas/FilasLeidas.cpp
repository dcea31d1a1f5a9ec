#include "common/tablas/FilasLeidas.h"

#include "common/errores/MensajeError.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "platform/dialogs/DialogService.h"

#include <optional>
#include <variant>

namespace rq::catalogos {

namespace {

// The written columns of a row: `definicion.releer` run for `id`; nullopt when the row is gone.
std::optional<Registro> releerFila(Transaction &tr, const TablaLista &definicion, const Value &id)
{
    Query q(tr, definicion.releer);
    q.bind(definicion.campoId, id).execute();
    if (q.eof())
        return std::nullopt;
    Registro fila;
    for (const QString &campo : definicion.campos)
        fila.insert(campo, q.field(campo));
    return fila;
}

// Two values of one column: numbers by value (a list may read a key through a join as
// another numeric type), the rest as text.
bool mismoValorLeido(const Value &a, const Value &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    const auto numero = [](const Value &v) {
        return std::holds_alternative<qint64>(v.data()) ||
               std::holds_alternative<Decimal>(v.data());
    };
    if (numero(a) && numero(b))
        return a.asDecimal() == b.asDecimal();
    return a.asString() == b.asString();
}

} // namespace

void FilasLeidas::Recordar(const TablaEditable &tabla, const TablaLista &definicion)
{
    m_filas.clear();
    for (int fila = 0; fila < tabla.filas(); ++fila) {
        Registro leida;
        for (const QString &campo : definicion.campos)
            leida.insert(campo, tabla.valor(fila, campo));
        m_filas.insert(tabla.valor(fila, definicion.campoId).asString(), leida);
    }
}

bool FilasLeidas::SigueIgual(Transaction &tr, const TablaLista &definicion, const Value &id)
{
    const std::optional<Registro> fresca = releerFila(tr, definicion, id);
    const auto leida = m_filas.constFind(id.asString());
    if (!fresca || leida == m_filas.constEnd())
        return false;
    for (const QString &campo : definicion.campos) {
        if (!mismoValorLeido(fresca->value(campo), leida->value(campo)))
            return false;
    }
    return true;
}

void FilasLeidas::Escrita(Transaction &tr, const TablaLista &definicion, const Value &id)
{
    if (const std::optional<Registro> escrita = releerFila(tr, definicion, id))
        m_filas.insert(id.asString(), *escrita);
}

bool EscribirFilaLista(Transaction &tr, const TablaLista &definicion, bool nuevo,
                       const Registro &valores, FilasLeidas &leidas,
                       const std::function<void()> &despues)
{
    const Value id = valores.value(definicion.campoId);
    // The check, the write and what follows it are one step: a refusal or a failure at any
    // point leaves nothing of the row in the transaction, so a post tried again after it
    // cannot store it twice.
    Savepoint fila(tr, QStringLiteral("FILA_LISTA"));
    if (!nuevo && !leidas.SigueIgual(tr, definicion, id)) {
        // The window's transaction stays open: the re-read row is let go before the user
        // reads why, so other workstations write it meanwhile.
        fila.rollback();
        dialogs().information(kMensajeModificado);
        return false;
    }
    Query q(tr, nuevo ? definicion.insertar : definicion.actualizar);
    q.bind(definicion.campoId, id);
    for (const QString &campo : definicion.campos)
        q.bind(campo, valores.value(campo));
    q.execute();
    if (despues)
        despues();
    leidas.Escrita(tr, definicion, id);
    fila.release();
    return true;
}

bool BorrarFilaLista(Transaction &tr, const TablaLista &definicion, const Value &id,
                     FilasLeidas &leidas)
{
    // A refusal, or a failure of the delete, lets the re-read row go at once (see
    // EscribirFilaLista).
    Savepoint fila(tr, QStringLiteral("BORRAR_FILA_LISTA"));
    if (!leidas.SigueIgual(tr, definicion, id)) {
        fila.rollback();
        dialogs().information(kMensajeModificado);
        return false;
    }
    Query q(tr, definicion.borrar);
    q.bind(definicion.campoId, id).execute();
    fila.release();
    return true;
}

} // namespace rq::catalogos
