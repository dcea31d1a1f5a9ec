#include "common/permisos/ClavesPermiso.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

// A key written as a literal compiles whatever it says: "133" for "143" opens the wrong door
// and nothing complains. The sources test every key through its name in
// common/permisos/ClavesPermiso.h, which alone declares the keys; this test reads the sources
// to hold them to it.
namespace {

struct Literal
{
    QString texto; // without its quotes
    int linea = 0;
};

// The code with its comments blanked (line breaks kept, so positions keep their line) and its
// string literals as written.
struct Codigo
{
    QString texto;
    QList<Literal> literales;
};

Codigo leerCodigo(const QString &fuente)
{
    Codigo c;
    c.texto.reserve(fuente.size());
    int linea = 1;
    const qsizetype n = fuente.size();
    for (qsizetype i = 0; i < n;) {
        const QChar ch = fuente[i];
        const QChar sig = i + 1 < n ? fuente[i + 1] : QChar();
        if (ch == u'/' && sig == u'/') {
            while (i < n && fuente[i] != u'\n')
                c.texto += u' ', ++i;
        } else if (ch == u'/' && sig == u'*') {
            while (i < n && !(fuente[i] == u'*' && i + 1 < n && fuente[i + 1] == u'/')) {
                if (fuente[i] == u'\n')
                    ++linea;
                c.texto += fuente[i] == u'\n' ? u'\n' : u' ';
                ++i;
            }
            c.texto += QStringLiteral("  ");
            i += 2;
        } else if (ch == u'"' || (ch == u'\'' && !(i > 0 && fuente[i - 1].isDigit()))) {
            // A string or a character literal; a quote after a digit separates digits.
            const qsizetype inicio = i++;
            QString contenido;
            while (i < n && fuente[i] != ch && fuente[i] != u'\n') {
                if (fuente[i] == u'\\' && i + 1 < n)
                    contenido += fuente[i++];
                contenido += fuente[i++];
            }
            ++i;
            c.texto += fuente.mid(inicio, i - inicio);
            if (ch == u'"')
                c.literales.append({contenido, linea});
        } else {
            if (ch == u'\n')
                ++linea;
            c.texto += ch;
            ++i;
        }
    }
    return c;
}

int lineaDe(const QString &texto, qsizetype posicion)
{
    return int(texto.left(posicion).count(u'\n')) + 1;
}

// The text between the parenthesis at `abre` and the one that closes it.
QString argumentos(const QString &texto, qsizetype abre)
{
    int nivel = 0;
    for (qsizetype i = abre; i < texto.size(); ++i) {
        if (texto[i] == u'(')
            ++nivel;
        else if (texto[i] == u')' && --nivel == 0)
            return texto.mid(abre + 1, i - abre - 1);
    }
    return texto.mid(abre + 1);
}

// Every place of `fuente` that writes a permission key as a literal, as "line: what".
// A literal equal to a key anywhere: a second declaration of a key, or a key passed along in
// any shape. "0" is too common a literal for that, so it (and any other digits) is looked for
// where a key goes: in the arguments of a permission test (TienePermiso, permiso, permitido,
// tiene), assigned to or compared with a `clave...`, and as a registered command's key.
QStringList clavesLiterales(const QString &fuente)
{
    static const QRegularExpression soloDigitos(QStringLiteral("^[0-9]+$"));
    static const QRegularExpression llamada(
        QStringLiteral("\\b(?:\\w*[Pp]ermiso\\w*|permitido|tiene)\\s*\\("));
    static const QRegularExpression literalDigitos(QStringLiteral("\"[0-9]+\""));
    static const QRegularExpression asignada(
        QStringLiteral("\\bclave\\w*\\s*(?:=|==|!=)\\s*[^;,]*?\"[0-9]+\""));
    static const QRegularExpression registrada(
        QStringLiteral("\\{\\s*IdComando::\\w+\\s*,\\s*[^,]*?\"[0-9]+\""));

    const Codigo codigo = leerCodigo(fuente);
    QStringList hallazgos;
    for (const Literal &l : codigo.literales) {
        if (l.texto != QLatin1String(rq::permisos::kAdministrador) &&
            soloDigitos.match(l.texto).hasMatch() && rq::permisos::esClaveConocida(l.texto))
            hallazgos << QStringLiteral("%1: \"%2\"").arg(l.linea).arg(l.texto);
    }
    for (auto it = llamada.globalMatch(codigo.texto); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString args = argumentos(codigo.texto, m.capturedEnd() - 1);
        if (literalDigitos.match(args).hasMatch())
            hallazgos << QStringLiteral("%1: %2%3)")
                             .arg(lineaDe(codigo.texto, m.capturedStart()))
                             .arg(m.captured(), args.simplified());
    }
    for (const QRegularExpression *patron : {&asignada, &registrada}) {
        for (auto it = patron->globalMatch(codigo.texto); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            hallazgos << QStringLiteral("%1: %2")
                             .arg(lineaDe(codigo.texto, m.capturedStart()))
                             .arg(m.captured().simplified());
        }
    }
    return hallazgos;
}

} // namespace

TEST(ClavesPermisoFuentes, FindsEveryShapeOfALiteralKey)
{
    struct Caso
    {
        const char *fuente;
        int hallazgos;
    };
    const Caso casos[] = {
        {"if (m_modulo.TienePermiso(QStringLiteral(\"133\")) < 1) {", 2},
        {"if (!permiso(\"117\"))", 2},
        {"m_modulo.TienePermiso(QLatin1String(requisicion ? \"556\" : \"557\"))", 3},
        {"if (!permitido(QStringLiteral(\"531\"), QStringLiteral(\"Necesita tener permisos\")))",
         2},
        {"return m_documento.TienePermiso(\n    QStringLiteral(\"342\"));", 2},
        {"    .claveAbrir = QStringLiteral(\"141\"),", 2},
        {"inline const QString kModificarCentro = QStringLiteral(\"183\");", 1},
        {"{IdComando::SeguimientoRequisiciones, QStringLiteral(\"151\"),", 2},
        {"QStringLiteral(\"302\"),", 1},
        {"n = {kNivel1, QStringLiteral(\"115\"), QStringLiteral(\"NIVEL_AUT1\")};", 1},
        // The administrator key where a key goes.
        {"EXPECT_GT(modulo.TienePermiso(QStringLiteral(\"0\")), 0);", 1},
        {"QString clave = QStringLiteral(\"0\");", 1},
        {"if (clave == QLatin1String(\"0\") || !conectado)", 1},
        // By name, or digits that are no key where no key goes.
        {"m_modulo.TienePermiso(QString::fromLatin1(permisos::kModificarRequisitante))", 0},
        {"if (!permiso(permisos::kCerrarRequisicion))", 0},
        {"clave(\"MOV_INV_CONCEPTO_ID\", QStringLiteral(\"0\")),", 0},
        {"correo.ssl = QStringLiteral(\"0\");", 0},
        {"if (text.startsWith(\"354\"))", 0},
        {"BuscarProveedorEn(edit, porClave, QStringLiteral(\"2\"), &m_buscando)", 0},
        {"// Key \"550\" lists everyone's documents; TienePermiso(\"550\") in a comment", 0},
        {"/* clave = \"0\" */ constexpr int k = 100'000; const char c = '\"';", 0},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.fuente);
        EXPECT_EQ(clavesLiterales(QString::fromUtf8(c.fuente)).size(), c.hallazgos)
            << clavesLiterales(QString::fromUtf8(c.fuente)).join(u'\n').toStdString();
    }
}

TEST(ClavesPermisoFuentes, SourcesTestEveryKeyThroughItsName)
{
    const QString raiz = QStringLiteral(RQ_SOURCE_DIR "/src");
    ASSERT_TRUE(QDir(raiz).exists());
    QStringList hallazgos;
    int leidos = 0;
    QDirIterator it(raiz, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString ruta = it.next();
        const QString relativa = QDir(raiz).relativeFilePath(ruta);
        // The one place that declares them.
        if (relativa.startsWith(QLatin1String("common/permisos/")))
            continue;
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << relativa.toStdString();
        ++leidos;
        for (const QString &h : clavesLiterales(QString::fromUtf8(f.readAll())))
            hallazgos << relativa + u':' + h;
    }
    EXPECT_GT(leidos, 100);
    EXPECT_TRUE(hallazgos.isEmpty()) << hallazgos.join(u'\n').toStdString();
}
