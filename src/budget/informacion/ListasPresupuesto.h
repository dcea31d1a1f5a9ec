#pragma once

#include "common/tablas/FilasLeidas.h"
#include "common/tablas/TablaEditable.h"
#include "db/Transaction.h"
#include "shell/catalogos/DeptosAutorizados.h"

#include <QString>

#include <functional>

namespace rq {
class Database;
}

namespace rq::presupuesto {

// The texts both list windows (unit budgets, articles per department) show.
extern const QString kIndiqueArticulo;
extern const QString kIndiqueUnidades;
extern const QString kIndiqueLinea;
// A unit budget below 0 means nothing.
extern const QString kUnidadesNegativas;
extern const QString kPresioneModificar;
extern const QString kPreguntaEliminarRegistro;
extern const QString kNoEsPosibleEliminar;

// The re-read rows of a list (common/tablas), and the warning percentage's rule of the
// department lists.
using catalogos::EscribirFilaLista;
using catalogos::FilasLeidas;
using catalogos::kPorcentajeNegativo;
using catalogos::TablaLista;

// QZRQ_PRESUPUESTOS_UNIDS as the unit-budget list writes it.
extern const TablaLista kTablaUnids;

// The delete of a row of a list window: refused with kPresioneModificar while the grid allows
// nothing; otherwise the pending row is posted, the question asked and, on "Sí", the row
// deleted by its key (the column `campoId`) through `borrar`, the table's gateway, which
// re-reads it under a lock and answers false, nothing deleted, after kMensajeModificado when
// another workstation changed or removed it since the window read it; once deleted the
// transaction is committed, which stores every change posted before it too. A failure shows
// kNoEsPosibleEliminar with the server's reason (the lock message for a row another
// workstation holds). Answers true when the question was answered "Sí" (the window then reads
// its lists again), and leaves the grid accepting inserts and changes but no deletes.
bool EliminarFilaLista(catalogos::TablaEditable &tabla, Transaction &tr, int fila,
                       const QString &campoId, const std::function<bool(const Value &id)> &borrar);

// "Presupuesto de unidades por artículo": the unit budgets of one year with what the year
// supplied of each article, in its own transaction from opening to "Guardar" or "Salir".
// Read-only until Actualizar; deletes only inside Eliminar.
class ArtsUnidsPresu
{
public:
    explicit ArtsUnidsPresu(Database &database);
    ArtsUnidsPresu(const ArtsUnidsPresu &) = delete;
    ArtsUnidsPresu &operator=(const ArtsUnidsPresu &) = delete;

    catalogos::TablaEditable &tabla() { return m_tabla; }
    const QList<catalogos::Opcion> &articulos() const { return m_articulos; }
    int ano() const { return m_ano; }

    // Starts the transaction when needed and reads the year's rows, accepting no changes.
    // False after the server's message.
    bool Abrir(int ano);
    // Reads the article pick list and the year's rows again; answers the row of `idActual`
    // (-1 when gone or not given). Throws DbError.
    int RefrescarRegistros(int ano, int idActual);
    // Another year chosen: the pending row posted first (false when refused), then its rows.
    bool CambiarAno(int ano);
    void Actualizar();
    // Deletes `fila` (see EliminarFilaLista) and reads the rows again; `filaActual` receives
    // the row to show then.
    bool Eliminar(int fila, int *filaActual = nullptr);
    // Posts the pending row and commits.
    bool Guardar();
    // Rolls back whatever was not stored.
    void Cerrar();

private:
    bool AntesDePost(catalogos::Registro &registro, bool nuevo);

    Transaction trTrans;
    catalogos::TablaEditable m_tabla;
    FilasLeidas m_leidas;
    QList<catalogos::Opcion> m_articulos;
    int m_ano = 0;
};

// "Artículos por departamento": the articles and article lines each department may request,
// with their warning percentages, in one transaction from opening to "Guardar" or "Salir".
class DeptosArts
{
public:
    explicit DeptosArts(Database &database);
    DeptosArts(const DeptosArts &) = delete;
    DeptosArts &operator=(const DeptosArts &) = delete;

    catalogos::TablaEditable &articulos() { return m_articulos; }
    catalogos::TablaEditable &lineas() { return m_lineas; }
    // The tab's grid: 0 articles, 1 lines.
    catalogos::TablaEditable &tabla(int pestana) { return pestana == 0 ? m_articulos : m_lineas; }
    const QList<catalogos::Opcion> &departamentos() const { return m_departamentos; }
    int departamento() const { return m_departamento; }
    int departamentoId() const;

    bool Abrir();
    // Reads the pick lists, the departments and the current department's rows again, standing
    // on the department shown before. Throws DbError.
    void RefrescarRegistros();
    // Another department picked: both grids post first (false when refused).
    bool ElegirDepartamento(int indice);
    void Actualizar();
    bool Eliminar(int pestana, int fila);
    bool Guardar();
    void Cerrar();

private:
    void leerDetalle();
    bool postAmbas();
    // The gateway of the tab's grid: 0 articles, 1 lines.
    catalogos::DeptosAutorizados &autorizados(int pestana);

    Transaction trTrans;
    catalogos::TablaEditable m_articulos;
    catalogos::TablaEditable m_lineas;
    // The grids' tables, with their rows as this window read them.
    catalogos::DeptosArticulos m_articulosAutorizados;
    catalogos::DeptosLineas m_lineasAutorizadas;
    QList<catalogos::Opcion> m_departamentos;
    int m_departamento = -1;
};

} // namespace rq::presupuesto
