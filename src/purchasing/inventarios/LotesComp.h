#pragma once

#include "db/Decimal.h"
#include "db/Query.h"
#include "purchasing/cotizaciones/ResultadoReglaCotizacion.h"

#include <QString>

#include <functional>
#include <vector>

namespace rq {
class Transaction;
}

namespace rq::inventarios {

using cotizaciones::ResultadoReglaCotizacion;

// The lot dialog without its widgets ("Lotes"): which lots of the origin warehouse the units
// of one lot-tracked line come from. Each assignment is a row of QZRQ_DOCTOS_RQ_DET_LOTES written
// as soon as it is posted, in the document window's transaction; the run turns them into the
// host's lot breakdown. Units are the warehouse's units, those the line issues and the lots'
// stock is counted in.
class LotesComp
{
public:
    struct Lote
    {
        int id = 0; // DOCTO_RQ_DET_LOTE_ID; 0 for a row not posted yet
        int artDiscretoId = 0;
        QString clave;
        Decimal unidades;
    };
    // A question to the user; true for yes.
    using Preguntar = std::function<bool(const QString &pregunta)>;

    explicit LotesComp(Transaction &tr);

    // What the opener gives: the article's name, the units to supply as text (eUnidades), the
    // unit, the article, the line and the origin warehouse. Reads the line's assignments and the
    // article's lots with stock there. Throws DbError.
    void Abrir(const QString &nombreArticulo, const QString &unidades, const QString &unidad,
               int articuloId, int doctoRqDetId, int almacenId);
    QString nombreArticulo() const { return m_nombre; }
    QString eUnidades() const { return m_unidades; }
    QString unidadMedida() const { return m_unidad; }

    const std::vector<Lote> &Lotes() const { return m_lotes; }
    // The lots with stock (CLAVE, EXISTENCIA, ARTICULO_ID, ART_DISCRETO_ID).
    const std::vector<Row> &Disponibles() const { return m_disponibles; }
    // The article's lot of that key; 0 when there is none.
    int ArticuloDiscretoLote(const QString &clave);

    // A new row, preset with the units to supply (1 when they are not a number), for the user
    // to correct.
    Lote Nuevo() const;
    // Posts a row (new when its id is 0): refused, with its warning, when it names no lot or its
    // units are 0. Throws DbError.
    ResultadoReglaCotizacion Publicar(Lote lote);
    // The same with the units as typed (leerNumeroCapturado): a text that is not a number, or too long
    // for its column, is refused with its warning and nothing is posted; an empty one is 0.
    ResultadoReglaCotizacion PublicarTecleado(Lote lote, const QString &unidades);
    // Deletes the row at `indice`. Throws DbError.
    void Borrar(int indice);

    // The footer: the units in "#,#0.00" and the count followed by " lote" or " lotes".
    QString PieUnidades() const;
    QString PieLotes() const;

    // "Aceptar": true when the dialog closes; a refusal's warning in `aviso`. Throws DbError.
    bool Aceptar(const Preguntar &preguntar, QString *aviso);
    // "Cancelar": true when the dialog closes (every assignment of the line deleted after a
    // yes). Throws DbError.
    bool Cancelar(const Preguntar &preguntar);

private:
    void leer();

    Transaction &m_tr;
    QString m_nombre;
    QString m_unidades;
    QString m_unidad;
    int m_articuloId = 0;
    int m_doctoRqDetId = 0;
    int m_almacenId = 0;
    std::vector<Lote> m_lotes;
    std::vector<Row> m_disponibles;
};

} // namespace rq::inventarios
