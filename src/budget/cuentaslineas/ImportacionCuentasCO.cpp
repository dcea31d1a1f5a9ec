#include "budget/cuentaslineas/ImportacionCuentasCO.h"

#include "budget/catalogos/Tablas.h"
#include "budget/cuentaslineas/TablaCuentasLineas.h"
#include "common/errores/MensajeError.h"
#include "common/libros/CeldasImportacion.h"
#include "common/libros/LibroTexto.h"
#include "common/textos/LimiteTexto.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "platform/dialogs/DialogService.h"

#include <QHash>
#include <QPair>
#include <QSet>

namespace rq::presupuesto::cuentaslineas {

const QStringList kLayoutCuentasCO{
    QStringLiteral("Archivo tipo Excel.  Columnas:"), QStringLiteral("A: CUENTA"),
    QStringLiteral("B: CENTRO DE COSTOS"),           QStringLiteral("C: CTA PRES APROBADO"),
    QStringLiteral("D: CTA POR EJERCER"),            QStringLiteral("E: CTA PRES MODIFICADO"),
    QStringLiteral("F: CTA COMPROMETIDO"),           QStringLiteral("G: CTA DEVENGADO"),
    QStringLiteral("H: CTA EJERCIDO"),               QStringLiteral("I: CTA PAGADO"),
    QStringLiteral("J: TIPO CUENTA")};
const QString kFinalizoCorrectamente =
    QStringLiteral("El proceso finalizó correctamente. Renglones procesados: ");
const QString kErrorGeneralImportacion =
    QStringLiteral("Error General. Se canceló la importación. Renglón: ");

namespace {

// The lookups of the account workbook, each prepared once and each text asked once per run
// (names of cost centres and types repeat row after row; nothing here writes them).
class BusquedasCuentasCO
{
public:
    explicit BusquedasCuentasCO(Transaction &tr)
        : m_cuenta(tr, QStringLiteral("SELECT CUENTA_ID FROM CUENTAS_CO WHERE CUENTA_PT = "
                                      ":CUENTA_PT  "))
        , m_centro(tr, QStringLiteral("SELECT CENTRO_COSTO_ID FROM QZRQ_CENTROS_COSTOS WHERE "
                                      "UPPER(NOMBRE) = UPPER(:NOMBRE)  "))
        , m_tipo(tr, QStringLiteral("SELECT TIPO_CUENTA_ID FROM QZRQ_TIPOS_CUENTAS WHERE "
                                    "UPPER(NOMBRE) = UPPER( :NOMBRE ) "))
    {}

    // Every host account by number, read once: a workbook names thousands of them, and one
    // read is much cheaper than a statement per row. A number not among them is still asked
    // of the server, which has the last word on how texts compare.
    void leerCuentas(Transaction &tr)
    {
        Query q(tr, QStringLiteral("SELECT CUENTA_ID, CUENTA_PT FROM CUENTAS_CO"));
        for (q.execute(); !q.eof(); q.next())
            m_cuentas.insert(sinBlancosFinales(q.field(1).asString()), q.field(0).asInt());
    }
    // Texts longer than their columns (CUENTA_PT, the names of centres and types) name nothing,
    // and the server refuses to compare them.
    std::optional<int> cuenta(const QString &numero)
    {
        if (libros::ExcedeCaracteres(numero, 30))
            return std::nullopt;
        const auto leida = m_cuentas.constFind(sinBlancosFinales(numero));
        if (leida != m_cuentas.constEnd())
            return *leida;
        return m_cuenta.Buscar({{QStringLiteral("CUENTA_PT"), numero}});
    }
    std::optional<int> centro(const QString &nombre)
    {
        if (libros::ExcedeCaracteres(nombre, 50))
            return std::nullopt;
        return m_centro.Buscar({{QStringLiteral("NOMBRE"), nombre}});
    }
    std::optional<int> tipo(const QString &nombre)
    {
        if (libros::ExcedeCaracteres(nombre, 50))
            return std::nullopt;
        return m_tipo.Buscar({{QStringLiteral("NOMBRE"), nombre}});
    }

private:
    BusquedaId m_cuenta;
    BusquedaId m_centro;
    BusquedaId m_tipo;
    QHash<QString, int> m_cuentas;
};

// The columns of the workbook as the layout names them, and the length of the stage accounts.
constexpr int kColumnasCuentasCO = 10;
constexpr int kLargoCuentaEtapa = 80;

// A row that cannot be stored as it stands: the whole run is refused, as for any error.
struct RenglonInvalido : std::runtime_error
{
    explicit RenglonInvalido(const QString &razon)
        : std::runtime_error(razon.toStdString())
        , texto(razon)
    {}
    QString texto;
};

} // namespace

QStringList ImportarCuentasCO(Transaction &tr, const QString &archivo, Progress *progreso)
{
    QStringList reporte;
    int renglon = 0;
    try {
        libros::LectorHoja lector(archivo, kColumnasCuentasCO);
        if (tr.active())
            tr.rollback();
        tr.start();
        libros::RenglonesImportacion renglones(lector, progreso, false);
        BusquedasCuentasCO busquedas(tr);
        busquedas.leerCuentas(tr);
        catalogos::CuentasCoAfec cuentas(tr);
        // The pairs that are budget accounts, read once; a pair this run inserts joins them.
        QSet<QPair<int, int>> pares;
        for (const Row &par : cuentas.NumerosDeCuenta())
            pares.insert({par["CUENTA_ID"].asInt(), par["CENTRO_COSTO_ID"].asInt()});
        libros::FilaLibro fila;
        while (renglones.siguiente(fila)) {
            renglon = fila.numero;
            for (int c = 0; c < kColumnasCuentasCO; ++c) {
                if (fila.formulaSinValor(c))
                    throw RenglonInvalido(
                        u' ' + libros::MensajeFormulaSinValor(c, kLayoutCuentasCO.at(c + 1).mid(3)));
            }
            const QString numero = fila.celda(0);
            const QString nombreCentro = fila.celda(1);
            const QString sufijo = QStringLiteral(" Renglón: %1").arg(renglon);
            const std::optional<int> cuentaId = busquedas.cuenta(numero);
            const std::optional<int> centroId = busquedas.centro(nombreCentro);
            if (!cuentaId)
                reporte << QStringLiteral("Cuenta inexistente. Número: ") + citarEnMensaje(numero) +
                               sufijo;
            if (!centroId)
                reporte << QStringLiteral("Centro de Costos inexistente. Nombre: ") +
                               citarEnMensaje(nombreCentro) + sufijo;
            if (!cuentaId || !centroId)
                continue;
            // The stage accounts are stored as the cells hold them: each must fit its column.
            for (int c = 2; c <= 8; ++c) {
                if (libros::ExcedeCaracteres(fila.celda(c), kLargoCuentaEtapa))
                    throw RenglonInvalido(u' ' + libros::MensajeTextoLargo(
                                                     c, kLayoutCuentasCO.at(c + 1).mid(3),
                                                     kLargoCuentaEtapa));
            }
            catalogos::CuentasEtapa etapas;
            etapas.presAprobado = fila.celda(2);
            etapas.porEjercer = fila.celda(3);
            etapas.presModificado = fila.celda(4);
            etapas.comprometido = fila.celda(5);
            etapas.devengado = fila.celda(6);
            etapas.ejercido = fila.celda(7);
            etapas.pagado = fila.celda(8);
            const QString citada = citarEnMensaje(numero);
            if (pares.contains({*cuentaId, *centroId})) {
                cuentas.ActualizarEtapas(*cuentaId, *centroId, etapas);
                reporte << QStringLiteral("Se actualizó la cuenta: ") + citada + sufijo;
            } else {
                const std::optional<int> tipo = busquedas.tipo(fila.celda(9));
                cuentas.Insertar(*cuentaId, *centroId, etapas, tipo.value_or(0));
                pares.insert({*cuentaId, *centroId});
                reporte << QStringLiteral("Se agregó la cuenta: ") + citada + sufijo;
            }
        }
        if (renglones.cancelado()) {
            renglon = fila.numero;
            throw std::runtime_error("Proceso interrumpido por el usuario.");
        }
        renglones.terminar();
        tr.commit();
        reporte << kFinalizoCorrectamente + QString::number(renglones.leidos() ? renglon : 0);
    } catch (const libros::ErrorLibro &e) {
        if (tr.active())
            tr.rollback();
        reporte << kErrorGeneralImportacion + QString::number(renglon) + e.texto();
    } catch (const RenglonInvalido &e) {
        if (tr.active())
            tr.rollback();
        reporte << kErrorGeneralImportacion + QString::number(renglon) + e.texto;
    } catch (const DbError &e) {
        if (tr.active())
            tr.rollback();
        reporte << kErrorGeneralImportacion + QString::number(renglon) + mensajeServidor(e);
    } catch (const std::runtime_error &e) {
        if (tr.active())
            tr.rollback();
        reporte << kErrorGeneralImportacion + QString::number(renglon) +
                       QString::fromUtf8(e.what());
    }
    return reporte;
}

} // namespace rq::presupuesto::cuentaslineas
