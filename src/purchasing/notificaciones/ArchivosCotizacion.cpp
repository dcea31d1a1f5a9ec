#include "purchasing/notificaciones/ArchivosCotizacion.h"

#include "common/host/ServiciosHost.h"
#include "common/errores/MensajeError.h"
#include "common/modulo/Modulo.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "platform/dialogs/DialogService.h"
#include "purchasing/notificaciones/TablasNotificacion.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>

namespace rq::notificaciones {

namespace {

const QString kNombre = QStringLiteral("NOMBRE");
const QString kFecha = QStringLiteral("FECHA");
const QString kRuta = QStringLiteral("RUTA_ARCHIVO");
// QZRQ_DOCTOS_RQ_ARCHIVOS.RUTA_ARCHIVO: a longer path would be cut and name another file.
constexpr int kLargoRuta = 500;
QList<catalogos::Columna> columnasArchivos()
{
    catalogos::Columna nombre;
    nombre.campo = kNombre;
    nombre.titulo = QStringLiteral("Nombre");
    nombre.ancho = 30;
    nombre.largoMaximo = 250;
    catalogos::Columna fecha;
    fecha.campo = kFecha;
    fecha.titulo = QStringLiteral("Fecha");
    fecha.ancho = 15;
    fecha.soloLectura = true;
    catalogos::Columna ruta;
    ruta.campo = kRuta;
    ruta.titulo = QStringLiteral("Ruta");
    ruta.ancho = 70;
    // The path comes from the file choice only, which copies the file into the folder.
    ruta.soloLectura = true;
    return {nombre, fecha, ruta};
}

// "informe.pdf", then "informe (1).pdf", "informe (2).pdf" ... : the first name not taken.
QString nombreLibre(const QDir &carpeta, const QString &nombre)
{
    if (!carpeta.exists(nombre))
        return carpeta.filePath(nombre);
    const QFileInfo info(nombre);
    const QString base = info.completeBaseName();
    const QString sufijo = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    for (int n = 1;; ++n) {
        const QString candidato = base + QStringLiteral(" (%1)").arg(n) + sufijo;
        if (!carpeta.exists(candidato))
            return carpeta.filePath(candidato);
    }
}

} // namespace

const QString ArchivosCotizacion::kPreguntaCopia =
    QStringLiteral("El archivo se copiará al repositorio de archivos. ¿Desea continuar?");

ArchivosCotizacion::ArchivosCotizacion(Transaction &tr)
    : catalogos::TablaEditable(columnasArchivos())
    , m_tr(tr)
{
    antesDePost = [this](catalogos::Registro &r, bool nuevo) {
        if (r.value(QStringLiteral("ARCHIVO_ID")).isNull())
            r.insert(QStringLiteral("ARCHIVO_ID"), NuevoDoctoId(m_tr));
        r.insert(QStringLiteral("DOCTO_RQ_ID"), m_doctoRqId);
        if (r.value(kNombre).asString().trimmed().isEmpty()) {
            dialogs().information(QStringLiteral("Indique el nombre del documento a ligar."));
            return false;
        }
        if (r.value(kRuta).asString().trimmed().isEmpty()) {
            dialogs().information(QStringLiteral("Indique la ruta del archivo."));
            return false;
        }
        if (r.value(kFecha).isNull())
            r.insert(kFecha, QDate::currentDate());
        // A stored row is changed only while it is as this window read or last wrote it, held
        // from then on until the request is saved or left: another workstation's change of the
        // row fails at once, and one it committed since this window read the row refuses this
        // write rather than being written over with the window's copy.
        return catalogos::EscribirFilaLista(m_tr, ArchivosDocto::Lista(), nuevo, r, m_leidas);
    };
    alBorrar = [this](const catalogos::Registro &r) {
        return catalogos::BorrarFilaLista(m_tr, ArchivosDocto::Lista(),
                                          r.value(QStringLiteral("ARCHIVO_ID")), m_leidas);
    };
}

void ArchivosCotizacion::Abrir(int doctoRqId, bool editable)
{
    // Read again in the window's transaction: a row it still holds keeps its file.
    QuitarCopiasSinLiga(m_tr);
    m_doctoRqId = doctoRqId;
    Query q(m_tr);
    cargar(*ArchivosDocto(m_tr).Abrir(q, doctoRqId));
    m_leidas.Recordar(*this, ArchivosDocto::Lista());
    permitir(editable, editable, editable);
}

void ArchivosCotizacion::Cerrar()
{
    cancelar();
    vaciar();
    m_leidas = {};
    permitir(false, false, false);
    try {
        // The window's transaction is rolled back next: only what is committed keeps a file.
        Transaction guardado(m_tr.database(), Transaction::Mode::ReadCommittedReadOnly);
        QuitarCopiasSinLiga(guardado);
    } catch (const DbError &e) {
        avisarNoRevisadas(e);
    }
    m_copiados.clear();
}

void ArchivosCotizacion::QuitarCopiasSinLiga(Transaction &lectura)
{
    if (m_copiados.isEmpty())
        return;
    try {
        ArchivosDocto tabla(lectura);
        QStringList ligados;
        for (const QString &ruta : std::as_const(m_copiados)) {
            if (tabla.RutaLigada(ruta))
                ligados << ruta;
            else
                QFile::remove(ruta);
        }
        m_copiados = ligados;
    } catch (const DbError &e) {
        avisarNoRevisadas(e);
    }
}

void ArchivosCotizacion::avisarNoRevisadas(const DbError &e)
{
    // Unchecked copies stay: a file too many is better than a stored row without its file.
    avisarError(e, {QStringLiteral("No fue posible revisar los archivos copiados al "
                                   "repositorio; quedan en él."),
                    {},
                    true});
}

ArchivosCotizacion::Repositorio ArchivosCotizacion::CarpetaRepositorio()
{
    const QString valor = LeerPreferencia(m_tr, QStringLiteral("RUTA_ARCHIVOS")).trimmed();
    // A key without a row reads "N"; neither it, nor an empty or relative folder (which would
    // follow the program's working folder, or the root) is a place for the files.
    if (valor.isEmpty() || valor == QLatin1String("N") || QDir::isRelativePath(valor))
        return {{},
                QStringLiteral("No se ha indicado la carpeta del repositorio de archivos. "
                               "Indíquela en preferencias del modulo. ")};
    const QString carpeta = QDir::cleanPath(valor);
    if (!QFileInfo(carpeta).isDir())
        return {{},
                QStringLiteral("La carpeta del repositorio no existe. Verifíquela en "
                               "preferencias del modulo. ")};
    return {carpeta, {}};
}

ArchivosCotizacion::Respuesta ArchivosCotizacion::ElegirArchivo(int fila, const QString &elegido)
{
    const Repositorio repositorio = CarpetaRepositorio();
    if (repositorio.carpeta.isEmpty())
        return {false, repositorio.mensaje, false};
    if (!editable() || elegido.isEmpty())
        return {false, {}, false};
    const QFileInfo origen(elegido);
    const QDir carpeta(repositorio.carpeta);
    // The folder compared exactly: one whose name differs only in case is another folder.
    const QString carpetaOrigen = QFileInfo(origen.absolutePath()).canonicalFilePath();
    const bool enLaCarpeta = !carpetaOrigen.isEmpty() &&
                             carpetaOrigen == QFileInfo(repositorio.carpeta).canonicalFilePath();
    const QString destino =
        enLaCarpeta ? carpeta.filePath(origen.fileName()) : nombreLibre(carpeta, origen.fileName());
    if (destino.size() > kLargoRuta)
        return {false,
                QStringLiteral("La ruta del archivo no debe ser mayor a %1 caracteres.")
                    .arg(kLargoRuta),
                false};
    // QFile::copy never replaces a file: a name taken meanwhile fails here, not silently.
    if (!enLaCarpeta && !QFile::copy(elegido, destino))
        return {false,
                QStringLiteral("Ocurrió un error al copiar el archivo. Verifique si no está en "
                               "uso. "),
                true};
    // The copy is a document of the repository: it keeps no execute bit of where it came from.
    if (!enLaCarpeta) {
        QFile::setPermissions(destino, QFile::permissions(destino) &
                                           ~(QFileDevice::ExeOwner | QFileDevice::ExeUser |
                                             QFileDevice::ExeGroup | QFileDevice::ExeOther));
        m_copiados << destino;
    }
    if (fila < 0 || fila >= filas())
        fila = insertar();
    if (fila < 0 || !ponerValor(fila, kRuta, destino))
        return {false, {}, false};
    if (valor(fila, kFecha).isNull())
        ponerValor(fila, kFecha, QDate::currentDate());
    return {};
}

void ArchivosCotizacion::SalirNombre(int fila)
{
    if (fila >= 0 && fila < filas() && editable() && valor(fila, kFecha).isNull())
        ponerValor(fila, kFecha, QDate::currentDate());
}

bool ArchivosCotizacion::EsEjecutable(const QString &ruta)
{
    // Decided by what the file is, never by its mode bits: files copied from a shared folder
    // or a memory stick carry the execute bit whatever they hold.
    const QFileInfo info(ruta);
    // What the shell of either system runs by the name alone.
    static const QStringList extensiones = {
        QStringLiteral("exe"), QStringLiteral("com"),     QStringLiteral("bat"),
        QStringLiteral("cmd"), QStringLiteral("msi"),     QStringLiteral("scr"),
        QStringLiteral("pif"), QStringLiteral("vbs"),     QStringLiteral("vbe"),
        QStringLiteral("js"),  QStringLiteral("jse"),     QStringLiteral("wsf"),
        QStringLiteral("wsh"), QStringLiteral("ps1"),     QStringLiteral("lnk"),
        QStringLiteral("hta"), QStringLiteral("cpl"),     QStringLiteral("jar"),
        QStringLiteral("sh"),  QStringLiteral("desktop"), QStringLiteral("appimage"),
        QStringLiteral("run"), QStringLiteral("reg"),     QStringLiteral("url")};
    if (extensiones.contains(info.suffix(), Qt::CaseInsensitive))
        return true;
    // A script names its interpreter in its first line, whatever it is called.
    QFile archivo(ruta);
    if (archivo.open(QIODevice::ReadOnly) && archivo.peek(2) == "#!")
        return true;
    // Programs and scripts by their content (and by the kinds their names give): every kind
    // the desktop would run rather than show. Scripts (shell, Python, Perl ...) are all kinds
    // of application/x-executable.
    static const QStringList tipos = {QStringLiteral("application/x-executable"),
                                      QStringLiteral("application/x-sharedlib"),
                                      QStringLiteral("application/x-pie-executable"),
                                      QStringLiteral("application/x-desktop"),
                                      QStringLiteral("application/x-ms-dos-executable"),
                                      QStringLiteral("application/x-msdownload"),
                                      QStringLiteral("application/vnd.microsoft.portable-executable"),
                                      QStringLiteral("application/x-msi"),
                                      QStringLiteral("application/x-ms-shortcut"),
                                      QStringLiteral("application/x-java-archive")};
    const QMimeDatabase mime;
    for (const QMimeType &tipo : {mime.mimeTypeForFile(info, QMimeDatabase::MatchContent),
                                  mime.mimeTypeForFile(info, QMimeDatabase::MatchExtension)})
        for (const QString &t : tipos)
            if (tipo.inherits(t))
                return true;
    return false;
}

ArchivosCotizacion::Respuesta ArchivosCotizacion::AbrirArchivo(int fila, QString *ruta)
{
    const QString noExiste =
        QStringLiteral("El archivo indicado no existe o es una ruta inválida.");
    if (fila < 0 || fila >= filas())
        return {false, noExiste, false};
    const QFileInfo archivo(valor(fila, kRuta).asString());
    if (archivo.filePath().isEmpty() || !archivo.isFile())
        return {false, noExiste, false};
    const Repositorio repositorio = CarpetaRepositorio();
    if (repositorio.carpeta.isEmpty())
        return {false, repositorio.mensaje, false};
    // Links and "..", resolved: the file itself must lie under the folder.
    const QString canonico = archivo.canonicalFilePath();
    const QString raiz = QFileInfo(repositorio.carpeta).canonicalFilePath();
    const QString relativa = QDir(raiz).relativeFilePath(canonico);
    if (canonico.isEmpty() || raiz.isEmpty() || relativa.startsWith(QStringLiteral("..")) ||
        QDir::isAbsolutePath(relativa))
        return {false,
                QStringLiteral("El archivo indicado no está en el repositorio de archivos; no es "
                               "posible abrirlo."),
                false};
    if (EsEjecutable(canonico))
        return {false,
                QStringLiteral("El archivo indicado es un programa o una secuencia de comandos; "
                               "por seguridad no se abre."),
                false};
    if (ruta)
        *ruta = canonico;
    return {};
}

} // namespace rq::notificaciones
