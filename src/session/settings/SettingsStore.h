#pragma once

#include <QString>
#include <QStringList>

// The workstation's settings: named connections and registry-style values kept in the XML file
// "Requisiciones_Params.xml" in the program's folder. Every call reads the file afresh and, when
// it changes something, writes the whole document back (through a new file that replaces the
// old one only once all of it was written, so a failed write never leaves half a file). The
// file is readable and writable by its owner only: it holds the approval passphrase. A file
// whose root element is not DatosAplicacion is treated like any malformed one: read as empty,
// reported and never rewritten. Nothing is cached between calls.
//
// Shape of the file:
//   <DatosAplicacion>
//     <Conexiones><Conexion><Nombre/><Tipo/><Protocolo/><CarpetaDatos/><Servidor/></Conexion>...
//     <Parametros><Parametro><Ruta/><Nombre/><Valor/></Parametro>...
//   </DatosAplicacion>
//
// A key path such as "\Software\Delvorain\RQ" plus a value name addresses one value; a key
// under "\Software\Corvanta\Conexiones\" addresses a stored connection by its name. Letter case
// is disregarded (letters a to z only) where noted below.
namespace rq {

QString parametersFilePath();

// Element name of a value name: "Tipo de acceso" -> Tipo, "Directorio de datos" ->
// CarpetaDatos, "Nombre del servidor" -> Servidor (trimmed, any letter case); any other value
// name is returned as passed.
QString NombreElemento(const QString &valueName);

// The stored text of a value, or empty text when there is none. Values come back exactly as
// stored ("0042" stays "0042"): a caller that wants a number converts. With no file (or one that
// cannot be read) `Tipo` and `Protocolo` read as "0". Never reports an error.
//
// Connections match their name without regard to letter case; values match their stored path
// (compared with the key exactly as passed: writers store the key with a final "\") and their
// value name without regard to letter case. The last match in the file wins.
QString LeerValor(const QString &keyPath, const QString &valueName);

// Stores the value, creating the file, the list and the entry as needed. A key containing
// "Conexiones" addresses a connection, whose name matches with letter case; any other key
// is stored as a path with a final "\". Every matching entry is updated; when none matches one
// is appended. A failure shows "Error:" followed by its text and returns false; the file then
// keeps its previous content. A file that exists but cannot be read or parsed is never
// replaced.
bool EscribirValor(const QString &keyPath, const QString &valueName, const QString &value);
bool EscribirValor(const QString &keyPath, const QString &valueName, int value);

// Removes the last connection whose name equals the key's connection name (letter case
// counts). Nothing happens without a file. Failures as for EscribirValor.
bool BorrarConexion(const QString &keyPath);

// The names of the stored connections, in file order. Shows "No existen Conexiones!" when there
// is none (or no file), and "Error:" followed by the reason when the file cannot be read.
QStringList CargarConexiones();

// Writes a file with the XML declaration and an empty root, whatever the file held before.
// Shows "Error:" followed by the reason and returns false when it cannot.
bool CrearArchivoParametros();

// Key of a stored connection: "\Software\Corvanta\Conexiones\" followed by its name.
QString connectionKey(const QString &connectionName);

} // namespace rq
