#pragma once

#include "common/tablas/TablaEditable.h"
#include "purchasing/documentos/PiezasDocumento.h"
#include "shell/catalogos/DatosParticulares.h"

#include <QString>

namespace rq::test {

// The custom-field frame of a document window without its widgets: the document's values,
// read and posted in the window's transaction, as the frame does.
class ValoresParticulares : public DatosParticulares
{
public:
    // `tipoDocto` "R" requisition, "C" request for quotation.
    ValoresParticulares(Transaction &tr, const QString &tipoDocto)
        : m_valores(tr)
        , m_tipoDocto(tipoDocto)
    {}
    void Recrear(int doctoId, bool editable) override
    {
        m_valores.Cargar(doctoId, m_tipoDocto);
        m_valores.setSoloLectura(!editable);
    }
    bool PublicarPendiente() override { return m_valores.Guardar(); }
    void Descartar() override { m_valores.dsDP().cancelar(); }
    // The field's value typed, as its cell editor does; false when the frame refused it.
    bool poner(const QString &campo, const QString &valor)
    {
        catalogos::TablaEditable &t = m_valores.dsDP();
        return t.ponerValor(t.buscar(QStringLiteral("NOMBRE"), campo), QStringLiteral("VALOR"),
                            valor);
    }
    catalogos::DatosParticulares &valores() { return m_valores; }

private:
    catalogos::DatosParticulares m_valores;
    QString m_tipoDocto;
};

} // namespace rq::test
