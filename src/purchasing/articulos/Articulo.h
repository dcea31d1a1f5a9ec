#pragma once

#include "db/Transaction.h"
#include "common/tablas/FilasLeidas.h"
#include "common/tablas/TablaEditable.h"

#include <QList>
#include <QString>

namespace rq {
class Database;
}

namespace rq::busquedas {

// The article window without its widgets: one host article (ARTICULOS) with its keys
// (CLAVES_ARTICULOS) and taxes (IMPUESTOS_ARTICULOS), edited in the window's own transaction
// from CargarArticulo to GuardarArticulo (commit) or CancelarArticulo (rollback). Every row is
// written to the server when it is posted, inside that transaction, after it is read again
// under a no-wait lock: a row another workstation changed or removed since the window read it
// refuses the post (or the deletion) with kMensajeModificado, one it holds with the lock
// message. Messages go through rq::dialogs(); a database error is shown with the server's text
// and refuses the step.
//
//   Articulo a(Form1().IBDatabase1);
//   a.ArticuloId = id;          // 0 for a new article
//   a.CargarArticulo();
//   a.SalirNombre(texto); a.ponerCampo(...); a.claves() ...; a.GuardarArticulo(texto);
//   a.CancelarArticulo();       // on every close
class Articulo
{
public:
    static const QString kNombreIncorrecto;
    static const QString kNombreAsignado;
    static const QString kIndiqueRol;
    static const QString kClaveAsignada;
    static const QString kIndiqueImpuesto;
    static const QString kSinImpuestos;
    static const QString kIndiqueLinea;
    static const QString kUltimaClave;
    static const QString kSinClaveNumerica;

    explicit Articulo(Database &database);
    ~Articulo();
    Articulo(const Articulo &) = delete;
    Articulo &operator=(const Articulo &) = delete;

    // The article; 0 opens a new one and becomes the new id once the name is left.
    int ArticuloId = 0;

    // Opens the lists, the article, its keys and its taxes. False after the server's message.
    bool CargarArticulo();
    // An existing article keeps its unit tracking and warranty days.
    bool seguimientoSoloLectura() const { return m_existente; }

    // The article row as read or as changed by the controls (columns by upper-case name).
    const catalogos::Registro &registro() const { return m_registro; }
    Value campo(const QString &nombre) const { return m_registro.value(nombre); }
    // A control's change of its column; written with the next post of the article (leaving
    // the name, or "Guardar").
    void ponerCampo(const QString &nombre, const Value &valor);

    // Leaving "Nombre:". False when the focus stays on the name (empty or repeated name).
    bool SalirNombre(const QString &texto);
    // Leaving "Unidad de medida:": a unit also becomes the purchase unit.
    void SalirUnidadMedida(const QString &texto);
    // Choosing in "Línea de artículo:".
    void ElegirLinea(int lineaArticuloId);

    const QList<catalogos::Opcion> &lineas() const { return m_lineas; }
    const QList<catalogos::Opcion> &roles() const { return m_roles; }
    const QList<catalogos::Opcion> &listaImpuestos() const { return m_listaImpuestos; }
    catalogos::TablaEditable &claves() { return m_claves; }
    catalogos::TablaEditable &impuestos() { return m_impuestos; }

    // "Guardar": the name's rules, the pending rows, at least one tax, commit. True when
    // committed (the window closes); false leaves the window open with nothing committed.
    bool GuardarArticulo(const QString &nombre);
    // Every close: drops pending edits, rolls back what was not saved, closes the lists.
    void CancelarArticulo();

    // The pop-up menu of the keys grid.
    void UltimaClaveNumerica();
    void UltimaClaveNumericaLinea();

private:
    bool PostArticulo();
    void LeerArticulo();
    // The article row held (no wait) and still as this window last read it. Throws DbError.
    bool ArticuloVigente();
    // What a key row and a tax row receive before their own rules: a new id, the article.
    bool PrepararDetalle(catalogos::Registro &registro, bool nuevo, const QString &campoId);
    bool AntesDePostClave(catalogos::Registro &registro, bool nuevo);
    bool AntesDePostImpuesto(catalogos::Registro &registro, bool nuevo);
    void MostrarUltimaClave(const QString &clave);

    Database &m_database;
    Transaction trTrans;
    catalogos::Registro m_registro;
    catalogos::Registro m_leido; // the row as last read from the server
    bool m_tieneFila = false;    // the row exists in the transaction
    bool m_existente = false;    // opened on a stored article
    int m_lineaActual = 0;       // current row of the line list
    QList<catalogos::Opcion> m_lineas;
    QList<catalogos::Opcion> m_roles;
    QList<catalogos::Opcion> m_listaImpuestos;
    catalogos::TablaEditable m_claves;
    catalogos::TablaEditable m_impuestos;
    catalogos::FilasLeidas m_clavesLeidas;
    catalogos::FilasLeidas m_impuestosLeidos;
};

} // namespace rq::busquedas
