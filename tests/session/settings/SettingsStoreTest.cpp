/*
 * Tests the XML settings store. LeerValor reads a value, EscribirValor and saveConnection write,
 * BorrarConexion deletes, and CargarConexiones lists connection names, all in one file inside a
 * scoped program folder. The fixture gives each test a fresh folder and scripted dialogs, so
 * dialogs->shown() records every message the store raised. The tests cover defaults before any
 * file exists, document shape and element order through test::xmlShape, and the letter-case and
 * trailing-backslash rules for matching. They also cover last-match reading, and how unparsable,
 * unreadable or foreign files are reported and kept. Further tests check owner-only permissions
 * and that the previous file survives a write that fails part-way, and a last test derives a
 * StoredConnection's server prefix and data folder.
 */
#include "platform/dialogs/ScriptedDialogService.h"
#include "session/settings/SettingsStore.h"
#include "session/settings/StoredConnection.h"
#include "tests/session/SessionTestSupport.h"

#include <QDir>
#include <QFile>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace rq;

namespace {

// Written without a trailing backslash: writers accept that form, but readers must append the
// backslash themselves, as the matching-rules test shows.
const QString kRq = QStringLiteral("\\Software\\Delvorain\\RQ");

// Both members are rebuilt for every test, so each test starts with no settings file and an empty
// dialog record.
class SettingsStoreTest : public ::testing::Test
{
protected:
    test::ScopedProgramFolder program;
    ScopedScriptedDialogs dialogs;
    // Every assertion about the file goes through this path, so the store and the tests always
    // agree on its location.
    QString file() const { return program.settingsFile(); }
};

// Before any file exists, the connection's access type and protocol default to "0" and everything
// else reads as empty text. Reading never shows a dialog. Listing connections reports that none
// exist, yet still creates no file.
TEST_F(SettingsStoreTest, ReadingWithoutAFileGivesTheDefaultsAndCreatesNothing)
{
    EXPECT_EQ(LeerValor(connectionKey("Local"), "Tipo de acceso"), "0");
    EXPECT_EQ(LeerValor(connectionKey("Local"), "Protocolo"), "0");
    EXPECT_EQ(LeerValor(connectionKey("Local"), "Directorio de datos"), "");
    EXPECT_EQ(LeerValor(kRq + "\\", "FILTRO"), "");
    EXPECT_FALSE(QFile::exists(file()));
    EXPECT_TRUE(dialogs->shown().isEmpty());

    EXPECT_TRUE(CargarConexiones().isEmpty());
    EXPECT_EQ(dialogs->texts(), QStringList{"No existen Conexiones!"});
    EXPECT_FALSE(QFile::exists(file()));
}

// The first write creates the whole document: an XML declaration, the root, and one Parametro
// whose Ruta gained the trailing backslash the caller left off.
TEST_F(SettingsStoreTest, FirstWriteCreatesTheDocumentWithOneParameter)
{
    ASSERT_TRUE(EscribirValor(kRq, "FILTRO", "S"));
    const QByteArray content = test::fileContent(file());
    EXPECT_TRUE(content.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"))
        << content.constData();
    EXPECT_EQ(test::xmlShape(file()),
              "DatosAplicacion(Parametros(Parametro(Ruta=\\Software\\Delvorain\\RQ\\,"
              "Nombre=FILTRO,Valor=S)))");
    // Once a file exists, a missing connection value is empty, also for Tipo.
    EXPECT_EQ(LeerValor(connectionKey("Local"), "Tipo de acceso"), "");
    // The "0" defaults apply only while no file exists, and reading raises no dialog in either
    // case.
    EXPECT_TRUE(dialogs->shown().isEmpty());
}

// A connection's elements are always written in the order Nombre, Tipo, Protocolo, CarpetaDatos,
// Servidor. Tipo is 1 for the true flag and 0 for false, and the empty server is still written as
// an element.
TEST_F(SettingsStoreTest, SavingAConnectionWritesItsElementsInOrder)
{
    ASSERT_TRUE(saveConnection("Local", true, 0, "C:\\Corvanta datos\\", ""));
    EXPECT_EQ(test::xmlShape(file()),
              "DatosAplicacion(Conexiones(Conexion(Nombre=Local,Tipo=1,Protocolo=0,"
              "CarpetaDatos=C:\\Corvanta datos\\,Servidor=)))");
    ASSERT_TRUE(saveConnection("Oficina", false, 2, "D:\\datos\\", "srv"));
    // A value under the Conexion subpath is not a connection key, so it lands in Parametros as an
    // ordinary parameter.
    ASSERT_TRUE(EscribirValor(kRq + "\\Conexion", "Usuario", "0042"));
    EXPECT_EQ(test::xmlShape(file()),
              "DatosAplicacion(Conexiones(Conexion(Nombre=Local,Tipo=1,Protocolo=0,"
              "CarpetaDatos=C:\\Corvanta datos\\,Servidor=),Conexion(Nombre=Oficina,Tipo=0,"
              "Protocolo=2,CarpetaDatos=D:\\datos\\,Servidor=srv)),Parametros(Parametro("
              "Ruta=\\Software\\Delvorain\\RQ\\Conexion\\,Nombre=Usuario,Valor=0042)))");
    // Names come back in file order.
    EXPECT_EQ(CargarConexiones(), (QStringList{"Local", "Oficina"}));
    // Saving an existing name replaces its values, keeping one entry.
    ASSERT_TRUE(saveConnection("Oficina", true, 1, "E:\\", ""));
    // Re-saving "Oficina" rewrites all four values in place. The count of 1 for the full shape,
    // and for the bare name on the next line, proves that no duplicate entry was added.
    EXPECT_EQ(test::xmlShape(file()).count("Conexion(Nombre=Oficina,Tipo=1,Protocolo=1,"
                                           "CarpetaDatos=E:\\,Servidor=)"),
              1);
    EXPECT_EQ(test::xmlShape(file()).count("Nombre=Oficina"), 1);
}

// Only the three connection value names are mapped. They are trimmed and compared without regard
// to case. Any other name is returned as passed, and an accented letter defeats the match.
TEST_F(SettingsStoreTest, ElementNamesOfValueNames)
{
    const struct
    {
        QString valueName;
        QString element;
    } cases[] = {
        {"Tipo de acceso", "Tipo"},
        {"Tipo de Acceso", "Tipo"},
        {"  TIPO DE ACCESO ", "Tipo"},
        {"Directorio de Datos", "CarpetaDatos"},
        {"directorio de datos", "CarpetaDatos"},
        {"Nombre del servidor", "Servidor"},
        {"Protocolo", "Protocolo"},
        {" Usuario ", " Usuario "}, // any other name stays as passed, untrimmed
        {"Tipo de accesó", "Tipo de accesó"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.valueName.toStdString());
        // SCOPED_TRACE puts the value name in any failure message, so a failing row can be
        // identified inside the loop.
        EXPECT_EQ(NombreElemento(c.valueName), c.element);
    }
}

// Each row starts from an empty program folder: the writes (and an optional file), then one read.
TEST_F(SettingsStoreTest, MatchingRulesOfReadingAndWriting)
{
    using Step = std::function<void()>;
    // Steps are built as closures and run later, so each row's writes happen only after the file
    // was removed in the loop below.
    const auto write = [](QString key, QString name, QString value) -> Step {
        // An ASSERT_TRUE inside a lambda returns only from the lambda: the failure is recorded,
        // but later rows still run.
        return [=] { ASSERT_TRUE(EscribirValor(key, name, value)); };
    };
    // Only the name and the folder vary; the access flag is always true and the protocol 0.
    const auto connection = [](QString name, QString folder) -> Step {
        return [=] { ASSERT_TRUE(saveConnection(name, true, 0, folder, "")); };
    };
    const struct
    {
        const char *rule;
        QList<Step> steps;
        QString readKey;
        QString readName;
        QString expected;
    } cases[] = {
        {"readers pass the path with a final backslash, any letter case",
         {write(kRq, "FILTRO", "S")},
         "\\SOFTWARE\\Delvorain\\RQ\\",
         "FILTRO",
         "S"},
        {"without the final backslash nothing matches",
         {write(kRq, "FILTRO", "S")},
         "\\SOFTWARE\\Delvorain\\RQ",
         "FILTRO",
         ""},
        {"value names match without regard to letter case",
         {write(kRq, "FILTRO", "S")},
         kRq + "\\",
         "filtro",
         "S"},
        {"only a to z fold: Ñ is not ñ", {write(kRq, "Año", "1")}, kRq + "\\", "AÑO", ""},
        {"a second write with another letter case replaces the value",
         {write(kRq, "FILTRO", "S"), write("\\software\\delvorain\\rq", "Filtro", "N")},
         kRq + "\\",
         "FILTRO",
         "N"},
        {"values come back as the text stored",
         {write(kRq + "\\Conexion", "Usuario", "0042")},
         kRq + "\\Conexion\\",
         "Usuario",
         "0042"},
        {"minus one", {write(kRq, "DS", "-1")}, kRq + "\\", "DS", "-1"},
        {"an empty value reads as empty text", {write(kRq, "DS", "")}, kRq + "\\", "DS", ""},
        {"a path that is a prefix of another does not match",
         {write(kRq + "\\Filtros", "EstatusDocto", "3")},
         kRq + "\\",
         "EstatusDocto",
         ""},
        {"connections are read without regard to letter case",
         {connection("Local", "C:\\a\\")},
         "\\SOFTWARE\\Corvanta\\Conexiones\\local",
         "Directorio de Datos",
         "C:\\a\\"},
        {"connections are written with letter case: a second entry, the last one wins",
         {connection("Local", "C:\\a\\"), connection("local", "C:\\b\\")},
         "\\SOFTWARE\\Corvanta\\Conexiones\\LOCAL",
         "Directorio de datos",
         "C:\\b\\"},
        {"a key that is not a connection key names no connection",
         {connection("Local", "C:\\a\\")},
         kRq + "\\",
         "Directorio de datos",
         ""},
    };
    // Removing the file before each row makes the rows independent, even though they share one
    // program folder.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rule);
        QFile::remove(file());
        for (const Step &step : c.steps)
            step();
        // Each case reads exactly once, after all of its writes.
        EXPECT_EQ(LeerValor(c.readKey, c.readName), c.expected);
    }
    // None of the rows, including those whose reads miss, may raise a dialog.
    EXPECT_TRUE(dialogs->shown().isEmpty());
}

// The second write finds the first despite its different case. It replaces only Valor, so Nombre
// keeps the first spelling "FILTRO".
TEST_F(SettingsStoreTest, WritingTwiceKeepsOneParameter)
{
    ASSERT_TRUE(EscribirValor(kRq, "FILTRO", "S"));
    ASSERT_TRUE(EscribirValor(kRq, "filtro", "N"));
    EXPECT_EQ(test::xmlShape(file()),
              "DatosAplicacion(Parametros(Parametro(Ruta=\\Software\\Delvorain\\RQ\\,"
              "Nombre=FILTRO,Valor=N)))");
}

// The file is written by hand with entries that differ only in case. Reads take the last match;
// parameter writes update every match. Connection names are listed as spelled, duplicates
// included.
TEST_F(SettingsStoreTest, LastMatchInTheFileWinsAndEveryMatchIsWritten)
{
    test::writeFile(file(), R"(<?xml version="1.0" encoding="UTF-8"?>
<DatosAplicacion>
  <Parametros>
    <Parametro><Ruta>\Software\Delvorain\</Ruta><Nombre>Impresora</Nombre><Valor>A</Valor></Parametro>
    <Parametro><Ruta>\SOFTWARE\DELVORAIN\</Ruta><Nombre>IMPRESORA</Nombre><Valor>B</Valor></Parametro>
  </Parametros>
  <Conexiones>
    <Conexion><Nombre>Local</Nombre><Tipo>1</Tipo></Conexion>
    <Conexion><Nombre>LOCAL</Nombre><Tipo>0</Tipo></Conexion>
    <Conexion><Nombre>Local</Nombre></Conexion>
  </Conexiones>
</DatosAplicacion>
)");
    // Both Parametros match without regard to case, and "B" comes from the later one.
    EXPECT_EQ(LeerValor("\\Software\\Delvorain\\", "Impresora"), "B");
    // The last "local" has no Tipo: the last match wins even when it is empty.
    EXPECT_EQ(LeerValor(connectionKey("local"), "Tipo de acceso"), "");
    // The listing does not merge names, so all three connection entries appear.
    EXPECT_EQ(CargarConexiones(), (QStringList{"Local", "LOCAL", "Local"}));

    // Writing to a path without the trailing backslash still reaches both case variants, and both
    // now hold "C".
    ASSERT_TRUE(EscribirValor("\\Software\\Delvorain", "Impresora", "C"));
    EXPECT_EQ(LeerValor("\\Software\\Delvorain\\", "Impresora"), "C");
    // Connection writes match the name with its case: both "Local" entries get Tipo 1. The last
    // entry, which had no Tipo, gains one, while "LOCAL" keeps its 0.
    ASSERT_TRUE(EscribirValor(connectionKey("Local"), "Tipo de acceso", "1"));
    EXPECT_EQ(test::xmlShape(file()),
              "DatosAplicacion(Parametros(Parametro(Ruta=\\Software\\Delvorain\\,Nombre=Impresora,"
              "Valor=C),Parametro(Ruta=\\SOFTWARE\\DELVORAIN\\,Nombre=IMPRESORA,Valor=C)),"
              "Conexiones(Conexion(Nombre=Local,Tipo=1),Conexion(Nombre=LOCAL,Tipo=0),"
              "Conexion(Nombre=Local,Tipo=1)))");
}

TEST_F(SettingsStoreTest, DeletingRemovesTheLastExactMatchOnly)
{
    ASSERT_TRUE(saveConnection("Local", true, 0, "C:\\a\\", ""));
    ASSERT_TRUE(saveConnection("Remota", false, 0, "C:\\b\\", "srv"));
    ASSERT_TRUE(EscribirValor(kRq, "FILTRO", "S"));
    const QString before = test::xmlShape(file());

    // A miss on case, and a name that is absent, both still report success without changing the
    // document.
    ASSERT_TRUE(BorrarConexion(connectionKey("local"))); // letter case counts
    ASSERT_TRUE(BorrarConexion(connectionKey("Ninguna")));
    EXPECT_EQ(test::xmlShape(file()), before);

    // Only the connection goes; the unrelated parameter is untouched.
    ASSERT_TRUE(BorrarConexion(connectionKey("Local")));
    EXPECT_EQ(CargarConexiones(), QStringList{"Remota"});
    EXPECT_EQ(LeerValor(kRq + "\\", "FILTRO"), "S");

    ASSERT_TRUE(BorrarConexion(connectionKey("Remota")));
    EXPECT_TRUE(CargarConexiones().isEmpty());
    // Listing after the last connection is gone reports again that none exist.
    EXPECT_EQ(dialogs->lastText(), "No existen Conexiones!");
}

TEST_F(SettingsStoreTest, DeletingWithoutAFileDoesNothing)
{
    // With no file there is nothing to delete: the call succeeds and no file is created.
    EXPECT_TRUE(BorrarConexion(connectionKey("Local")));
    EXPECT_FALSE(QFile::exists(file()));
}

// A file that cannot be parsed still holds the user's connections: it is reported, never
// replaced by an empty document.
TEST_F(SettingsStoreTest, AnUnparsableFileIsReportedAndKept)
{
    // The document is truncated, with no closing tags, so it cannot be parsed.
    const QByteArray broken = "<DatosAplicacion><Conexiones><Conexion><Nombre>Local</Nombre>";
    test::writeFile(file(), broken);

    // Writing, deleting and listing each refuse and each report once, which makes the three
    // dialogs checked below.
    EXPECT_FALSE(EscribirValor(kRq, "FILTRO", "S"));
    EXPECT_FALSE(BorrarConexion(connectionKey("Local")));
    EXPECT_TRUE(CargarConexiones().isEmpty());
    ASSERT_EQ(dialogs->shown().size(), 3);
    for (const auto &shown : dialogs->shown()) {
        EXPECT_EQ(shown.kind, ScriptedDialogService::Kind::Information);
        // Our sentence first; the parser's own (English) text only follows as the detail.
        const QString esperado = "Error: No es posible leer el archivo de parámetros " + file() +
                                 ": su contenido no es un documento XML válido.\r";
        EXPECT_TRUE(shown.text.startsWith(esperado)) << shown.text.toStdString();
        // The parser's detail includes a line position.
        EXPECT_TRUE(shown.text.contains("(línea ")) << shown.text.toStdString();
    }
    // Refusing leaves the file's bytes exactly as they were.
    EXPECT_EQ(test::fileContent(file()), broken);
    // Reading stays silent and falls back to the defaults used when no file exists.
    EXPECT_EQ(LeerValor(connectionKey("Local"), "Tipo de acceso"), "0");
}

TEST_F(SettingsStoreTest, AnUnreadableFileIsReportedAndKept)
{
    // A folder in the file's place cannot be opened as a file, even by root.
    ASSERT_TRUE(QDir().mkpath(file()));
    // Opening fails, so the write is refused with a different reason than the parse error.
    EXPECT_FALSE(EscribirValor(kRq, "FILTRO", "S"));
    ASSERT_EQ(dialogs->shown().size(), 1);
    EXPECT_TRUE(dialogs->lastText().startsWith("Error: No es posible leer el archivo de "
                                               "parámetros " +
                                               file() + ": no se pudo abrir."))
        << dialogs->lastText().toStdString();
    // The directory left in the file's place is not removed or replaced.
    EXPECT_TRUE(QFileInfo(file()).isDir());
}

// An empty file counts as holding no document: it is replaced without a report, unlike a malformed
// one.
TEST_F(SettingsStoreTest, AnEmptyFileHoldsNothingAndIsReplaced)
{
    test::writeFile(file(), "");
    EXPECT_TRUE(EscribirValor(kRq, "FILTRO", "S"));
    EXPECT_EQ(LeerValor(kRq + "\\", "FILTRO"), "S");
    EXPECT_TRUE(dialogs->shown().isEmpty());
}

// Creating the file discards the parameter written just before, leaving only the declaration and
// an empty root.
TEST_F(SettingsStoreTest, CreatingTheFileLeavesAnEmptyRoot)
{
    ASSERT_TRUE(EscribirValor(kRq, "FILTRO", "S"));
    ASSERT_TRUE(CrearArchivoParametros());
    EXPECT_EQ(test::xmlShape(file()), "DatosAplicacion()");
    EXPECT_TRUE(test::fileContent(file()).startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
}

// The file holds the approval passphrase: only its owner may read it, whatever the umask and
// whatever permissions an earlier file had.
TEST_F(SettingsStoreTest, TheFileIsReadableByItsOwnerOnly)
{
    // The mask 07777 keeps the permission bits together with the setuid, setgid and sticky bits,
    // so any stray bit fails the 0600 comparison.
    const auto mode = [&] {
        struct stat info
        {};
        EXPECT_EQ(::stat(QFile::encodeName(file()).constData(), &info), 0);
        return info.st_mode & 07777;
    };
    // A zero umask would let a newly created file come out 0666, so a 0600 result shows the store
    // sets the mode itself. The previous mask is restored after the loop.
    const mode_t previousMask = ::umask(0);
    const struct
    {
        const char *what;
        std::function<bool()> write;
    } cases[] = {
        {"first write", [] { return EscribirValor(kRq, "FILTRO", "S"); }},
        {"writing over a readable file", [] { return EscribirValor(kRq, "FILTRO", "N"); }},
        {"a new connection", [] { return saveConnection("Local", true, 0, "C:\\a\\", ""); }},
        {"deleting a connection", [] { return BorrarConexion(connectionKey("Local")); }},
        {"creating the file", [] { return CrearArchivoParametros(); }},
    };
    // The rows run in order on one shared file: create, overwrite, add a connection, delete it,
    // then recreate.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Loosening an existing file to 0666 first makes each write prove it tightens an earlier
        // file too, not just new ones.
        if (QFile::exists(file()))
            ASSERT_EQ(::chmod(QFile::encodeName(file()).constData(), 0666), 0);
        ASSERT_TRUE(c.write());
        EXPECT_EQ(mode(), 0600u);
    }
    ::umask(previousMask);
    EXPECT_TRUE(dialogs->shown().isEmpty());
}

// A well-formed file of another program: refused like a malformed one and left as it is.
TEST_F(SettingsStoreTest, AFileWithAnotherRootIsReportedAndKept)
{
    // The XML is well formed and holds matching data, but its root is Otro.
    const QByteArray foreign = R"(<?xml version="1.0" encoding="UTF-8"?>
<Otro><Conexiones><Conexion><Nombre>Local</Nombre><Tipo>1</Tipo></Conexion></Conexiones>
<Parametros><Parametro><Ruta>\Software\Delvorain\RQ\</Ruta><Nombre>FILTRO</Nombre><Valor>S</Valor></Parametro></Parametros></Otro>
)";
    test::writeFile(file(), foreign);

    // Reads ignore the foreign document silently: FILTRO is empty and Tipo gets its no-file
    // default "0".
    EXPECT_EQ(LeerValor(kRq + "\\", "FILTRO"), "");
    EXPECT_EQ(LeerValor(connectionKey("Local"), "Tipo de acceso"), "0");
    EXPECT_TRUE(dialogs->shown().isEmpty()) << "reading never reports";

    EXPECT_FALSE(EscribirValor(kRq, "FILTRO", "N"));
    EXPECT_FALSE(BorrarConexion(connectionKey("Local")));
    EXPECT_TRUE(CargarConexiones().isEmpty());
    ASSERT_EQ(dialogs->shown().size(), 3);
    for (const auto &shown : dialogs->shown()) {
        EXPECT_EQ(shown.kind, ScriptedDialogService::Kind::Information);
        EXPECT_TRUE(shown.text.startsWith("Error: No es posible leer el archivo de parámetros"))
            << shown.text.toStdString();
        // The report quotes the foreign root element.
        EXPECT_TRUE(shown.text.contains("<Otro>")) << shown.text.toStdString();
    }
    EXPECT_EQ(test::fileContent(file()), foreign);
}

// A write that fails part-way (here a file-size limit, as a full disk would) is reported and
// the previous file stays byte for byte; nothing is left beside it. Run in a child process,
// which alone gets the limit.
TEST_F(SettingsStoreTest, AWriteThatFailsPartWayKeepsThePreviousFile)
{
    // These writes make the baseline file. Its bytes and the folder's entry list are compared
    // after every failed write, so a leftover temporary file would be noticed.
    ASSERT_TRUE(saveConnection("Local", true, 0, "C:\\Corvanta datos\\", ""));
    ASSERT_TRUE(EscribirValor(kRq, "FILTRO", "S"));
    const QByteArray before = test::fileContent(file());
    const QStringList entriesBefore =
        QDir(program.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);

    const struct
    {
        const char *what;
        std::function<bool()> write;
    } cases[] = {
        {"a new value", [] { return EscribirValor(kRq, "DEPARTAMENTO", QString(200, u'x')); }},
        {"a longer value", [] { return EscribirValor(kRq, "FILTRO", QString(200, u'y')); }},
        {"a new connection",
         [] { return saveConnection("Oficina", false, 0, QString(200, u'z'), "srv"); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The child's dialog record belongs to its own process, so the last message text travels
        // back to the parent through this pipe.
        int report[2];
        ASSERT_EQ(::pipe(report), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(report[0]);
            ::signal(SIGXFSZ, SIG_IGN);
            // Just above the current size: the new document starts fine and fails past it.
            struct rlimit limit
            {};
            // Worked example: if the current file is 500 bytes, the limit is 516, so writing the
            // new document gets past its start and then fails.
            limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(before.size() + 16);
            // Exit code 3 marks a failed setup, distinct from the 0 and 1 results of the write.
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                ::_exit(3);
            // Exit 0 means the store reported the failure, and 1 means it claimed success. _exit
            // leaves without running the child's copies of destructors or the test framework's
            // exit handling.
            const bool written = c.write();
            const QByteArray shown = dialogs->lastText().toUtf8();
            (void)!::write(report[1], shown.constData(), static_cast<size_t>(shown.size()));
            ::_exit(written ? 1 : 0);
        }
        ::close(report[1]);
        QByteArray shown;
        char buffer[512];
        // The loop reads until end of file, which comes once the child has exited and closed its
        // end.
        for (ssize_t got; (got = ::read(report[0], buffer, sizeof buffer)) > 0;)
            shown.append(buffer, got);
        ::close(report[0]);
        int status = 0;
        // The child is reaped before its status is inspected. A crash or signal fails WIFEXITED.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "the failed write was reported as done";
        // Spanish, with the reason the system gave, never Qt's "Unknown error".
        EXPECT_EQ(QString::fromUtf8(shown),
                  "Error: No fue posible guardar el archivo de parámetros " + file() +
                      "; conserva su contenido anterior.\rEl archivo excede el tamaño que el "
                      "sistema permite.");
        // Both the old content and the folder listing must match the baseline.
        EXPECT_EQ(test::fileContent(file()), before);
        EXPECT_EQ(QDir(program.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                  entriesBefore);
    }
    // Without the limit the same write goes through.
    ASSERT_TRUE(EscribirValor(kRq, "DEPARTAMENTO", QString(200, u'x')));
    EXPECT_EQ(LeerValor(kRq + "\\", "FILTRO"), "S");
}

// serverPrefix is the server plus a colon only when tipo is 0; 1 or an unset tipo gives none.
// dataFolder appends a separator in the folder's own style: "/srv/datos" becomes "/srv/datos/" and
// "D:\\datos" becomes "D:\\datos\\". An empty folder stays empty.
TEST(StoredConnectionPaths, PrefixAndFolder)
{
    const struct
    {
        std::optional<int> tipo;
        QString servidor;
        QString carpeta;
        QString prefix;
        QString folder;
    } cases[] = {
        {0, "srv", "C:\\Corvanta datos\\", "srv:", "C:\\Corvanta datos\\"},
        {0, "localhost/3050", "/srv/datos/", "localhost/3050:", "/srv/datos/"},
        {1, "srv", "/srv/datos/", "", "/srv/datos/"}, // local: never a prefix
        {std::nullopt, "srv", "/srv/datos/", "", "/srv/datos/"},
        {1, "", "/srv/datos", "", "/srv/datos/"},
        {0, "srv", "D:\\datos", "srv:", "D:\\datos\\"},
        {1, "", "", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE((c.servidor + " " + c.carpeta).toStdString());
        // A fresh StoredConnection is built for each row, so no field leaks between cases.
        StoredConnection s;
        s.tipo = c.tipo;
        s.servidor = c.servidor;
        s.carpetaDatos = c.carpeta;
        EXPECT_EQ(s.serverPrefix(), c.prefix);
        EXPECT_EQ(s.dataFolder(), c.folder);
    }
}

} // namespace
