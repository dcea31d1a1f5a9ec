#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace rq {

class Query;
class Transaction;

// A host article as a document line takes it.
struct ArticuloHost
{
    int id = 0; // 0 when there is no such article
    QString clave;
    QString unidad; // sale unit
};

// An article found by a lookup of many (a workbook's rows): what PorClave or PorNombre gives
// of it, with its status and its article line (0 for none).
struct ArticuloBuscado
{
    int id = 0;
    QString clave; // the key asked for; for a name, the article's main key
    QString estatus;
    int lineaId = 0;
};

// What a document line says of an article its status keeps out: withdrawn ("B"), purchases
// suspended ("C"), purchases and sales suspended ("S").
inline const QString kArticuloDadoDeBaja = QStringLiteral("El artículo está dado de baja.");
inline const QString kArticuloSuspensionCompras =
    QStringLiteral("El estatus del artículo es suspensión de compras.");
inline const QString kArticuloSuspensionComprasVentas =
    QStringLiteral("El estatus del artículo es suspensión compras/ventas.");
// The message for an article's status; empty when a line may take it.
QString MensajeEstatusArticulo(const QString &estatus);

// The one home of the lookups of host articles (ARTICULOS, CLAVES_ARTICULOS, their taxes
// IMPUESTOS_ARTICULOS and the host's GET_CLAVE_ART) that the document lines make when an
// article is typed. Runs on the caller's transaction; throws DbError.
class ArticulosHost
{
public:
    explicit ArticulosHost(Transaction &tr);
    ~ArticulosHost();
    ArticulosHost(const ArticulosHost &) = delete;
    ArticulosHost &operator=(const ArticulosHost &) = delete;

    // The article that carries the key; `clave` is empty when none does.
    ArticuloHost PorClave(const QString &clave);
    // The article of that exact name with its main key.
    ArticuloHost PorNombre(const QString &nombre);
    // ESTATUS of the article ("B" withdrawn, "S" suspended...); empty when there is none.
    QString Estatus(int articuloId);
    // The article's import tracking: ES_IMPORTADO and ES_SIEMPRE_IMPORTADO ("S"/"N"; empty
    // when the article or the value is missing).
    struct Importacion
    {
        QString esImportado;
        QString esSiempreImportado;
    };
    Importacion ImportacionArticulo(int articuloId);
    // Whether the article has tax rows: a requisition line, a request line and a purchase
    // order need them. The statement is prepared once per object, so a rule that checks many
    // lines (an import) keeps one.
    bool LlevaImpuestos(int articuloId);
    // The same for many articles (a workbook's), many to a statement: by article, whether it
    // has tax rows (an article without any is there too, false).
    QHash<int, bool> LlevanImpuestos(const QList<int> &articulos);

    // Many keys or names at once (a workbook's), each looked up as PorClave or PorNombre looks
    // up one, many to a statement: what each found, by the text asked; a text that found
    // nothing is absent. A text longer than its column (20 characters for a key, 200 for a
    // name) must not be asked: the server refuses to compare it.
    QHash<QString, ArticuloBuscado> PorClaves(const QStringList &claves);
    QHash<QString, ArticuloBuscado> PorNombres(const QStringList &nombres);

private:
    Transaction &m_tr;
    std::unique_ptr<Query> m_impuestos;
    std::unique_ptr<Query> m_impuestosVarios;
    std::unique_ptr<Query> m_porClaves;
    std::unique_ptr<Query> m_porNombres;
};

} // namespace rq
