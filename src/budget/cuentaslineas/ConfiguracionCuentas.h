#pragma once

#include "budget/cuentaslineas/TablaCuentasLineas.h"
#include "common/tablas/TablaEditable.h"
#include "db/Transaction.h"

#include <QHash>
#include <QString>

namespace rq {
class Modulo;
class Progress;
namespace libros {
class FuenteFilas;
}
} // namespace rq

// The rules by which a request line gets its budget account: the cost centre of each
// department (TIPO 1) and the host account of each article line (TIPO 2), edited in two grids
// and loaded from a workbook.
namespace rq::presupuesto::cuentaslineas {

extern const QString kGuardadoCorrectamente;   // "La información se ha guardado correctamente."
extern const QString kErrorGeneralGuardar;     // "Se ha producido un error general. "
extern const QString kDebeDepartamento;        // "Debe indicar un departamento."
extern const QString kDebeCentro;              // "Debe indicar un centro de costos."
extern const QString kDepartamentoRegistrado;  // "Este departamento ya está registrado."
extern const QString kDebeLinea;               // "Debe indicar una línea."
extern const QString kDebeCuenta;              // "Debe indicar una cuenta contable."
extern const QString kLineaRegistrada;         // "Esta línea ya está registrada."
extern const QString kIgnorarCambios;          // "¿Desea ignorar los cambios realizados?"
extern const QString kEliminarRegla;           // the grids' question before a delete
extern const QString kIndiqueArchivo;          // "Indique un archivo."
extern const QString kVerifiqueArchivo;        // "Verifique que el archivo exista o esté ..."
// The first line of a failed rule import's message; the reason and the row follow.
extern const QString kErrorImportarReglas;
// The rule workbook's columns as the import window's "Layout:" box lists them, one a line
// after "Archivo tipo Excel, con un renglón de encabezado.  Columnas:".
extern const QStringList kLayoutReglas;

struct ResultadoImportacionReglas
{
    bool ok = true;
    bool cancelado = false; // stopped from the progress window
    QString mensaje;        // the failure, with its sheet row
    int agregadas = 0;
    int omitidas = 0; // rows of a department or line that already has a rule
};

// Adds the workbook's rules (every row after the first used one: A department key, B cost
// centre key, C fund key, D article-line key, E account number, F type "1" or "2") on the
// caller's transaction, under the savepoint "IMPORTAR": a row of a department or line that
// already has a rule (or repeating one) is skipped and existing rules never change. A type
// other than "1" and "2", a key of the row's type that finds nothing, a key longer than its
// column, a formula saved without its value, a rule of the row's department or line that
// another workstation stored after it was looked up (kDepartamentoRegistrado,
// kLineaRegistrada), a database failure or a cancel from `progreso` (may be null) stops the
// import and leaves nothing of it. Empty rows are passed over. A sheet
// that stops being readable throws libros::ErrorLibro, leaving nothing either.
ResultadoImportacionReglas ImportarCuentasLineas(Transaction &tr, libros::FuenteFilas &filas,
                                                 Progress *progreso = nullptr);
// The columns of the rule workbook a LectorHoja keeps (A to F).
inline constexpr int kColumnasReglas = 6;

struct ResultadoGuardar
{
    bool ok = false;
    QString mensaje; // the failure to show (empty when a grid already said why)
};

// The editor's work, in its own transaction `trTrans`: the two grids write their posted rows
// there at once, and "Guardar y salir" commits. Refusals of a post are shown by the grid's
// hook as information boxes and keep the row pending.
class ConfiguracionCuentasLineas
{
public:
    explicit ConfiguracionCuentasLineas(Modulo &modulo);
    ~ConfiguracionCuentasLineas();

    // Department rules: DEPARTAMENTO_ID, CENTRO_COSTO_ID (lookups); line rules:
    // LINEA_ARTICULO_ID, CUENTA_ID. Both carry CUENTA_LINEA_ID.
    catalogos::TablaEditable &deptosCentros() { return m_deptosCentros; }
    catalogos::TablaEditable &lineasCuentas() { return m_lineasCuentas; }
    Transaction &transaccion() { return trTrans; }

    // "S" on show and after a save, "N" after "Cancelar y salir".
    QString Guardado = QStringLiteral("S");

    // Starts the transaction again and reads the lists; false after the error was shown.
    bool AbrirDatos();
    // Drops a pending change of the department rules.
    void CancelarEdicion();
    // Posts both grids, then commits. On a database failure the window keeps its changes.
    ResultadoGuardar GuardarConfiguracion();
    // Imports the workbook into the transaction and reads both lists again on success.
    ResultadoImportacionReglas Importar(libros::FuenteFilas &filas, Progress *progreso);
    // Discards everything not saved and ends the transaction.
    void Cerrar();

private:
    // Before a rule of `tipo` (kTipoDepartamento or kTipoLinea) is posted: its two choices and
    // no other rule of its department or line, then escribir.
    bool antesDePost(catalogos::Registro &r, bool nuevo, const QString &tipo);
    // Writes a posted rule: a new one is inserted; a stored one is changed only while it holds
    // what the window read (kMensajeModificado otherwise). A second rule of the department or
    // line, stored meanwhile by another workstation, is refused with `repetida`.
    bool escribir(const ReglaCuenta &regla, bool nuevo, const QString &repetida);
    // The stored rule re-read under a lock still holds what the window read.
    bool sigueIgual(CuentasLineas &reglas, int cuentaLineaId);
    bool borrar(const catalogos::Registro &r);
    void leerListas();

    Transaction trTrans;
    catalogos::TablaEditable m_deptosCentros;
    catalogos::TablaEditable m_lineasCuentas;
    // The rules as this window read or wrote them, by id.
    QHash<int, ReglaCuenta> m_leidas;
};

} // namespace rq::presupuesto::cuentaslineas
