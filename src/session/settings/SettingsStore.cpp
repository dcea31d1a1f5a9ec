#include "session/settings/SettingsStore.h"

#include "platform/dialogs/DialogService.h"
#include "platform/program/ProgramFolder.h"

#include <QDomDocument>
#include <QFile>
#include <QSaveFile>

#include <cerrno>

namespace rq {
namespace {

const QString kFileName = QStringLiteral("Requisiciones_Params.xml");
const QString kConnectionsPrefix = QStringLiteral("\\SOFTWARE\\Corvanta\\Conexiones\\");
const QString kRoot = QStringLiteral("DatosAplicacion");
const QString kConnections = QStringLiteral("Conexiones");
const QString kConnection = QStringLiteral("Conexion");
const QString kParameters = QStringLiteral("Parametros");
const QString kParameter = QStringLiteral("Parametro");
const QString kName = QStringLiteral("Nombre");
const QString kPath = QStringLiteral("Ruta");
const QString kValue = QStringLiteral("Valor");

// The file is shared with the host's conventions, which fold only the letters a to z.
QString asciiUpper(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - (u'a' - u'A'));
    }
    return out;
}

bool sameIgnoringCase(const QString &a, const QString &b)
{
    return a.size() == b.size() && asciiUpper(a) == asciiUpper(b);
}

// The connection name a key addresses: the key with every occurrence of the connections prefix
// removed. A key that is not a connection key stays whole and matches no connection.
QString connectionNameOf(const QString &keyPath)
{
    const QString upperKey = asciiUpper(keyPath);
    const QString upperPrefix = asciiUpper(kConnectionsPrefix);
    QString out;
    int from = 0;
    for (int at = upperKey.indexOf(upperPrefix); at >= 0;
         at = upperKey.indexOf(upperPrefix, from)) {
        out += keyPath.mid(from, at - from);
        from = at + upperPrefix.size();
    }
    out += keyPath.mid(from);
    return out;
}

QString localName(const QDomElement &element)
{
    const QString tag = element.tagName();
    const int colon = tag.indexOf(u':');
    return colon < 0 ? tag : tag.mid(colon + 1);
}

QList<QDomElement> childElements(const QDomElement &parent, const QString &name)
{
    QList<QDomElement> out;
    for (QDomElement e = parent.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (localName(e) == name)
            out << e;
    }
    return out;
}

QDomElement firstChild(const QDomElement &parent, const QString &name)
{
    const QList<QDomElement> children = childElements(parent, name);
    return children.isEmpty() ? QDomElement() : children.first();
}

QString childText(const QDomElement &parent, const QString &name)
{
    return firstChild(parent, name).text();
}

void setText(QDomDocument &doc, QDomElement element, const QString &value)
{
    while (!element.firstChild().isNull())
        element.removeChild(element.firstChild());
    if (!value.isEmpty())
        element.appendChild(doc.createTextNode(value));
}

QDomElement appendTextElement(QDomDocument &doc, QDomElement parent, const QString &name,
                              const QString &value)
{
    QDomElement element = doc.createElement(name);
    setText(doc, element, value);
    parent.appendChild(element);
    return element;
}

// The first child of that name gets the value; one is appended when there is none.
void setChildText(QDomDocument &doc, QDomElement parent, const QString &name, const QString &value)
{
    QDomElement target = firstChild(parent, name);
    if (target.isNull())
        appendTextElement(doc, parent, name, value);
    else
        setText(doc, target, value);
}

void showError(const QString &reason)
{
    dialogs().information(QStringLiteral("Error: ") + reason);
}

// What the user reads when the file cannot be read: our sentence, then the reader's own text
// (often English) as the detail.
QString readFailure(const QString &fileName, const QString &what, const QString &detail)
{
    QString text = QStringLiteral("No es posible leer el archivo de parámetros ") + fileName +
                   QStringLiteral(": ") + what;
    if (!detail.trimmed().isEmpty())
        text += u'\r' + detail.trimmed();
    return text;
}

// Why a write failed, in the user's words, from the system's error number; Qt often has no text
// for a failed flush but "Unknown error".
QString writeReason(int error, const QString &qtText)
{
    switch (error) {
    case ENOSPC:
        return QStringLiteral("No hay espacio libre en el disco.");
    case EDQUOT:
        return QStringLiteral("Se agotó el espacio en disco asignado al usuario.");
    case EFBIG:
        return QStringLiteral("El archivo excede el tamaño que el sistema permite.");
    case EACCES:
    case EPERM:
        return QStringLiteral("No tiene permiso para escribir en la carpeta del programa.");
    case EROFS:
        return QStringLiteral("La carpeta del programa es de solo lectura.");
    default:
        break;
    }
    return qtText.trimmed() == QLatin1String("Unknown error") ? QString() : qtText.trimmed();
}

QString writeFailure(const QString &fileName, int error, const QString &qtText)
{
    QString text = QStringLiteral("No fue posible guardar el archivo de parámetros ") + fileName +
                   QStringLiteral("; conserva su contenido anterior.");
    const QString reason = writeReason(error, qtText);
    if (!reason.isEmpty())
        text += u'\r' + reason;
    return text;
}

struct LoadedFile
{
    enum class State {
        Missing,
        Loaded,
        Broken
    };
    State state = State::Missing;
    QDomDocument document;
    QString error;
};

// A missing file and an empty one (nothing to lose) are both "missing"; a file that cannot be
// read or parsed is "broken" and must be left alone so that its connections are not lost.
LoadedFile loadFile()
{
    LoadedFile out;
    QFile file(parametersFilePath());
    if (!file.exists())
        return out;
    if (!file.open(QIODevice::ReadOnly)) {
        out.state = LoadedFile::State::Broken;
        out.error =
            readFailure(file.fileName(), QStringLiteral("no se pudo abrir."), file.errorString());
        return out;
    }
    const QByteArray content = file.readAll();
    if (content.trimmed().isEmpty())
        return out;
    QString message;
    int line = 0;
    int column = 0;
    if (!out.document.setContent(content, false, &message, &line, &column)) {
        out.state = LoadedFile::State::Broken;
        out.error = readFailure(
            file.fileName(), QStringLiteral("su contenido no es un documento XML válido."),
            QStringLiteral("%1 (línea %2, columna %3)").arg(message).arg(line).arg(column));
        return out;
    }
    // Another program's XML is not ours to read or to rewrite under its own root.
    const QString root = localName(out.document.documentElement());
    if (root != kRoot) {
        out.state = LoadedFile::State::Broken;
        out.error = readFailure(
            file.fileName(),
            QStringLiteral("no es un archivo de este programa (su elemento raíz es <%1>, no <%2>).")
                .arg(root, kRoot),
            {});
        return out;
    }
    out.state = LoadedFile::State::Loaded;
    return out;
}

// The whole document goes to a new file that replaces the old one only when every byte of it
// was written: a write that fails part-way (a full disk, a file-size limit) reports its error
// and leaves the previous file as it was. The file holds the approval passphrase, so it is
// readable by its owner only, and so is the new file before any content reaches it.
QString saveDocument(const QDomDocument &document)
{
    QSaveFile file(parametersFilePath());
    // The error number is taken at once: cancelling the new file may change it.
    const auto failure = [&file] {
        const QString error = writeFailure(file.fileName(), errno, file.errorString());
        file.cancelWriting();
        return error;
    };
    errno = 0;
    if (!file.open(QIODevice::WriteOnly))
        return writeFailure(file.fileName(), errno, file.errorString());
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return failure();
    const QByteArray content = document.toByteArray(2);
    // A buffered write fails only when the buffer is flushed, and a short write may report no
    // error at all: both are checked here, before the new file can replace the old one.
    errno = 0;
    if (file.write(content) != content.size() || !file.flush())
        return failure();
    if (!file.commit())
        return writeFailure(file.fileName(), errno, file.errorString());
    return {};
}

bool saveOrShowError(const QDomDocument &document)
{
    const QString error = saveDocument(document);
    if (!error.isEmpty()) {
        showError(error);
        return false;
    }
    return true;
}

QDomDocument emptyDocument()
{
    QDomDocument document;
    document.appendChild(document.createProcessingInstruction(
        QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
    document.appendChild(document.createElement(kRoot));
    return document;
}

// The list element under the root, appended when missing.
QDomElement listElement(QDomDocument &document, const QString &name)
{
    QDomElement root = document.documentElement();
    QDomElement list = firstChild(root, name);
    if (list.isNull()) {
        list = document.createElement(name);
        root.appendChild(list);
    }
    return list;
}

} // namespace

QString parametersFilePath()
{
    return programFile(kFileName);
}

QString connectionKey(const QString &connectionName)
{
    return QStringLiteral("\\Software\\Corvanta\\Conexiones\\") + connectionName;
}

QString NombreElemento(const QString &valueName)
{
    const QString trimmed = valueName.trimmed();
    if (sameIgnoringCase(trimmed, QStringLiteral("Tipo de acceso")))
        return QStringLiteral("Tipo");
    if (sameIgnoringCase(trimmed, QStringLiteral("Directorio de datos")))
        return QStringLiteral("CarpetaDatos");
    if (sameIgnoringCase(trimmed, QStringLiteral("Nombre del servidor")))
        return QStringLiteral("Servidor");
    return valueName;
}

QString LeerValor(const QString &keyPath, const QString &valueName)
{
    const QString element = NombreElemento(valueName);
    const LoadedFile file = loadFile();
    if (file.state != LoadedFile::State::Loaded) {
        if (element == QStringLiteral("Tipo") || element == QStringLiteral("Protocolo"))
            return QStringLiteral("0");
        return {};
    }
    const QString connection = connectionNameOf(keyPath);
    const QDomElement root = file.document.documentElement();
    QString result;
    for (QDomElement list = root.firstChildElement(); !list.isNull();
         list = list.nextSiblingElement()) {
        if (localName(list) == kConnections) {
            for (const QDomElement &entry : childElements(list, kConnection)) {
                if (sameIgnoringCase(connection, childText(entry, kName)))
                    result = childText(entry, element);
            }
        } else if (localName(list) == kParameters) {
            for (const QDomElement &entry : childElements(list, kParameter)) {
                if (sameIgnoringCase(childText(entry, kPath), keyPath) &&
                    sameIgnoringCase(childText(entry, kName), element))
                    result = childText(entry, kValue);
            }
        }
    }
    return result;
}

bool EscribirValor(const QString &keyPath, const QString &valueName, const QString &value)
{
    LoadedFile file = loadFile();
    if (file.state == LoadedFile::State::Broken) {
        showError(file.error);
        return false;
    }
    QDomDocument document =
        file.state == LoadedFile::State::Loaded ? file.document : emptyDocument();
    const bool isConnection = keyPath.contains(QStringLiteral("Conexiones"));
    const QString storedPath = keyPath + u'\\';
    const QString connection = connectionNameOf(keyPath);
    const QString element = NombreElemento(valueName);

    bool matched = false;
    const QDomElement root = document.documentElement();
    for (QDomElement list = root.firstChildElement(); !list.isNull();
         list = list.nextSiblingElement()) {
        if (localName(list) == kConnections) {
            for (const QDomElement &entry : childElements(list, kConnection)) {
                if (childText(entry, kName) != connection)
                    continue;
                setChildText(document, entry, element, value);
                matched = true;
            }
        } else if (localName(list) == kParameters) {
            for (const QDomElement &entry : childElements(list, kParameter)) {
                if (!sameIgnoringCase(childText(entry, kPath), storedPath) ||
                    !sameIgnoringCase(childText(entry, kName), element))
                    continue;
                setChildText(document, entry, kValue, value);
                matched = true;
            }
        }
    }

    if (!matched) {
        if (isConnection) {
            QDomElement entry = document.createElement(kConnection);
            appendTextElement(document, entry, kName, connection);
            appendTextElement(document, entry, element, value);
            listElement(document, kConnections).appendChild(entry);
        } else {
            QDomElement entry = document.createElement(kParameter);
            appendTextElement(document, entry, kPath, storedPath);
            appendTextElement(document, entry, kName, element);
            appendTextElement(document, entry, kValue, value);
            listElement(document, kParameters).appendChild(entry);
        }
    }

    return saveOrShowError(document);
}

bool EscribirValor(const QString &keyPath, const QString &valueName, int value)
{
    return EscribirValor(keyPath, valueName, QString::number(value));
}

bool BorrarConexion(const QString &keyPath)
{
    LoadedFile file = loadFile();
    if (file.state == LoadedFile::State::Missing)
        return true;
    if (file.state == LoadedFile::State::Broken) {
        showError(file.error);
        return false;
    }
    const QString connection = connectionNameOf(keyPath);
    QDomElement last;
    const QDomElement root = file.document.documentElement();
    for (const QDomElement &list : childElements(root, kConnections)) {
        for (const QDomElement &entry : childElements(list, kConnection)) {
            if (childText(entry, kName) == connection)
                last = entry;
        }
    }
    if (!last.isNull())
        last.parentNode().removeChild(last);
    return saveOrShowError(file.document);
}

QStringList CargarConexiones()
{
    const LoadedFile file = loadFile();
    if (file.state == LoadedFile::State::Broken) {
        showError(file.error);
        return {};
    }
    QStringList names;
    if (file.state == LoadedFile::State::Loaded) {
        const QDomElement root = file.document.documentElement();
        for (const QDomElement &list : childElements(root, kConnections)) {
            for (const QDomElement &entry : childElements(list, kConnection))
                names << childText(entry, kName);
        }
    }
    if (names.isEmpty())
        dialogs().information(QStringLiteral("No existen Conexiones!"));
    return names;
}

bool CrearArchivoParametros()
{
    return saveOrShowError(emptyDocument());
}

} // namespace rq
