#include "budget/cuentaslineas/ImportacionCuentasCO.h"

#include "budget/catalogos/Tablas.h"
#include "budget/cuentaslineas/TablaCuentasLineas.h"
#include "common/errores/MensajeError.h"
#include "common/libros/LibroTexto.h"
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

// A text as the server compares it with a column's: trailing blanks do not count.
QString sinBlancosFinalesCO(QString texto)
{
    while (texto.endsWith(u' '))
        texto.chop(1);
    return texto;
}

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
            m_cuentas.insert(sinBlancosFinalesCO(q.field(1).asString()), q.field(0).asInt());
    }
    std::optional<int> cuenta(const QString &numero)
    {
        const auto leida = m_cuentas.constFind(sinBlancosFinalesCO(numero));
        if (leida != m_cuentas.constEnd())
            return *leida;
        return m_cuenta.Buscar({{QStringLiteral("CUENTA_PT"), numero}});
    }
    std::optional<int> centro(const QString &nombre)
    {
        return m_centro.Buscar({{QStringLiteral("NOMBRE"), nombre}});
    }
    std::optional<int> tipo(const QString &nombre)
    {
        return m_tipo.Buscar({{QStringLiteral("NOMBRE"), nombre}});
    }

private:
    BusquedaId m_cuenta;
    BusquedaId m_centro;
    BusquedaId m_tipo;
    QHash<QString, int> m_cuentas;
};

} // namespace

QStringList ImportarCuentasCO(Transaction &tr, const QString &archivo, Progress *progreso)
{
    QStringList reporte;
    int renglon = 0;
    try {
        const libros::HojaTexto hoja = libros::LeerPrimeraHoja(archivo);
        if (tr.active())
            tr.rollback();
        tr.start();
        const int total = static_cast<int>(hoja.filas.size());
        if (progreso)
            progreso->setMaximum(total);
        BusquedasCuentasCO busquedas(tr);
        busquedas.leerCuentas(tr);
        catalogos::CuentasCoAfec cuentas(tr);
        // The pairs that are budget accounts, read once; a pair this run inserts joins them.
        QSet<QPair<int, int>> pares;
        for (const Row &par : cuentas.NumerosDeCuenta())
            pares.insert({par["CUENTA_ID"].asInt(), par["CENTRO_COSTO_ID"].asInt()});
        for (int i = 0; i < total; ++i) {
            renglon = hoja.primeraFila + i;
            if (progreso && ((i + 1) % 250 == 0 || i + 1 == total)) {
                progreso->setValue(i + 1);
                if (progreso->cancelled())
                    throw std::runtime_error("Proceso interrumpido por el usuario.");
            }
            const QString numero = hoja.celda(i, 0);
            const QString nombreCentro = hoja.celda(i, 1);
            const QString sufijo = QStringLiteral(" Renglón: %1").arg(renglon);
            const std::optional<int> cuentaId = busquedas.cuenta(numero);
            const std::optional<int> centroId = busquedas.centro(nombreCentro);
            if (!cuentaId)
                reporte << QStringLiteral("Cuenta inexistente. Número: ") + numero + sufijo;
            if (!centroId)
                reporte << QStringLiteral("Centro de Costos inexistente. Nombre: ") + nombreCentro +
                               sufijo;
            if (!cuentaId || !centroId)
                continue;
            catalogos::CuentasEtapa etapas;
            etapas.presAprobado = hoja.celda(i, 2);
            etapas.porEjercer = hoja.celda(i, 3);
            etapas.presModificado = hoja.celda(i, 4);
            etapas.comprometido = hoja.celda(i, 5);
            etapas.devengado = hoja.celda(i, 6);
            etapas.ejercido = hoja.celda(i, 7);
            etapas.pagado = hoja.celda(i, 8);
            if (pares.contains({*cuentaId, *centroId})) {
                cuentas.ActualizarEtapas(*cuentaId, *centroId, etapas);
                reporte << QStringLiteral("Se actualizó la cuenta: ") + numero + sufijo;
            } else {
                const std::optional<int> tipo = busquedas.tipo(hoja.celda(i, 9));
                cuentas.Insertar(*cuentaId, *centroId, etapas, tipo.value_or(0));
                pares.insert({*cuentaId, *centroId});
                reporte << QStringLiteral("Se agregó la cuenta: ") + numero + sufijo;
            }
        }
        tr.commit();
        reporte << kFinalizoCorrectamente + QString::number(total ? hoja.primeraFila + total - 1 : 0);
    } catch (const libros::ErrorLibro &e) {
        reporte << kErrorGeneralImportacion + QString::number(renglon) + e.texto();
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
