#pragma once

#include "db/Transaction.h"
#include "db/Value.h"
#include "purchasing/articulos/ArticulosDepartamento.h"
#include "common/tablas/TablaEditable.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace rq {
class Database;
}

// The four searches of suppliers and articles: the statement each builds from its options,
// the list it opens, the picture of an article and the choice it hands back to its caller.
namespace rq::busquedas {

enum class TipoBusqueda {
    ProveedorPorNombre, // TfmBuscProvNom
    ProveedorPorClave,  // TfmBuscProvClave
    ArticuloPorNombre,  // TfmBuscArtNom
    ArticuloPorClave,   // TfmBuscArtClave
};

bool esBusquedaDeArticulos(TipoBusqueda tipo);

// What the window's controls say when a search is built.
struct OpcionesBusqueda
{
    QString texto;                         // the search text edit `eClave`
    bool coincidirMayusculas = false;      // "&Coincidir mayúsculas y minúsculas"
    bool palabrasCualquierPosicion = true; // "&Palabras en cualquier posición"
    bool filtrar = false;                  // "&Líneas de artículos" / "&Tipos de proveedores"
    QString filtro;                        // the text of the line or supplier-type combo
    int departamentoId = 0;                // article searches: 0 or less, no restriction
};

using Parametros = QList<QPair<QString, Value>>;

struct Sentencia
{
    QString sql;
    Parametros parametros;
};

// The most characters of search text the statement can bind: the compared column's length
// (a name 200, a key 20) less the "%" the pattern adds, two in any position, one at the start.
int LargoMaximoTexto(TipoBusqueda tipo, bool palabrasCualquierPosicion);

// The list statement of a search with its bound values: the text typed (and the LIKE pattern
// made of it) and the filter are always parameters, never part of the text. A text longer than
// LargoMaximoTexto is cut to it (whole characters), so the pattern always fits its parameter.
// `listas` are the department's lists (ignored by the supplier searches).
Sentencia ArmarBusqueda(TipoBusqueda tipo, const OpcionesBusqueda &opciones,
                        const ListasDepartamento &listas);

// The statement of the filter combo's list (line names or supplier-type names first).
QString SentenciaFiltro(TipoBusqueda tipo);

// Where the choice of a search goes for a caller code `Origen`: the caller window, its field,
// and the column of the chosen row written there.
struct Destino
{
    QString ventana;
    QString campo;
    QString columna;
};
// nullopt for a code the search does not serve (the window then writes nothing).
std::optional<Destino> DestinoSeleccion(TipoBusqueda tipo, const QString &origen);

// The choice handed back: `devuelta` is false until "&Aceptar" or a double click; `destino`
// is empty for a code the search does not serve. The value is "" or 0 for an empty list.
struct Seleccion
{
    bool devuelta = false;
    QString origen;
    std::optional<Destino> destino;
    Value valor;
    // True when the value is meant for `campo` of `ventana`.
    bool para(const QString &ventana, const QString &campo) const
    {
        return devuelta && destino && destino->ventana == ventana && destino->campo == campo;
    }
};

// One search window without its widgets. The window sets the caller's members and options,
// builds the statement (ArmarBusqueda), opens the list (Abrir) and hands the current row back
// (DevolverSeleccion). The list runs in the window's own read-only transaction, started when
// needed and ended by Cerrar. Throws DbError.
class Busqueda
{
public:
    explicit Busqueda(TipoBusqueda tipo);
    ~Busqueda();
    Busqueda(const Busqueda &) = delete;
    Busqueda &operator=(const Busqueda &) = delete;

    TipoBusqueda tipo() const { return m_tipo; }

    QString Origen;
    int DepartamentoId = 0;
    OpcionesBusqueda opciones;

    // Rebuilds the list statement from the options, reading the department's lists.
    void ArmarBusqueda(Database &database);
    const Sentencia &sentencia() const { return m_sentencia; }
    // Opens the list with the statement last built.
    void Abrir(Database &database);
    // The names of the filter combo.
    QStringList LeerFiltros(Database &database);
    catalogos::TablaEditable &resultado() { return m_resultado; }
    // The first picture of the article (JPEG bytes); empty when it has none.
    QByteArray ImagenArticulo(Database &database, int articuloId);
    // The id of the row's article or supplier; 0 for no row.
    int idDeFila(int fila) const;
    // Takes the row's value for the caller (an empty list gives "" or 0) and closes the list.
    Seleccion DevolverSeleccion(int fila);
    // Closes the list and ends the transaction.
    void Cerrar();

private:
    Transaction &transaccion(Database &database);

    TipoBusqueda m_tipo;
    Sentencia m_sentencia;
    catalogos::TablaEditable m_resultado;
    std::unique_ptr<Transaction> m_transaccion;
};

} // namespace rq::busquedas
