// The files linked to a request for quotation: the attachments folder, the copy into it, the
// rows stored with the request, and what may be opened.
#include "common/errores/MensajeError.h"
#include "purchasing/cotizaciones/Cotizacion.h"
#include "purchasing/notificaciones/ArchivosCotizacion.h"
#include "tests/purchasing/notificaciones/NotificacionFixture.h"
#include "tests/support/CambioInterpuesto.h"
#include "tests/support/UsuarioRol.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>

using namespace rq;
using namespace rq::notificaciones;

namespace {

// A new request with its linked files, as the request window starts one.
struct SolicitudNueva
{
    explicit SolicitudNueva(Modulo &modulo)
        : c(modulo)
        , archivos(c.trTrans())
    {
        c.setArchivos(&archivos);
        c.FormShow();
    }
    cotizaciones::Cotizacion c;
    ArchivosCotizacion archivos;
};

class ArchivosCotizacionTest : public test::NotificacionTest
{
protected:
    void SetUp() override
    {
        NotificacionTest::SetUp();
        repositorio = carpetaArchivos.path() + QStringLiteral("/repositorio");
        QDir().mkpath(repositorio);
        preferencia(QStringLiteral("RUTA_ARCHIVOS"), repositorio);
    }

    static QByteArray contenido(const QString &ruta)
    {
        QFile f(ruta);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }

    QString repositorio;
};

TEST_F(ArchivosCotizacionTest, AnEmptyOrRelativeFolderIsRefusedNeverTakenAsTheRoot)
{
    Transaction tr(modulo.IBDatabase1);
    ArchivosCotizacion a(tr);
    a.Abrir(0, true);
    const QString sinCarpeta = QStringLiteral("No se ha indicado la carpeta del repositorio de "
                                              "archivos. Indíquela en preferencias del modulo. ");
    struct Caso
    {
        QString valor;
        QString mensaje;
    };
    const Caso casos[] = {
        {QString(), sinCarpeta},
        {QStringLiteral("   "), sinCarpeta},
        {QStringLiteral("archivos"), sinCarpeta},
        {QStringLiteral("/no/existe/aqui"),
         QStringLiteral("La carpeta del repositorio no existe. Verifíquela en preferencias del "
                        "modulo. ")},
    };
    const QString origen = archivo(QStringLiteral("a.txt"), "a");
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.valor.toStdString());
        preferencia(QStringLiteral("RUTA_ARCHIVOS"), c.valor);
        EXPECT_EQ(a.CarpetaRepositorio().mensaje, c.mensaje);
        const ArchivosCotizacion::Respuesta r = a.ElegirArchivo(-1, origen);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.mensaje, c.mensaje);
    }
    // No setting at all reads "N", which is no folder either.
    exec("DELETE FROM QZRQ_PREFER_MOD WHERE NOMBRE = 'RUTA_ARCHIVOS'");
    EXPECT_EQ(a.CarpetaRepositorio().mensaje, sinCarpeta);
    EXPECT_EQ(a.filas(), 0);
}

TEST_F(ArchivosCotizacionTest, AFileOfTheSameNameNeverReplacesAnother)
{
    Transaction tr(modulo.IBDatabase1);
    ArchivosCotizacion a(tr);
    a.Abrir(0, true);
    // Another request's file already in the folder.
    archivo(QStringLiteral("oferta.pdf"), "de la otra solicitud", QStringLiteral("repositorio"));

    EXPECT_TRUE(a.ElegirArchivo(-1, archivo(QStringLiteral("oferta.pdf"), "nueva")).ok);
    a.ponerValor(0, QStringLiteral("NOMBRE"), QStringLiteral("Oferta"));
    EXPECT_TRUE(a.ElegirArchivo(-1, archivo(QStringLiteral("oferta.pdf"), "otra", "b")).ok);
    ASSERT_EQ(a.filas(), 2);
    EXPECT_EQ(a.valor(0, QStringLiteral("RUTA_ARCHIVO")).asString(),
              repositorio + QStringLiteral("/oferta (1).pdf"));
    EXPECT_EQ(a.valor(1, QStringLiteral("RUTA_ARCHIVO")).asString(),
              repositorio + QStringLiteral("/oferta (2).pdf"));
    EXPECT_EQ(contenido(repositorio + QStringLiteral("/oferta.pdf")), "de la otra solicitud");
    EXPECT_EQ(contenido(repositorio + QStringLiteral("/oferta (1).pdf")), "nueva");
    EXPECT_EQ(contenido(repositorio + QStringLiteral("/oferta (2).pdf")), "otra");
    a.ponerValor(1, QStringLiteral("NOMBRE"), QStringLiteral("Otra oferta"));
    // A file already in the folder is taken where it is.
    EXPECT_TRUE(a.ElegirArchivo(0, repositorio + QStringLiteral("/oferta.pdf")).ok);
    EXPECT_EQ(a.valor(0, QStringLiteral("RUTA_ARCHIVO")).asString(),
              repositorio + QStringLiteral("/oferta.pdf"));
    EXPECT_EQ(QDir(repositorio).entryList(QDir::Files).size(), 3);
    // A file that cannot be read is not copied and the row keeps its path.
    const ArchivosCotizacion::Respuesta r =
        a.ElegirArchivo(0, carpetaArchivos.path() + QStringLiteral("/no-existe.pdf"));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error);
    EXPECT_EQ(r.mensaje, QStringLiteral("Ocurrió un error al copiar el archivo. Verifique si no "
                                        "está en uso. "));
    EXPECT_EQ(a.valor(0, QStringLiteral("RUTA_ARCHIVO")).asString(),
              repositorio + QStringLiteral("/oferta.pdf"));
}

// The folder is compared exactly: a folder whose name differs from the repository's only in
// case is another folder, so its file is copied in and never stands for a file of the same
// name already in the repository.
TEST_F(ArchivosCotizacionTest, AFolderDifferingOnlyInCaseIsAnotherFolder)
{
    Transaction tr(modulo.IBDatabase1);
    ArchivosCotizacion a(tr);
    a.Abrir(0, true);
    archivo(QStringLiteral("oferta.pdf"), "de la otra solicitud", QStringLiteral("repositorio"));
    const QString elegido =
        archivo(QStringLiteral("oferta.pdf"), "la elegida", QStringLiteral("Repositorio"));
    ASSERT_TRUE(a.ElegirArchivo(-1, elegido).ok);
    EXPECT_EQ(a.valor(0, QStringLiteral("RUTA_ARCHIVO")).asString(),
              repositorio + QStringLiteral("/oferta (1).pdf"));
    EXPECT_EQ(contenido(repositorio + QStringLiteral("/oferta (1).pdf")), "la elegida");
    EXPECT_EQ(contenido(repositorio + QStringLiteral("/oferta.pdf")), "de la otra solicitud");
}

// What a request copies into the folder stays only with a stored row that names it: a request
// left unsaved takes its copies away, a saved one keeps them, and a copy whose row chose
// another file before the save goes. A file that was already in the folder is never removed.
TEST_F(ArchivosCotizacionTest, CopiesNoStoredRowNamesAreRemoved)
{
    const auto enCarpeta = [this] {
        QStringList f = QDir(repositorio).entryList(QDir::Files);
        f.sort();
        return f;
    };
    QFile previo(repositorio + QStringLiteral("/previo.txt"));
    ASSERT_TRUE(previo.open(QIODevice::WriteOnly));
    previo.close();
    {
        SolicitudNueva nueva(modulo);
        cotizaciones::Cotizacion &c = nueva.c;
        ArchivosCotizacion &archivos = nueva.archivos;
        ASSERT_TRUE(lineaNueva(c, QStringLiteral("Hojas")));
        ASSERT_TRUE(archivos.ElegirArchivo(-1, archivo(QStringLiteral("plano.dwg"), "p")).ok);
        ASSERT_TRUE(archivos.ponerValor(0, QStringLiteral("NOMBRE"), QStringLiteral("Plano")));
        ASSERT_TRUE(archivos.ElegirArchivo(-1, repositorio + QStringLiteral("/previo.txt")).ok);
        ASSERT_TRUE(archivos.ponerValor(1, QStringLiteral("NOMBRE"), QStringLiteral("Previo")));
        EXPECT_EQ(enCarpeta(), (QStringList{"plano.dwg", "previo.txt"}));
        c.Salir();
        EXPECT_EQ(enCarpeta(), QStringList{"previo.txt"});
        c.FormClose();
    }
    SolicitudNueva nueva(modulo);
    cotizaciones::Cotizacion &c = nueva.c;
    ArchivosCotizacion &archivos = nueva.archivos;
    ASSERT_TRUE(lineaNueva(c, QStringLiteral("Hojas")));
    ASSERT_TRUE(archivos.ElegirArchivo(-1, archivo(QStringLiteral("borrador.doc"), "b")).ok);
    ASSERT_TRUE(archivos.ponerValor(0, QStringLiteral("NOMBRE"), QStringLiteral("Oferta")));
    // The row takes another file before the save.
    ASSERT_TRUE(archivos.ElegirArchivo(0, archivo(QStringLiteral("oferta.doc"), "o")).ok);
    const cotizaciones::ResultadoReglaCotizacion r = c.GuardarCotizacion();
    ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
    EXPECT_EQ(enCarpeta(), (QStringList{"oferta.doc", "previo.txt"}));
    c.FormClose();
    EXPECT_EQ(enCarpeta(), (QStringList{"oferta.doc", "previo.txt"}));
}

// Rows read again while the window's transaction still holds a row it posted (a request a
// conversion has just made is read again without a rollback): that row's file stays, as the
// grid shows the row again, and goes only when the request is left unsaved.
TEST_F(ArchivosCotizacionTest, ARowTheWindowStillHoldsKeepsItsCopy)
{
    const QString copia = repositorio + QStringLiteral("/plano.dwg");
    SolicitudNueva nueva(modulo);
    cotizaciones::Cotizacion &c = nueva.c;
    ArchivosCotizacion &archivos = nueva.archivos;
    ASSERT_TRUE(lineaNueva(c, QStringLiteral("Hojas")));
    ASSERT_TRUE(archivos.ElegirArchivo(-1, archivo(QStringLiteral("plano.dwg"), "p")).ok);
    ASSERT_TRUE(archivos.ponerValor(0, QStringLiteral("NOMBRE"), QStringLiteral("Plano")));
    ASSERT_TRUE(archivos.post());
    archivos.Abrir(c.DoctoRqId, true);
    ASSERT_EQ(archivos.filas(), 1);
    EXPECT_EQ(archivos.valor(0, QStringLiteral("RUTA_ARCHIVO")).asString(), copia);
    EXPECT_TRUE(QFile::exists(copia));
    c.Salir();
    EXPECT_FALSE(QFile::exists(copia));
    c.FormClose();
}

TEST_F(ArchivosCotizacionTest, TheFilesAreStoredWithTheRequestsSave)
{
    SolicitudNueva nueva(modulo);
    cotizaciones::Cotizacion &c = nueva.c;
    ArchivosCotizacion &archivos = nueva.archivos;
    ASSERT_TRUE(lineaNueva(c, QStringLiteral("Hojas")));
    ASSERT_TRUE(archivos.editable());
    ASSERT_TRUE(archivos.ElegirArchivo(-1, archivo(QStringLiteral("plano.dwg"), "plano")).ok);
    // A file without a name is refused when the request is saved, and nothing is stored.
    dialogos->clear();
    EXPECT_FALSE(c.GuardarCotizacion().ok);
    EXPECT_EQ(dialogos->lastText(), QStringLiteral("Indique el nombre del documento a ligar."));
    EXPECT_EQ(leer("SELECT COUNT(*) FROM QZRQ_DOCTOS_RQ_ARCHIVOS").asInt(), 0);

    ASSERT_TRUE(archivos.ponerValor(0, QStringLiteral("NOMBRE"), QStringLiteral("Plano")));
    const cotizaciones::ResultadoReglaCotizacion r = c.GuardarCotizacion();
    ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
    EXPECT_EQ(leer("SELECT NOMBRE || '|' || RUTA_ARCHIVO || '|' || "
                   "TRIM(CASE WHEN FECHA = CURRENT_DATE THEN 'hoy' ELSE 'otro' END) "
                   "FROM QZRQ_DOCTOS_RQ_ARCHIVOS WHERE DOCTO_RQ_ID = :ID",
                   c.DoctoRqId)
                  .asString(),
              QStringLiteral("Plano|") + repositorio + QStringLiteral("/plano.dwg|hoy"));

    // Loaded again the request shows its file read-only; a row without a path is refused.
    c.CargarCotizacion();
    ASSERT_EQ(archivos.filas(), 1);
    EXPECT_FALSE(archivos.editable());
    permiso(QStringLiteral("126"));
    ASSERT_TRUE(c.Actualizar().ok);
    EXPECT_TRUE(archivos.editable());
    const int fila = archivos.insertar();
    ASSERT_TRUE(archivos.ponerValor(fila, QStringLiteral("NOMBRE"), QStringLiteral("Sin ruta")));
    EXPECT_FALSE(archivos.post());
    EXPECT_EQ(dialogos->lastText(), QStringLiteral("Indique la ruta del archivo."));
    archivos.cancelar();
    // "Salir" drops what was not saved.
    c.Salir();
    EXPECT_EQ(archivos.filas(), 0);
    EXPECT_EQ(leer("SELECT COUNT(*) FROM QZRQ_DOCTOS_RQ_ARCHIVOS").asInt(), 1);
}

// Two buyers change the files linked to one request, each at a workstation of their own. A row
// the grid posted or deleted was written over what the other had committed since the grid read
// it (a row deleted there was even "saved" here). Each write now re-reads its row under a
// no-wait lock and refuses a row changed or removed meanwhile with the stale-copy message; a
// change committed between that re-read and the write meets the lock. Rows this window wrote
// are its own to change again.
TEST_F(ArchivosCotizacionTest, UnArchivoCambiadoEnOtraEstacionNoSePisa)
{
    const ConnectParams comprador = test::comoUsuarioDelRol(
        companyDatabase(), adminParams(companyPath()), QStringLiteral("COMPRADOR"));
    Database estacion;
    estacion.attach(comprador);
    Database otraEstacion;
    otraEstacion.attach(comprador);
    constexpr int kSolicitud = 700;
    const QString ruta = repositorio + QStringLiteral("/plano.dwg");
    const auto guardado = [&] {
        return leer("SELECT COALESCE(MAX(NOMBRE || '|' || RUTA_ARCHIVO), '') FROM "
                    "QZRQ_DOCTOS_RQ_ARCHIVOS WHERE DOCTO_RQ_ID = :ID",
                    kSolicitud)
            .asString();
    };
    const auto renombrar = [](ArchivosCotizacion &a) {
        return a.ponerValor(0, QStringLiteral("NOMBRE"), QStringLiteral("Plano de aquí")) &&
               a.post();
    };
    const auto borrar = [](ArchivosCotizacion &a) { return a.borrar(0); };
    struct Caso
    {
        const char *que;
        const char *otra; // committed at the other workstation after the grid read the row
        std::function<bool(ArchivosCotizacion &)> aqui;
    };
    const Caso casos[] = {
        {"renamed there and here",
         "UPDATE QZRQ_DOCTOS_RQ_ARCHIVOS SET NOMBRE = 'Plano de allá' WHERE ARCHIVO_ID = 801",
         renombrar},
        {"another file chosen there, renamed here",
         "UPDATE QZRQ_DOCTOS_RQ_ARCHIVOS SET RUTA_ARCHIVO = RUTA_ARCHIVO || '.v2' "
         "WHERE ARCHIVO_ID = 801",
         renombrar},
        {"renamed there, deleted here",
         "UPDATE QZRQ_DOCTOS_RQ_ARCHIVOS SET NOMBRE = 'Plano de allá' WHERE ARCHIVO_ID = 801",
         borrar},
        {"deleted there, renamed here",
         "DELETE FROM QZRQ_DOCTOS_RQ_ARCHIVOS WHERE ARCHIVO_ID = 801", renombrar},
    };
    const auto reponer = [&] {
        exec("DELETE FROM QZRQ_DOCTOS_RQ_ARCHIVOS");
        exec(QStringLiteral("INSERT INTO QZRQ_DOCTOS_RQ_ARCHIVOS (ARCHIVO_ID, NOMBRE, FECHA, "
                            "DOCTO_RQ_ID, RUTA_ARCHIVO) VALUES (801, 'Plano', CURRENT_DATE, %1, "
                            "'%2')")
                 .arg(kSolicitud)
                 .arg(ruta));
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.que);
        reponer();
        Transaction tr(estacion);
        ArchivosCotizacion a(tr);
        a.Abrir(kSolicitud, true);
        ASSERT_EQ(a.filas(), 1);
        test::execCommitted(otraEstacion, QString::fromLatin1(c.otra));
        const QString antes = guardado();
        dialogos->clear();
        EXPECT_FALSE(c.aqui(a));
        EXPECT_EQ(dialogos->lastText(), kMensajeModificado);
        a.cancelar();
        tr.commit(); // the request saved: what this window wrote is stored
        EXPECT_EQ(guardado(), antes);
    }

    const struct
    {
        const char *que;
        std::function<bool(ArchivosCotizacion &)> aqui;
    } interpuestos[] = {{"renamed here", renombrar}, {"deleted here", borrar}};
    for (const auto &c : interpuestos) {
        SCOPED_TRACE(c.que);
        reponer();
        Transaction tr(estacion);
        ArchivosCotizacion a(tr);
        a.Abrir(kSolicitud, true);
        {
            test::CambioInterpuesto cambio(
                companyDatabase(),
                test::CambioInterpuesto::Fila{"QZRQ_DOCTOS_RQ_ARCHIVOS", {{"ARCHIVO_ID", "801"}}},
                QStringLiteral("NOMBRE = 'Plano ajeno'"));
            dialogos->clear();
            EXPECT_FALSE(c.aqui(a));
            EXPECT_EQ(dialogos->lastText(), kMensajeBloqueo);
            EXPECT_TRUE(cambio.encontroElBloqueo()) << cambio.resultado().toStdString();
            EXPECT_FALSE(cambio.seQuedo());
        }
        a.cancelar();
        tr.commit();
        EXPECT_EQ(guardado(), QStringLiteral("Plano|") + ruta);
    }

    // Read as it is, the row is renamed, and renamed again over this window's own write.
    reponer();
    Transaction tr(estacion);
    ArchivosCotizacion a(tr);
    a.Abrir(kSolicitud, true);
    ASSERT_TRUE(renombrar(a)) << dialogos->lastText().toStdString();
    ASSERT_TRUE(a.ponerValor(0, QStringLiteral("NOMBRE"), QStringLiteral("Plano final")));
    EXPECT_TRUE(a.post()) << dialogos->lastText().toStdString();
    tr.commit();
    EXPECT_EQ(guardado(), QStringLiteral("Plano final|") + ruta);
}

TEST_F(ArchivosCotizacionTest, OnlyAFileInsideTheFolderThatIsNoProgramIsOpened)
{
    Transaction tr(modulo.IBDatabase1);
    ArchivosCotizacion a(tr);
    a.Abrir(0, true);
    const int f = a.insertar();
    const auto fila = [&a, f](const QString &ruta) {
        a.ponerValor(f, QStringLiteral("RUTA_ARCHIVO"), ruta);
        return f;
    };
    QFile bueno(repositorio + QStringLiteral("/oferta.pdf"));
    bueno.open(QIODevice::WriteOnly);
    bueno.write("%PDF-1.4");
    bueno.close();
    QFile programa(repositorio + QStringLiteral("/instalar"));
    programa.open(QIODevice::WriteOnly);
    programa.write("#!/bin/sh\necho hola\n");
    programa.close();
    programa.setPermissions(programa.permissions() | QFileDevice::ExeOwner);
    QFile guion(repositorio + QStringLiteral("/abrir.desktop"));
    guion.open(QIODevice::WriteOnly);
    guion.write("[Desktop Entry]\nExec=sh -c 'echo hola'\n");
    guion.close();
    QFile bat(repositorio + QStringLiteral("/correr.BAT"));
    bat.open(QIODevice::WriteOnly);
    bat.write("echo hola");
    bat.close();
    const QString fuera = archivo(QStringLiteral("fuera.pdf"), "%PDF-1.4");
    QFile::link(fuera, repositorio + QStringLiteral("/enlace.pdf"));

    const QString noExiste =
        QStringLiteral("El archivo indicado no existe o es una ruta inválida.");
    const QString fueraDe = QStringLiteral("El archivo indicado no está en el repositorio de "
                                           "archivos; no es posible abrirlo.");
    const QString ejecutable = QStringLiteral("El archivo indicado es un programa o una secuencia "
                                              "de comandos; por seguridad no se abre.");
    struct Caso
    {
        QString ruta;
        QString mensaje; // empty: opened
    };
    const Caso casos[] = {
        {repositorio + QStringLiteral("/oferta.pdf"), {}},
        {repositorio + QStringLiteral("/../repositorio/oferta.pdf"), {}},
        {repositorio + QStringLiteral("/falta.pdf"), noExiste},
        {repositorio, noExiste},
        {QString(), noExiste},
        {fuera, fueraDe},
        {repositorio + QStringLiteral("/../archivos/fuera.pdf"), fueraDe},
        {repositorio + QStringLiteral("/enlace.pdf"), fueraDe},
        {repositorio + QStringLiteral("/instalar"), ejecutable},
        {repositorio + QStringLiteral("/abrir.desktop"), ejecutable},
        {repositorio + QStringLiteral("/correr.BAT"), ejecutable},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.ruta.toStdString());
        QString ruta;
        const ArchivosCotizacion::Respuesta r = a.AbrirArchivo(fila(c.ruta), &ruta);
        EXPECT_EQ(r.mensaje, c.mensaje);
        EXPECT_EQ(r.ok, c.mensaje.isEmpty());
        EXPECT_EQ(ruta.isEmpty(), !r.ok);
        if (r.ok)
            EXPECT_EQ(ruta,
                      QFileInfo(repositorio + QStringLiteral("/oferta.pdf")).canonicalFilePath());
    }
    a.cancelar();
}

// What a file is decides, never its mode bits: a document copied with the execute bit (as from
// a shared folder or a memory stick) opens, a script without it does not; and the copy in the
// folder carries no execute bit.
TEST_F(ArchivosCotizacionTest, WhatAFileHoldsDecidesNotItsModeBits)
{
    Transaction tr(modulo.IBDatabase1);
    ArchivosCotizacion a(tr);
    a.Abrir(0, true);
    constexpr QFileDevice::Permissions k0644 = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                               QFileDevice::ReadGroup | QFileDevice::ReadOther;
    constexpr QFileDevice::Permissions k0755 = k0644 | QFileDevice::ExeOwner |
                                               QFileDevice::ExeGroup | QFileDevice::ExeOther;
    QFile programa(QStringLiteral("/bin/true"));
    ASSERT_TRUE(programa.open(QIODevice::ReadOnly));
    const QString ejecutable = QStringLiteral("El archivo indicado es un programa o una secuencia "
                                              "de comandos; por seguridad no se abre.");
    struct Caso
    {
        const char *nombre;
        QByteArray contenido;
        QFileDevice::Permissions modo;
        bool abre;
    };
    const Caso casos[] = {
        {"oferta.pdf", "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n", k0755, true},
        {"notas.txt", "Precios vigentes\n", k0755, true},
        {"limpiar", "#!/bin/sh\nrm -rf ~\n", k0644, false},
        {"factura.pdf", "#!/bin/sh\necho hola\n", k0644, false},
        {"reporte.py", "import os\nos.system('ls')\n", k0644, false},
        {"programa.pdf", programa.readAll(), k0644, false},
    };
    const int fila = a.insertar();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString ruta = repositorio + u'/' + QString::fromLatin1(c.nombre);
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.contenido);
        f.close();
        ASSERT_TRUE(f.setPermissions(c.modo));
        ASSERT_TRUE(a.ponerValor(fila, QStringLiteral("RUTA_ARCHIVO"), ruta));
        QString abierta;
        const ArchivosCotizacion::Respuesta r = a.AbrirArchivo(fila, &abierta);
        EXPECT_EQ(r.ok, c.abre);
        EXPECT_EQ(r.mensaje, c.abre ? QString() : ejecutable);
        EXPECT_EQ(abierta, c.abre ? QFileInfo(ruta).canonicalFilePath() : QString());
    }
    a.cancelar();

    // Chosen with the execute bit, copied without it.
    const QString origen = archivo(QStringLiteral("cotizacion.pdf"), "%PDF-1.4\n");
    ASSERT_TRUE(QFile::setPermissions(origen, k0755));
    ASSERT_TRUE(a.ElegirArchivo(-1, origen).ok);
    const QString copia = repositorio + QStringLiteral("/cotizacion.pdf");
    EXPECT_EQ(QFile::permissions(copia) &
                  (QFileDevice::ExeOwner | QFileDevice::ExeUser | QFileDevice::ExeGroup |
                   QFileDevice::ExeOther),
              QFileDevice::Permissions());
    EXPECT_EQ(contenido(copia), "%PDF-1.4\n");
    a.cancelar();
}

} // namespace
