// The bodies and the approval link of a notification, from the document's values.
#include "purchasing/notificaciones/CuerpoNotificacion.h"
#include "purchasing/notificaciones/Notificacion.h"

#include <gtest/gtest.h>

using namespace rq::notificaciones;

namespace {

DatosDocumento documento()
{
    DatosDocumento d;
    d.tipo = QStringLiteral("Requisición");
    d.folio = QStringLiteral("REQ000015");
    d.prioridad = QStringLiteral("Alta");
    d.descripcion = QStringLiteral("Papelería");
    d.departamento = QStringLiteral("Compras");
    d.usuarioCreador = QStringLiteral("SOLICITANTE");
    d.estatus = QStringLiteral("N");
    d.tipoDocumento = QStringLiteral("R");
    d.lineas = {{QStringLiteral("HOJAS"), QStringLiteral("Hojas carta"), QStringLiteral("2.5"),
                 QStringLiteral("Blancas")},
                {QStringLiteral("CLAVE-DE-VEINTIDOS-XYZ"),
                 QStringLiteral("Tóner"),
                 QStringLiteral("1"),
                 {}}};
    return d;
}

TEST(CuerpoNotificacion, ThePlainBodyLineByLine)
{
    ContextoCuerpo c;
    c.nivelAut = QStringLiteral("A2");
    c.horaCreacion = QStringLiteral("01/03/2026 10:15:00");
    EXPECT_EQ(CuerpoTexto(documento(), c),
              QStringLiteral("Requisición\r\n"
                             "Folio: REQ000015\r\n"
                             "Autorización nivel 2\r\n"
                             "Fecha de Creación : 01/03/2026 10:15:00\r\n"
                             "Departamento: Compras\r\n"
                             "Prioridad: Alta\r\n"
                             "Descripción: Papelería\r\n"
                             "Usuario creador: SOLICITANTE\r\n"
                             "\r\n"
                             // A key of 5 characters is followed by 17 blanks; one of 22 by none.
                             "Artículo: HOJAS                 Hojas carta 2.5\r\n"
                             "Descripción: Blancas\r\n"
                             "Artículo: CLAVE-DE-VEINTIDOS-XYZTóner 1\r\n"
                             "\r\n"));
    EXPECT_EQ(Asunto(documento()), QStringLiteral("Requisición Folio: REQ000015"));
}

TEST(CuerpoNotificacion, TheHtmlBodyEscapesEveryValueAndOmitsTheApprovalWithoutALink)
{
    DatosDocumento d = documento();
    d.departamento = QStringLiteral("I+D <Norte>");
    d.lineas.resize(1);
    d.lineas[0].articulo = QStringLiteral("\"Hojas\" & 'sobres'");
    ContextoCuerpo c;
    c.nivelAut = QStringLiteral("A1");
    c.horaCreacion = QStringLiteral("01/03/2026 10:15:00");
    c.usuarioNotificado = QStringLiteral("<ana>");
    c.mensajeRequisicion = QStringLiteral("Entregar <u>hoy</u>");
    EXPECT_EQ(CuerpoHtml(d, c, nullptr),
              QStringLiteral("<font size=5 color=red>Requisición</font>\r\n"
                             "<table> <tr><td>Folio: REQ000015</td></tr>\r\n"
                             "<tr><td>Autorización nivel 1</td></tr>\r\n"
                             "<tr><td>Usuario: &lt;ana&gt;</td></tr>\r\n"
                             "<tr><td>Fecha de Creación : 01/03/2026 10:15:00</td></tr>\r\n"
                             "<tr><td>Departamento: I+D &lt;Norte&gt;</td></tr>\r\n"
                             "<tr><td>Prioridad: Alta</td></tr>\r\n"
                             "<tr><td>Descripción: Papelería</td></tr>\r\n"
                             "<tr><td>Usuario creador: SOLICITANTE</td></tr>\r\n"
                             "</table> <br/>\r\n"
                             "\r\n"
                             "<table>\r\n"
                             "<tr><td>Artículo:</td><td> HOJAS                 &quot;Hojas&quot; "
                             "&amp; 'sobres'</td><td>2.5</td></tr>\r\n"
                             "<tr><td>Descripción:</td><td>Blancas</td></tr>\r\n"
                             "</table>\r\n"
                             "\r\n"
                             "<table>\r\n"
                             "<tr><td>Entregar &lt;u&gt;hoy&lt;/u&gt;</td></tr>\r\n"
                             "</table>\r\n"
                             "<p>Se omite la sección de aprobación.</p> \r\n"));
}

TEST(CuerpoNotificacion, TheLinkKeepsItsFormAndNoValueBreaksOutOfIt)
{
    DatosDocumento d = documento();
    d.folio = QStringLiteral("R\"1 &x=<");
    Aprobacion a;
    a.direccion = QStringLiteral("http://srv/\"><script>/");
    a.usuario = QStringLiteral("solicitante");
    a.usuarioAprob = QStringLiteral("ana");
    a.carpetaDatos = QStringLiteral("srv:/datos/");
    a.archivoEmpresa = QStringLiteral("demo.fdb");
    a.contrasenia = QStringLiteral("clave");
    a.clave = QStringLiteral("ABCDEFGH1234");
    const QString enlace = EnlaceAprobacion(d, QStringLiteral("NIVEL_AUT1"), a);
    EXPECT_TRUE(enlace.startsWith(
        QStringLiteral("<a href=\"http://srv/&quot;&gt;&lt;script&gt;/QrlNotificaciones/"
                       "getvar.php?Decision=Aprobado&folio=R%221%20%26x%3D%3C&TipoDocto=R"
                       "&NivelAut=NIVEL_AUT1&usuario=")))
        << enlace.toStdString();
    EXPECT_TRUE(enlace.endsWith(QStringLiteral("\" >Autorizar </a>")));
    // One attribute: the only double quotes are those that open and close it.
    EXPECT_EQ(enlace.count(u'"'), 2);
    EXPECT_EQ(enlace.count(u'<'), 2);
}

TEST(CuerpoNotificacion, EncipheredParametersReadBackWithThePassphraseOnly)
{
    const QString clave = QStringLiteral("ABCDEFGH1234");
    for (const QString &valor :
         {QString(), QStringLiteral("SOLICITANTE"), QStringLiteral("c:\\datos\\Corvanta\\"),
          QStringLiteral("contraseña con ñ y 16+ caracteres???>>>")}) {
        SCOPED_TRACE(valor.toStdString());
        const QString p = ParametroCifrado(valor, clave);
        EXPECT_FALSE(p.contains(u'+'));
        EXPECT_FALSE(p.contains(u'\r'));
        EXPECT_FALSE(p.contains(u'\n'));
        EXPECT_FALSE(p.contains(QChar(0)));
        EXPECT_EQ(DescifrarParametro(p, clave), std::optional<QString>(valor));
    }
}

TEST(CuerpoNotificacion, LevelTable)
{
    struct Caso
    {
        const char *nivel;
        const char *tipo;
        const char *linea;
        const char *clave;
        const char *columna;
    };
    const Caso casos[] = {
        {"A1", "R", "Autorización nivel 1", "115", "NIVEL_AUT1"},
        {"A2", "R", "Autorización nivel 2", "116", "NIVEL_AUT2"},
        {"AC1", "C", "Autorización nivel 1", "230", "NIVEL_AUT_COT"},
        {"AC2", "C", "Autorización nivel 2", "234", "NIVEL_AUT_COT2"},
        {"A1", "C", "Autorización nivel 1", "0", ""},
        {"AC2", "R", "Autorización nivel 2", "0", ""},
        {"A3", "R", "", "0", ""},
        {"", "C", "", "0", ""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.nivel) + " " + c.tipo);
        const NivelNotificado n =
            nivelNotificado(QString::fromLatin1(c.nivel), QString::fromLatin1(c.tipo));
        EXPECT_EQ(n.linea, QString::fromUtf8(c.linea));
        EXPECT_EQ(n.clave, QString::fromLatin1(c.clave));
        EXPECT_EQ(n.columna, QString::fromLatin1(c.columna));
    }
}

TEST(CuerpoNotificacion, PlaceholdersOfTheRequisitionMessage)
{
    const std::vector<std::pair<QString, QString>> campos = {
        {QStringLiteral("Lugar"), QStringLiteral("Almacén")},
        {QStringLiteral("Obra"), QStringLiteral("[Obra] norte")}};
    // The exact form must occur; then every letter case is replaced.
    EXPECT_EQ(ReemplazarCampos(QStringLiteral("[LUGAR] y [Lugar]"), campos),
              QStringLiteral("Almacén y Almacén"));
    EXPECT_EQ(ReemplazarCampos(QStringLiteral("[lugar] solo"), campos),
              QStringLiteral("[lugar] solo"));
    // A field without a value row stays; a value holding its own placeholder ends.
    EXPECT_EQ(ReemplazarCampos(QStringLiteral("[Otro] [Obra]"), campos),
              QStringLiteral("[Otro] [Obra] norte"));
}

TEST(CuerpoNotificacion, PdfNamesFromFoliosAreSafeFileNames)
{
    EXPECT_EQ(Notificacion::NombrePdf(QStringLiteral("R"), QStringLiteral("REQ000015")),
              QStringLiteral("Requisicion_REQ000015.pdf"));
    EXPECT_EQ(Notificacion::NombrePdf(QStringLiteral("C"), QStringLiteral("CO-00001_")),
              QStringLiteral("Cotizacion_CO-00001_.pdf"));
    EXPECT_EQ(Notificacion::NombrePdf(QStringLiteral("R"), QStringLiteral("../..\\A:B*?ñ")),
              QStringLiteral("Requisicion_______A_B___.pdf"));
}

} // namespace
