#pragma once

#include "db/Decimal.h"
#include "db/Transaction.h"
#include "common/tablas/TablaEditable.h"
#include "shell/catalogos/DeptosPresupuestos.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>

namespace rq {
class Modulo;
}

namespace rq::catalogos {

class DeptosAutorizados;

// The department row as the window edits it.
struct DatosDepartamento
{
    int DEPARTAMENTO_ID = 0; // 0 until the row is stored
    QString NOMBRE;
    QString MAIL;
    QString CLAVE;
    QString ACTIVO = QStringLiteral("S");
    QString SERIE_REQ;
    QString SERIE_COT;
    std::optional<int> CONSEC_REQ;
    std::optional<int> CONSEC_COT;
    int ALMACEN_ID = 0;
};

// What "Mostrar" of the budget consultation shows, formatted "#,##0.00".
struct ConsultaPresupuesto
{
    QString ejercido;
    QString presupuesto;
    QString variacion;
};

// The department editor without its widgets: general data with the folio series, authorised
// articles and article lines, budgets per year and the budget consultation. Works in its own
// transaction on the company database; "Guardar" commits, closing without it rolls back. The
// department, its budget months (DeptosPresupuestos) and its article and line rows
// (DeptosAutorizados) are changed or deleted only while what the window changed still holds
// what it read, so another workstation's saved change is never written over.
// Messages go through rq::dialogs(); database errors are shown with the server's text and keep
// the transaction as it is.
//
//   Departamentos d(Form1());
//   d.setDepartamentoId(id);   // 0 for a new department
//   d.Abrir();
//   d.Actualizar(); ... d.Guardar(nombreAlmacen) ... d.Cerrar();
class Departamentos
{
public:
    static const QString kSinPermisoModificar;
    static const QString kSinPermisoEliminar;
    static const QString kPreguntaEliminar;
    static const QString kRelacionado;
    static const QString kFaltanDatos;
    static const QString kFaltaSerieReq;
    static const QString kFaltaSerieCot;
    static const QString kFaltaConsecReq;
    static const QString kFaltaConsecCot;
    static const QString kSerieReqUsada;
    static const QString kSerieCotUsada;
    static const QString kIndiqueArticulo;
    static const QString kIndiqueLinea;
    static const QString kGuardarSiguiente;
    static const QString kGuardarAnterior;
    static const QString kErrorConsulta;

    explicit Departamentos(Modulo &modulo);
    ~Departamentos();
    Departamentos(const Departamentos &) = delete;
    Departamentos &operator=(const Departamentos &) = delete;

    // The department the next opening shows; 0 opens a new one.
    void setDepartamentoId(int id) { m_parametroId = id; }

    // Opening: lists, the department with its articles, lines and latest budget year. False
    // after the server's message when something cannot be read.
    bool Abrir();

    DatosDepartamento datos;
    bool esNuevo() const { return datos.DEPARTAMENTO_ID <= 0; }
    // An existing department is read-only until "Actualizar".
    bool editable() const { return m_editando; }
    bool actualizarHabilitado() const { return m_actualizarHabilitado; }
    // The folio series are shown only with series per department (ActivSerieDepto "S").
    bool seriesVisibles() const { return m_seriesVisibles; }

    TablaEditable &articulos() { return m_articulos; }
    TablaEditable &lineas() { return m_lineas; }
    const QList<Opcion> &almacenes() const { return m_almacenes; }
    // The name of the department's warehouse, empty when it has none listed.
    QString nombreAlmacen() const;

    const PresupuestoDepartamento &presupuesto() const { return m_presupuesto; }
    bool presupuestoEditable() const { return m_editando; }
    // mes 1 to 12.
    void ponerImporteMes(int mes, const Decimal &importe);
    QDate fechaServidor() const { return m_fechaServidor; }

    // "S" once a budget year was created or changed in this opening.
    QString EjercicioNuevo = QStringLiteral("N");
    // The name saved last, to find the row in the module window's list.
    QString NombreDepartamento;

    // Permission 143; then the department, its grids and its budget accept changes, and a
    // department without budgets gets one for the server's year.
    bool Actualizar();
    // Stores the department (`almacen` is the warehouse name shown), its budget row and the
    // rows of its grids, and commits. The department row and the budget row are each read
    // again under a no-wait lock and only what the window changed is written; a column or
    // month another workstation changed too, or a row it removed, refuses the save
    // (kMensajeModificado). False when a rule or the server refused (after the message):
    // nothing of this save is written and the window stays open.
    bool Guardar(const QString &almacen);
    // Permission 144, question, and the delete with its commit; a department another
    // workstation changed or removed since this window read it is refused (kMensajeModificado).
    // True when the window closes.
    bool Eliminar();
    // Rolls back whatever was not saved.
    void Cerrar();

    // Shows (creating it when missing) the budget row of `ejercicio`, after posting the amounts
    // typed for the year shown. False when that post was refused (after its message) or the
    // server failed: the year shown stays.
    bool CambiarEjercicio(int ejercicio);
    void EjercicioSiguiente();
    void EjercicioAnterior();
    // Leaving the year edit: returns the text the edit shows afterwards.
    QString ValidarEjercicio(const QString &texto);

    // The consultation needs the budget engine's QZRQ_CALC_PRESUPUESTO; without it the tab
    // cannot run.
    bool consultaDisponible();
    // "Mostrar": the figures of the month (1 to 12) and year typed; nullopt when nothing is
    // shown (no year, or an error, after its message).
    std::optional<ConsultaPresupuesto> Mostrar(int mes, const QString &ejercicio);
    // The months of the consultation's combo, January first.
    static QStringList meses();

private:
    bool EscribirGuardado(const QString &almacen);
    bool PostDepartamento();
    bool ActualizarDepartamento();
    // The stored department read again under a no-wait lock; nullopt when it is gone. Throws
    // DbError (the lock message when another transaction holds it).
    std::optional<DatosDepartamento> LeerBloqueado();
    // The row held and still as this window read it; false when another workstation changed
    // or removed it.
    bool SigueIgual();
    // A refused write or delete of the department: rolls `paso` back (the row it locked is let
    // go), then shows `mensaje`. Always false.
    bool Rechazar(Savepoint &paso, const QString &mensaje, bool error = false);
    bool AntesDePostDetalle(DeptosAutorizados &autorizados, Registro &registro,
                            const QString &mensaje);
    void GuardarDetallesNuevos();
    void CargarPresupuesto(int ejercicio);
    // False, after kMensajeModificado, when a month changed here was changed elsewhere too or
    // the row is gone (DeptosPresupuestos::Escribir).
    bool PostPresupuesto();
    void CargarDetalles();

    Modulo &m_modulo;
    Transaction trTrans;
    // The row as opened (or last written): what a save compares the fresh row with.
    DatosDepartamento m_cargado;
    int m_parametroId = 0;
    bool m_editando = false;
    bool m_actualizarHabilitado = true;
    bool m_seriesVisibles = false;
    TablaEditable m_articulos;
    TablaEditable m_lineas;
    // The statements of the two grids' tables, with the rows as this window read them.
    std::unique_ptr<DeptosAutorizados> m_articulosAutorizados;
    std::unique_ptr<DeptosAutorizados> m_lineasAutorizadas;
    QList<Opcion> m_almacenes;
    PresupuestoDepartamento m_presupuesto;
    // The budget row as read (or last written): what a post compares the fresh row with.
    PresupuestoDepartamento m_presupuestoLeido;
    QDate m_fechaServidor;
};

} // namespace rq::catalogos
