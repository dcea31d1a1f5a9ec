#pragma once

#include <QString>

namespace rq::busquedas {

// A document window's line list as the notes window edits it: the current line's article
// name and notes, and whether the lines accept changes. The requisition lines implement it
// (caller code "1"); the request-for-quotation lines will (code "2").
class LineasConNotas
{
public:
    virtual ~LineasConNotas() = default;
    virtual QString nombreArticuloActual() const = 0;
    virtual QString notasActuales() const = 0;
    virtual bool lineasEditables() const = 0;
    // Puts the current line in edit with the notes and posts it (the document's save makes it
    // permanent). False when there is no line or the post was refused.
    virtual bool ponerNotasActuales(const QString &notas) = 0;
};

} // namespace rq::busquedas
