#pragma once

#include "db/Decimal.h"
#include "db/Value.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <stdexcept>
#include <vector>

namespace rq {
class Transaction;
}

namespace rq::cubo {

// The documents a cube analyses: requisitions ("REQ1") or requests for quotation ("COT1").
enum class TipoCubo { Requisiciones, Cotizaciones };
QString claveTipoCubo(TipoCubo tipo);
// The folder under the report folder where that cube's layouts live.
QString carpetaEsquemas(TipoCubo tipo);
// The caption of the analysis tab.
QString tituloCubo(TipoCubo tipo);
inline const QString kFiltroEsquemas = QStringLiteral("Platillas de Cubo (*.mds)");

enum class ClaseCampo { Texto, Entero, Numero, Fecha, FechaHora, Hora, Logico };

struct CampoCubo
{
    QString nombre;
    ClaseCampo clase = ClaseCampo::Texto;
};

// The query's columns in the query's order and its rows.
struct DatosCubo
{
    QList<CampoCubo> campos;
    std::vector<std::vector<Value>> filas;
    int indice(const QString &campo) const; // -1 when the cube has no such field
};

// The cube's rows: the document lines of the period [inicio, fin] by document date. Runs on
// `transaction`. Throws DbError.
DatosCubo leerCubo(Transaction &transaction, TipoCubo tipo, const QDate &inicio,
                   const QDate &fin);

// A value as the cube shows it: dates and date-times "dd/MM/yyyy", times "hh:mm AM", numbers
// with two decimals and thousands grouped ("1,234.50"), integers as they are, booleans
// "False"/"True", "." as the decimal separator; null as "".
QString textoCubo(const Value &valor, ClaseCampo clase);

// A dimension of the pivot: a field's value, or a part of a date (year, month, day) or of a
// time (hour, minute).
enum class Parte { Valor, Anio, Mes, Dia, Hora, Minuto };
struct Dimension
{
    QString campo;
    Parte parte = Parte::Valor;
    bool operator==(const Dimension &) const = default;
};
// The parts a field of this class can be split into (Valor first).
QList<Parte> partesDe(ClaseCampo clase);
QString nombreParte(Parte parte); // "", "año", "mes", "día", "hora", "minuto"
QString tituloDimension(const Dimension &d); // "FECHA (mes)"

enum class Funcion { Suma, Cuenta };
struct Medida
{
    QString campo;
    Funcion funcion = Funcion::Suma;
    bool operator==(const Medida &) const = default;
};
QString tituloMedida(const Medida &m); // "Suma de CANTIDAD", "Cuenta de FOLIO"
// Sum for numbers, count for anything else.
Funcion funcionPorOmision(ClaseCampo clase);

// A slice layout: what goes on the rows, on the columns, and what is added up.
struct EsquemaCubo
{
    QList<Dimension> filas;
    QList<Dimension> columnas;
    QList<Medida> datos;
    bool operator==(const EsquemaCubo &) const = default;
};

// A layout file that cannot be read or written.
class ErrorEsquema : public std::runtime_error
{
public:
    explicit ErrorEsquema(const QString &mensaje)
        : std::runtime_error(mensaje.toStdString())
        , m_mensaje(mensaje)
    {}
    const QString &mensaje() const { return m_mensaje; }

private:
    QString m_mensaje;
};

// Layout files (.mds): see README.md beside this header for the format. Throw ErrorEsquema.
void guardarEsquema(const QString &archivo, TipoCubo tipo, const EsquemaCubo &esquema);
EsquemaCubo leerEsquema(const QString &archivo);

// The fields a layout names that the cube does not have (or a sum of a field that is no
// number); the window drops them and says so.
QStringList camposAjenos(const DatosCubo &datos, const EsquemaCubo &esquema);
// The layout without those fields.
EsquemaCubo esquemaValido(const DatosCubo &datos, const EsquemaCubo &esquema);

// The pivot of the cube's rows by a valid layout: one row per combination of the row
// dimensions present in the data, one column per combination of the column dimensions, each
// in ascending order of the values (nulls first); a cell per row, column and measure with its
// row and column totals and the grand total. Without row (column) dimensions there is one row
// (column) holding everything.
class TablaPivote
{
public:
    TablaPivote(const DatosCubo &datos, const EsquemaCubo &esquema);

    int filas() const { return static_cast<int>(m_clavesFila.size()); }
    int columnas() const { return static_cast<int>(m_clavesColumna.size()); }
    int medidas() const { return static_cast<int>(m_esquema.datos.size()); }
    const EsquemaCubo &esquema() const { return m_esquema; }

    // The texts of a row's (column's) dimensions, as the cube shows them.
    QStringList textosFila(int fila) const;
    QStringList textosColumna(int columna) const;

    // Null when no line falls into the cell.
    Value celda(int fila, int columna, int medida) const;
    Decimal totalFila(int fila, int medida) const;
    Decimal totalColumna(int columna, int medida) const;
    Decimal total(int medida) const;

    // The number as the cube shows it: sums with two decimals, counts whole.
    QString textoNumero(const Decimal &valor, int medida) const;

private:
    EsquemaCubo m_esquema;
    QList<ClaseCampo> m_clasesFila;
    QList<ClaseCampo> m_clasesColumna;
    std::vector<std::vector<Value>> m_clavesFila;
    std::vector<std::vector<Value>> m_clavesColumna;
    // [fila][columna][medida]; null where no line fell.
    std::vector<std::vector<std::vector<Value>>> m_celdas;
    std::vector<std::vector<Decimal>> m_totalesFila;
    std::vector<std::vector<Decimal>> m_totalesColumna;
    std::vector<Decimal> m_totales;
};

// Writes the pivot as the only sheet of a new .xlsx: a header row (the row dimensions' titles,
// then one column per column combination and measure, then the row totals "Total"), one row
// per pivot row with numbers as numbers, and a last row "Total" with the column totals and the
// grand total. Throws ErrorEsquema when the file cannot be written.
void exportarXlsx(const QString &archivo, const TablaPivote &tabla, const QString &titulo);

} // namespace rq::cubo
