#pragma once

#include "common/errores/MensajeError.h"
#include "db/Value.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>

namespace rq {

class Query;
class Transaction;

// The host's services every part of the module uses: new ids and the server's clock. Each
// starts the transaction when it is not active. Throw DbError.

// "EXECUTE PROCEDURE GEN_DOCTO_ID": a new document, line or row id, unique in the company.
int NuevoDoctoId(Transaction &transaction);
// "EXECUTE PROCEDURE GEN_CATALOGO_ID": a new catalogue id.
int NuevoCatalogoId(Transaction &transaction);
// The server's date and time of day ("SELECT * FROM FECHA_SERVIDOR").
QDateTime FechaHoraServidor(Transaction &transaction);

// New document ids one after the other on one prepared "EXECUTE PROCEDURE GEN_DOCTO_ID", for
// work that writes many rows (imports, period starts). Throws DbError.
class GeneradorDoctoId
{
public:
    explicit GeneradorDoctoId(Transaction &transaction);
    ~GeneradorDoctoId();
    int Nuevo();

private:
    Transaction &m_transaction;
    std::unique_ptr<Query> m_query;
};

} // namespace rq

// Small helpers the catalogue tables share.
namespace rq::catalogos {

using rq::FechaHoraServidor;
using rq::NuevoCatalogoId;
using rq::NuevoDoctoId;

// An empty (or blank) text is stored as null, as a cleared edit leaves its column.
Value textoONulo(const QString &texto);
// An id of 0 or less is stored as null.
Value idONulo(int id);

// The catalogue windows' message for a database failure.
inline const LugarError kErrorCatalogo{
    QStringLiteral("Ocurrió un error al trabajar con el catálogo."), {}, true};

// Runs `trabajo` and returns its answer; a database error is shown as the place's message (the
// lock message for a lock conflict), leaving the transaction as it is for "Salir" to roll
// back, and gives false.
bool mostrandoErrores(const std::function<bool()> &trabajo,
                      const LugarError &lugar = kErrorCatalogo);

} // namespace rq::catalogos
