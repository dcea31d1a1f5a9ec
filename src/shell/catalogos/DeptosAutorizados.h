#pragma once

#include "common/tablas/FilasLeidas.h"
#include "common/tablas/TablaEditable.h"

#include <QSet>
#include <QString>

namespace rq {
class Transaction;
}

namespace rq::catalogos {

// A warning percentage below 0 means nothing: such a row is refused.
extern const QString kPorcentajeNegativo;

// The articles (or article lines) a department may request, each with its warning percentage:
// the one place their rows are read and written, for the departments window and the budget
// officer's "Artículos por departamento" alike. One object serves one grid of a window: it
// remembers the rows as that window read them, and a change or a delete of a stored row goes
// through only while the row, read again under a no-wait lock in the window's transaction,
// still holds them; otherwise another workstation changed it and the window's copy is stale
// (kMensajeModificado, nothing written).
class DeptosAutorizados
{
public:
    // The row key (DEPTO_ARTICULO_ID, DEPTO_LINEA_ID).
    const QString &campoId() const { return m_definicion.campoId; }
    // The article or line column (ARTICULO_ID, LINEA_ARTICULO_ID).
    const QString &campo() const { return m_campo; }

    // The department's rows in key order: key, DEPARTAMENTO_ID, the article or line and
    // PCTJE_AVISO; remembered as read. Throws DbError.
    void Leer(Transaction &tr, int departamentoId, TablaEditable &tabla);
    // The department's rows with the name of the article (ARTICULO) or line (LINEA); remembered
    // as read. Throws DbError.
    void LeerConNombres(Transaction &tr, int departamentoId, TablaEditable &tabla);
    // Remembers the rows `tabla` holds now as read (a list emptied without reading).
    void Recordar(const TablaEditable &tabla) { m_leidas.Recordar(tabla, m_definicion); }

    // The warning percentage of a row about to be posted: empty is the column's default, 0;
    // below 0 the row is refused (false, after kPorcentajeNegativo).
    static bool RevisarPorcentaje(Registro &fila);
    // Writes a posted row of the department: a row without key gets one (GEN_DOCTO_ID) and is
    // inserted; a stored row is changed only while it still holds what was read (false, after
    // kMensajeModificado, when not). Throws DbError, leaving nothing of the row written.
    bool Escribir(Transaction &tr, Registro &fila, int departamentoId);
    // Deletes the stored row `id` while it still holds what was read (false, after
    // kMensajeModificado, when not). Throws DbError.
    bool Borrar(Transaction &tr, const Value &id);

    // The department's list as the requisitions and the article searches read it, by the
    // department bound as :DEPTO_ID: the ids its rows name. A search takes the statement as
    // its subquery; the reads below run it.
    const QString &SentenciaIds() const { return m_ids; }
    // The id the first row of the department's list names; 0 when it has none. Throws DbError.
    int PrimerId(Transaction &tr, int departamentoId) const;
    // Every id the department's list names. Throws DbError.
    QSet<int> Ids(Transaction &tr, int departamentoId) const;
    // Whether a row of the department names `id`. Throws DbError.
    bool Contiene(Transaction &tr, int departamentoId, int id) const;

protected:
    DeptosAutorizados(QString campo, TablaLista definicion, QString leer, QString leerConNombres,
                      QString ids, QString contar);

private:
    QString m_campo;
    TablaLista m_definicion;
    QString m_leer;
    QString m_leerConNombres;
    QString m_ids;
    QString m_contar;
    FilasLeidas m_leidas;
};

// QZRQ_DEPTOS_ARTICULOS: the articles a department may request.
class DeptosArticulos : public DeptosAutorizados
{
public:
    DeptosArticulos();
};

// QZRQ_DEPTOS_LINEAS: the article lines a department may request.
class DeptosLineas : public DeptosAutorizados
{
public:
    DeptosLineas();
};

} // namespace rq::catalogos
