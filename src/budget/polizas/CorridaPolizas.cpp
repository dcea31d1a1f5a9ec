/*
 * Runs the journal-entry generation for a date range and writes its lines to files. The database
 * overload opens a read-only snapshot transaction, copies the options into a PolizasContables and
 * hands it to the worker overload. The worker clears earlier entries, checks the dates and paths,
 * then builds budget entries, account-movement entries or both, and writes each to its file.
 * Messages, written paths, the entry count and the unbalanced entries are gathered in one
 * ResultadoPolizas. A DetencionPolizas thrown while building stops the run before any file is
 * written.
 */
#include "budget/polizas/CorridaPolizas.h"

#include "budget/polizas/ArchivoPolizas.h"
#include "budget/polizas/DetallePolizas.h"
#include "db/Formats.h"
#include "db/Transaction.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

#include <algorithm>

namespace rq::presupuesto::polizas {

using namespace detalle;

namespace {

// Writes a file whole; one that cannot be written is said with the system's reason.
bool guardarArchivoPol(const QString &ruta, const QStringList &lineas, ResultadoPolizas &resultado)
{
    QString error;
    // On failure the path is not added to resultado.archivos, so that list holds only files
    // actually written; '\r' is the line break used by every message here.
    if (!GuardarArchivo(ruta, lineas, &error)) {
        resultado.mensajes << QStringLiteral("No se pudo escribir el archivo ") + ruta + u'.' +
                                  u'\r' + error;
        return false;
    }
    resultado.archivos << ruta;
    return true;
}

} // namespace

// Returns the CAMBIAR_MOMENTOS value from section CONFIG of ConfigPolCon.ini in the given folder;
// an unreadable file and a missing key both give an empty string, as does a key with an empty
// value.
QString LeerCambiarMomentos(const QString &carpeta)
{
    QFile archivo(QDir(carpeta).filePath(QStringLiteral("ConfigPolCon.ini")));
    if (!archivo.open(QIODevice::ReadOnly))
        return {};
    // The file is written by hand or on another system: section and key are read whatever
    // their case, as the host's profile routines read them; the first key found counts, and
    // its value loses the blanks and the quotes around it.
    const QByteArray bytes = archivo.readAll();
    // Bytes that are not valid UTF-8 are decoded again as Latin-1, so a file saved in a
    // single-byte encoding still yields its text.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString texto = utf8.decode(bytes);
    if (utf8.hasError())
        texto = QString::fromLatin1(bytes);
    // A leading byte-order mark is dropped, or the first line would not start with '[' and its
    // section would be missed.
    if (texto.startsWith(QChar(0xFEFF)))
        texto.remove(0, 1);
    bool enSeccion = false;
    // Only '\n' splits lines; trimmed() then strips the '\r' that CRLF files leave at each line's
    // end.
    for (const QString &crudo : texto.split(u'\n')) {
        const QString linea = crudo.trimmed();
        if (linea.isEmpty() || linea.startsWith(u';') || linea.startsWith(u'#'))
            continue;
        if (linea.startsWith(u'[')) {
            const qsizetype cierre = linea.indexOf(u']');
            // A header with no ']' also ends the section: for "[CONFIG" indexOf gives -1, so
            // enSeccion becomes false.
            enSeccion =
                cierre > 0 && linea.mid(1, cierre - 1)
                                      .trimmed()
                                      .compare(QStringLiteral("CONFIG"), Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype igual = linea.indexOf(u'=');
        if (!enSeccion || igual < 0 ||
            linea.left(igual).trimmed().compare(QStringLiteral("CAMBIAR_MOMENTOS"),
                                                Qt::CaseInsensitive) != 0)
            continue;
        QString valor = linea.mid(igual + 1).trimmed();
        // "'abc'" becomes abc, while "\"abc'" is kept whole because its ends differ, and a lone
        // quote is kept since size must be at least two.
        if (valor.size() >= 2 && (valor.front() == u'"' || valor.front() == u'\'') &&
            valor.back() == valor.front())
            valor = valor.mid(1, valor.size() - 2);
        return valor;
    }
    return {};
}


QString MensajeDescuadradas(const QList<PolizaDescuadrada> &descuadradas)
{
    QString mensaje =
        QStringLiteral("Las pólizas siguientes se generaron con cargos y abonos que no coinciden:");
    // A year can hold thousands of them: the box names the first ones and counts the rest, so
    // it stays on the screen.
    const qsizetype listadas = std::min<qsizetype>(descuadradas.size(), kMaximoDescuadradas);
    // When there are more entries than kMaximoDescuadradas, only that many are listed and the
    // closing line counts the remainder.
    for (qsizetype i = 0; i < listadas; ++i) {
        const PolizaDescuadrada &poliza = descuadradas.at(i);
        mensaje += u'\r' + poliza.documento + QStringLiteral(": cargos ") +
                   formats::groupedNumber(poliza.cargos, 2) + QStringLiteral(", abonos ") +
                   formats::groupedNumber(poliza.abonos, 2) + u'.';
    }
    if (descuadradas.size() > listadas)
        mensaje += QStringLiteral("\r… y %1 pólizas más.").arg(descuadradas.size() - listadas);
    return mensaje;
}

bool GuardarPolizas(const PolizasContables &polizas, const QString &ruta,
                    ResultadoPolizas &resultado)
{
    // With no entry lines nothing is written to ruta, nothing is added to archivos, and the run
    // still counts as a success.
    if (polizas.mCompleto.isEmpty()) {
        resultado.mensajes << QStringLiteral("Proceso concluido.\rNo hay pólizas por generar.");
        return true;
    }
    if (!guardarArchivoPol(ruta, polizas.mCompleto, resultado))
        return false;
    resultado.polizas = polizas.Contador;
    resultado.mensajes << QStringLiteral("Proceso concluido.\rSe generaron ") +
                              QString::number(polizas.Contador) + QStringLiteral(" pólizas.");
    // The host imports an unbalanced entry as it is: the user is told which ones to mend.
    resultado.descuadradas = polizas.Descuadradas();
    if (!resultado.descuadradas.isEmpty())
        resultado.mensajes << MensajeDescuadradas(resultado.descuadradas);
    return true;
}

ResultadoPolizas IniciarPolizas(PolizasContables &polizas, const SolicitudPolizas &solicitud,
                                const AvancePolizas &avance)
{
    ResultadoPolizas resultado;
    // Clearing first means a request rejected below leaves no lines of an earlier run in polizas.
    polizas.LimpiarPolizas();
    if (!solicitud.inicio.isValid()) {
        resultado.mensajes << QStringLiteral("Debe indicar una fecha inicial.");
        return resultado;
    }
    if (!solicitud.fin.isValid()) {
        resultado.mensajes << QStringLiteral("Debe indicar una fecha final.");
        return resultado;
    }
    if (solicitud.inicio > solicitud.fin) {
        resultado.mensajes << QStringLiteral(
            "La fecha inicial no puede ser mayor a la fecha final.");
        return resultado;
    }
    // A path of blanks counts as empty; budget entries go to rutaPolizas and movement entries to
    // rutaCuentas, and either may be omitted.
    const bool conPolizas = !solicitud.rutaPolizas.trimmed().isEmpty();
    const bool conCuentas = !solicitud.rutaCuentas.trimmed().isEmpty();
    if (!conPolizas && !conCuentas) {
        resultado.mensajes << QStringLiteral("Debe indicar una ruta válida.");
        return resultado;
    }
    try {
        // Both steps use the same dates; the movement step runs only after the budget step has
        // finished without a stop.
        if (conPolizas)
            polizas.GenerarPolizasPresupuesto(solicitud.inicio, solicitud.fin, avance);
        if (conCuentas)
            polizas.GenerarPolizaMovimientos(solicitud.inicio, solicitud.fin);
    } catch (const DetencionPolizas &detencion) {
        // Nothing of a stopped run reaches a file, and no final message follows the stop's.
        polizas.LimpiarPolizas();
        if (!detencion.mensaje().isEmpty())
            resultado.mensajes << detencion.mensaje();
        return resultado;
    }
    // A file that cannot be written ends the run with the system's reason.
    auto guardar = [&resultado](const QString &ruta, const QStringList &lineas) {
        return guardarArchivoPol(ruta, lineas, resultado);
    };
    // If the budget file fails, the movement file is not written either.
    if (conPolizas && !GuardarPolizas(polizas, solicitud.rutaPolizas, resultado))
        return resultado;
    if (conCuentas) {
        if (!polizas.mMovimientos.isEmpty()) {
            if (!guardar(solicitud.rutaCuentas, polizas.mMovimientos))
                return resultado;
            // The closing wording depends on whether the budget step already added "Proceso
            // concluido".
            resultado.mensajes << (conPolizas ? QStringLiteral(
                                                    "Se generaron pólizas por cuenta presupuestal.")
                                              : QStringLiteral("Proceso concluido."));
        } else {
            resultado.mensajes
                << (conPolizas ? QStringLiteral("No se generaron pólizas por cuenta presupuestal, "
                                                "no hay movimientos.")
                               : QStringLiteral("Proceso concluido.\rNo se generaron pólizas por "
                                                "cuenta presupuestal, no hay movimientos."));
        }
    }
    return resultado;
}

ResultadoPolizas IniciarPolizas(Database &database, const OpcionesPolizas &opciones,
                                const SolicitudPolizas &solicitud, const AvancePolizas &avance)
{
    // Both generation steps read this one snapshot, so they see the same data whatever is written
    // meanwhile.
    Transaction corrida(database, Transaction::Mode::SnapshotReadOnly);
    corrida.start();
    PolizasContables polizas(corrida);
    // The options must be set before the run, since the worker overload reads them while building
    // entries.
    polizas.IncluirImpuestos = opciones.incluirImpuestos;
    polizas.CambiarMomentos = opciones.cambiarMomentos;
    ResultadoPolizas resultado = IniciarPolizas(polizas, solicitud, avance);
    corrida.commit();
    return resultado;
}

} // namespace rq::presupuesto::polizas
