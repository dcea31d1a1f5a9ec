#pragma once

#include "common/ServiciosHost.h"
#include "db/Value.h"

#include <QDateTime>
#include <QString>

#include <functional>

namespace rq {
class Transaction;
}

// Small helpers the catalogues share; the host's ids and clock come from common/ServiciosHost.h.
namespace rq::catalogos {

using rq::FechaHoraServidor;
using rq::NuevoCatalogoId;
using rq::NuevoDoctoId;

// An empty (or blank) text is stored as null, as a cleared edit leaves its column.
Value textoONulo(const QString &texto);
// An id of 0 or less is stored as null.
Value idONulo(int id);

// Runs `trabajo` and returns its answer; a database error is shown with the server's text
// (leaving the transaction as it is, for "Salir" to roll back) and gives false.
bool mostrandoErrores(const std::function<bool()> &trabajo);

} // namespace rq::catalogos
