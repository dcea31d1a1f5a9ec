#include "budget/polizas/ArchivoPolizas.h"

#include "common/cifrado/Encryption.h"

#include <QSaveFile>

namespace rq::presupuesto::polizas {

namespace {

QString comillasPoliza(const QString &texto)
{
    return u'"' + texto + u'"';
}

} // namespace

QString FormatoImporte(const Decimal &importe)
{
    return importe.toString(2);
}

QString FormatoFecha(const QDate &fecha)
{
    return fecha.toString(QStringLiteral("dd/MM/yyyy"));
}

QString TextoSinSaltos(const QString &texto)
{
    QString limpio = texto;
    limpio.replace(u'\r', u' ');
    limpio.replace(u'\n', u' ');
    return limpio;
}

QString LineaEncabezado(const QString &tipoPoliza, const QDate &fecha, const QString &moneda,
                        const QString &concepto)
{
    return QStringLiteral("|1|") + comillasPoliza(tipoPoliza) + u',' + FormatoFecha(fecha) + u',' +
           comillasPoliza(moneda) + QStringLiteral(",1,") + comillasPoliza(concepto);
}

QString LineaDetalle(const QString &cuenta, const QString &depto, const QString &lado,
                     const QString &importe, const QString &referencia,
                     const QString &referencias)
{
    return QStringLiteral("|1.1|") + comillasPoliza(cuenta) + u',' + comillasPoliza(depto) + u',' +
           comillasPoliza(lado) + u',' + importe + u',' + comillasPoliza(referencia) + u',' +
           comillasPoliza(referencias);
}

QByteArray BytesArchivo(const QStringList &lineas)
{
    QByteArray bytes;
    for (const QString &linea : lineas) {
        bytes += crypto::toWindows1252(linea);
        bytes += "\r\n";
    }
    return bytes;
}

bool GuardarArchivo(const QString &ruta, const QStringList &lineas, QString *error)
{
    QSaveFile archivo(ruta);
    const QByteArray bytes = BytesArchivo(lineas);
    if (!archivo.open(QIODevice::WriteOnly) || archivo.write(bytes) != bytes.size() ||
        !archivo.commit()) {
        if (error)
            *error = archivo.errorString();
        archivo.cancelWriting();
        return false;
    }
    return true;
}

} // namespace rq::presupuesto::polizas
