/*
 * Builds one entry of budget movements for a date range into mMovto1, and copies it to
 * mMovimientos only after every row is written. Initial, increase and decrease rows give one
 * charge/credit pair on their own account. Transfers give one pair on the origin account and one
 * on the destination. The header, dated at the range's end with the preferred type (or "D") and
 * the local currency, precedes the first line, so a range without such rows leaves both lists
 * empty.
 */
#include "budget/polizas/PolizasContables.h"

#include "budget/polizas/ArchivoPolizas.h"
#include "budget/polizas/ConsultasPolizas.h"
#include "budget/polizas/DetallePolizas.h"

namespace rq::presupuesto::polizas {

using namespace detalle;
using namespace consultas;

void PolizasContables::GenerarPolizaMovimientos(const QDate &inicio, const QDate &fin)
{
    QString tipo = leerPreferenciaPol(m_tr, QStringLiteral("TIPO_POLIZA")).value_or(QString());
    if (tipo.isEmpty())
        tipo = QStringLiteral("D");
    const QString moneda = primerTexto(m_tr, kSqlPolMonedaLocal);
    ContadorMovimientos = 0;
    mMovto1.clear();
    bool encabezado = false;
    auto linea = [&](const QString &cuenta, const QString &depto, const QString &lado,
                     const Decimal &importe, const QDate &fecha) {
        if (!encabezado) {
            mMovto1 << LineaEncabezado(tipo, fin, moneda, QString());
            encabezado = true;
        }
        mMovto1 << LineaDetalle(cuenta, depto, lado, FormatoImporte(importe), QString(),
                                FormatoFecha(fecha));
    };
    auto sinCuenta = [](const QString &cuenta) {
        return DetencionPolizas(QStringLiteral("La cuenta ") + cuenta +
                                QStringLiteral(" no está configurada correctamente "));
    };
    // Department keys come from the centres, which are loaded here unless already loaded.
    if (!m_centrosCargados)
        LeerCentros();
    for (const Row &fila : LeerMovimientos(m_tr, inicio, fin)) {
        // Every movement row is counted, including rows whose key writes nothing below.
        ++ContadorMovimientos;
        const QString clave = textoPol(fila[QStringLiteral("CLAVE_MOVTO")]).trimmed();
        const QDate fecha = fila[QStringLiteral("FECHA")].asDate();
        const QString cuenta = textoPol(fila[QStringLiteral("CUENTA")]);
        const QString porEjercer = textoPol(fila[QStringLiteral("CTA_POREJERCER")]);
        const QString modificado = textoPol(fila[QStringLiteral("CTA_PRESMODIFICADO")]);
        const QString aprobado = textoPol(fila[QStringLiteral("CTA_PRESAPROBADO")]);
        const Decimal origen = decimalPol(fila[QStringLiteral("IMPORTE_CUENTA_FTE")]);
        if (clave == QStringLiteral("PI") || clave == QStringLiteral("AU") ||
            clave == QStringLiteral("DI")) {
            // Initial budget: to be exercised against approved; increase: against modified;
            // decrease: the other way round.
            const bool disminucion = clave == QStringLiteral("DI");
            const QString cargo = disminucion ? modificado : porEjercer;
            const QString abono =
                disminucion ? porEjercer : (clave == QStringLiteral("PI") ? aprobado : modificado);
            // An account without its stage accounts stops the run before its lines are kept.
            if (cargo.isEmpty() || abono.isEmpty())
                throw sinCuenta(cuenta);
            const QString depto =
                ClaveDeptoCentroCosto(enteroPol(fila[QStringLiteral("CENTRO_COSTO_ID")]));
            // A decrease writes the absolute amount, so IMPORTE_CUENTA_FTE −500 gives 500 on both
            // lines; PI and AU use the amount as read.
            const Decimal importe = clave == QStringLiteral("DI") ? origen.abs() : origen;
            linea(cargo, depto, kCargo, importe, fecha);
            linea(abono, depto, kAbono, importe, fecha);
        } else if (clave == QStringLiteral("TA") || clave == QStringLiteral("TD")) {
            // A transfer is stored with opposite signs on its two sides; the file carries
            // the amount moved.
            const Decimal importe = (clave == QStringLiteral("TA")
                                         ? origen
                                         : decimalPol(fila[QStringLiteral("IMPORTE_CUENTA_DEST")]))
                                        .abs();
            if (porEjercer.isEmpty() || modificado.isEmpty())
                throw sinCuenta(cuenta);
            const QString depto =
                ClaveDeptoCentroCosto(enteroPol(fila[QStringLiteral("CENTRO_COSTO_ID")]));
            // On the origin side the modified account is charged and the to-be-exercised account
            // credited, the reverse of the destination pair. If the destination check then throws,
            // these lines stay in mMovto1, but mMovimientos is left unchanged.
            linea(modificado, depto, kCargo, importe, fecha);
            linea(porEjercer, depto, kAbono, importe, fecha);
            // The destination's budget account, with its host account.
            const QString destPorEjercer = textoPol(fila[QStringLiteral("DEST_POREJERCER")]);
            const QString destModificado = textoPol(fila[QStringLiteral("DEST_PRESMODIFICADO")]);
            // A row with no matched destination reports an empty account name.
            const bool hayDestino = !fila[QStringLiteral("DEST_ENCONTRADA")].isNull();
            if (!hayDestino || destPorEjercer.isEmpty() || destModificado.isEmpty())
                throw sinCuenta(hayDestino ? textoPol(fila[QStringLiteral("DEST_CUENTA")])
                                           : QString());
            const QString deptoDestino =
                ClaveDeptoCentroCosto(enteroPol(fila[QStringLiteral("DEST_CENTRO_COSTO_ID")]));
            linea(destPorEjercer, deptoDestino, kCargo, importe, fecha);
            linea(destModificado, deptoDestino, kAbono, importe, fecha);
        }
    }
    mMovimientos = mMovto1;
}

} // namespace rq::presupuesto::polizas
