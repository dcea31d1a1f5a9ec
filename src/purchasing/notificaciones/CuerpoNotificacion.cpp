/*
 * Builds the notification mail for a requisition or a request for quotation. `LeerDatosDocumento`
 * reads the document header and its lines once, and `Asunto`, `CuerpoTexto` and `CuerpoHtml`
 * render that data as subject, plain text and HTML. `nivelNotificado` maps an authorization level
 * to the text line shown and, when the level fits the document type, to its permission and column.
 * The HTML body may end in an approval link from `EnlaceAprobacion`, whose credential values pass
 * through `ParametroCifrado`, the inverse of `DescifrarParametro`. `ReemplazarCampos` fills
 * bracketed placeholders in a custom message.
 */
#include "purchasing/notificaciones/CuerpoNotificacion.h"

#include "common/cifrado/Encryption.h"
#include "common/permisos/ClavesPermiso.h"
#include "common/textos/TextRoutines.h"
#include "db/Decimal.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <QUrl>

namespace rq::notificaciones {

namespace {

const QString kFinLinea = QStringLiteral("\r\n");
const QString kNivel1 = QStringLiteral("Autorización nivel 1");
const QString kNivel2 = QStringLiteral("Autorización nivel 2");

// A quantity as the mail shows it: "2" for 2.00000, "2.5" for 2.50000.
QString textoCantidad(const Value &valor)
{
    if (valor.isNull())
        return {};
    QString texto = valor.asDecimal().toString();
    // Zeros are trimmed only after a decimal point, so "100" stays "100".
    if (texto.contains(u'.')) {
        while (texto.endsWith(u'0'))
            texto.chop(1);
        if (texto.endsWith(u'.'))
            texto.chop(1);
    }
    return texto;
}

// The article key followed by blanks up to 22 characters; a longer key stays whole.
QString claveRellena(const QString &clave)
{
    return clave.leftJustified(22, u' ');
}

QString html(const QString &texto)
{
    return texto.toHtmlEscaped();
}

// A plain value of the link: the characters an address may carry as they are, any other
// percent-encoded (the endpoint's reader decodes them), so no value can end the attribute or
// add a parameter.
QString valorPlano(const QString &texto)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(texto));
}

} // namespace

NivelNotificado nivelNotificado(const QString &nivelAut, const QString &tipoDocto)
{
    const bool requisicion = tipoDocto == QLatin1String("R");
    NivelNotificado n;
    // A1 and A2 give their permission and column only for a requisition ('R'); AC1 and AC2 only
    // for other types. "AC1" with "R" yields just the line "Autorización nivel 1". An unknown
    // level yields all fields empty.
    if (nivelAut == QLatin1String("A1")) {
        n.linea = kNivel1;
        if (requisicion)
            n = {kNivel1, QString::fromLatin1(permisos::kAutorizarRequisicionNivel1),
                 QStringLiteral("NIVEL_AUT1")};
    } else if (nivelAut == QLatin1String("A2")) {
        n.linea = kNivel2;
        if (requisicion)
            n = {kNivel2, QString::fromLatin1(permisos::kAutorizarRequisicionNivel2),
                 QStringLiteral("NIVEL_AUT2")};
    } else if (nivelAut == QLatin1String("AC1")) {
        n.linea = kNivel1;
        if (!requisicion)
            n = {kNivel1, QString::fromLatin1(permisos::kAutorizarCotizaciones1),
                 QStringLiteral("NIVEL_AUT_COT")};
    } else if (nivelAut == QLatin1String("AC2")) {
        n.linea = kNivel2;
        if (!requisicion)
            n = {kNivel2, QString::fromLatin1(permisos::kAutorizarCotizaciones2),
                 QStringLiteral("NIVEL_AUT_COT2")};
    }
    return n;
}

DatosDocumento LeerDatosDocumento(Transaction &tr, int doctoId)
{
    // The inner join with the detail table means a document with no lines returns no rows, and
    // then an empty `DatosDocumento`. Lines come in POSICION order, with ties broken by detail id.
    Query q(tr,
            QStringLiteral(
                "SELECT A.FOLIO,IIF( A.TIPO_DOCTO = 'R','Requisición','Solicitud de cotización' ) "
                "TIPO_DOCTO, C.NOMBRE PRIORIDAD,A.DESCRIPCION,E.NOMBRE DEPARTAMENTO, F.NOMBRE "
                "ARTICULO,B.CLAVE_ARTICULO,B.CANTIDAD,A.USUARIO_CREADOR, B.DESCRIPCION_ARTICULO, "
                "A.ESTATUS, A.TIPO_DOCTO TIPO_DOCUMENTO "
                "FROM QZRQ_DOCTOS_RQ A INNER JOIN QZRQ_DOCTOS_RQ_DET B ON ( A.DOCTO_RQ_ID = "
                "B.DOCTO_RQ_ID ) LEFT JOIN QZRQ_PRIORIDADES C ON ( A.PRIORIDAD_ID = "
                "C.PRIORIDAD_ID ) INNER JOIN QZRQ_REQUISITANTES D ON ( D.REQUISITANTE_ID = "
                "A.REQUISITANTE_ID ) INNER JOIN QZRQ_DEPARTAMENTOS E ON ( D.DEPARTAMENTO_ID = "
                "E.DEPARTAMENTO_ID ) LEFT JOIN ARTICULOS F ON ( B.ARTICULO_ID = F.ARTICULO_ID ) "
                "WHERE A.DOCTO_RQ_ID = :DOCTO_RQ_ID ORDER BY B.POSICION, B.DOCTO_RQ_DET_ID"));
    q.bind(QStringLiteral("DOCTO_RQ_ID"), doctoId).execute();
    DatosDocumento d;
    bool primera = true;
    for (; !q.eof(); q.next()) {
        // Header columns repeat on every row and are taken from the first one only.
        if (primera) {
            d.tipo = q.field(QStringLiteral("TIPO_DOCTO")).asString();
            d.folio = q.field(QStringLiteral("FOLIO")).asString().trimmed();
            d.prioridad = q.field(QStringLiteral("PRIORIDAD")).asString();
            d.descripcion = q.field(QStringLiteral("DESCRIPCION")).asString();
            d.departamento = q.field(QStringLiteral("DEPARTAMENTO")).asString();
            d.usuarioCreador = q.field(QStringLiteral("USUARIO_CREADOR")).asString();
            d.estatus = q.field(QStringLiteral("ESTATUS")).asString();
            d.tipoDocumento = q.field(QStringLiteral("TIPO_DOCUMENTO")).asString();
            primera = false;
        }
        d.lineas.push_back({q.field(QStringLiteral("CLAVE_ARTICULO")).asString(),
                            q.field(QStringLiteral("ARTICULO")).asString(),
                            textoCantidad(q.field(QStringLiteral("CANTIDAD"))),
                            q.field(QStringLiteral("DESCRIPCION_ARTICULO")).asString()});
    }
    return d;
}

QString Asunto(const DatosDocumento &documento)
{
    // E.g. type "Requisición" and folio "123" give "Requisición Folio: 123".
    return documento.tipo + QStringLiteral(" Folio: ") + documento.folio;
}

QString CuerpoTexto(const DatosDocumento &d, const ContextoCuerpo &c)
{
    QString t;
    const auto linea = [&t](const QString &texto) { t += texto + kFinLinea; };
    linea(d.tipo);
    linea(QStringLiteral("Folio: ") + d.folio);
    const QString nivel = nivelNotificado(c.nivelAut, d.tipoDocumento).linea;
    // A level that maps to no text adds no line rather than an empty one.
    if (!nivel.isEmpty())
        linea(nivel);
    linea(QStringLiteral("Fecha de Creación : ") + c.horaCreacion);
    linea(QStringLiteral("Departamento: ") + d.departamento);
    linea(QStringLiteral("Prioridad: ") + d.prioridad);
    linea(QStringLiteral("Descripción: ") + d.descripcion);
    linea(QStringLiteral("Usuario creador: ") + d.usuarioCreador);
    linea({});
    for (const DatosDocumento::Linea &l : d.lineas) {
        // The key is padded to 22 characters so article names line up in a fixed-width view,
        // followed by a space and the trimmed quantity.
        linea(QStringLiteral("Artículo: ") + claveRellena(l.clave) + l.articulo + u' ' +
              l.cantidad);
        if (!l.descripcion.isEmpty())
            linea(QStringLiteral("Descripción: ") + l.descripcion);
    }
    linea({});
    return t;
}

QString CuerpoHtml(const DatosDocumento &d, const ContextoCuerpo &c, const Aprobacion *aprobacion)
{
    QString t;
    const auto linea = [&t](const QString &texto) { t += texto + kFinLinea; };
    const auto fila = [&linea](const QString &texto) {
        linea(QStringLiteral("<tr><td>") + texto + QStringLiteral("</td></tr>"));
    };
    linea(QStringLiteral("<font size=5 color=red>") + html(d.tipo) + QStringLiteral("</font>"));
    linea(QStringLiteral("<table> <tr><td>Folio: ") + html(d.folio) + QStringLiteral("</td></tr>"));
    const QString nivel = nivelNotificado(c.nivelAut, d.tipoDocumento).linea;
    if (!nivel.isEmpty())
        fila(html(nivel));
    // Only the HTML body names the notified user, and only when one is given.
    if (!c.usuarioNotificado.isEmpty())
        fila(QStringLiteral("Usuario: ") + html(c.usuarioNotificado));
    fila(QStringLiteral("Fecha de Creación : ") + html(c.horaCreacion));
    fila(QStringLiteral("Departamento: ") + html(d.departamento));
    fila(QStringLiteral("Prioridad: ") + html(d.prioridad));
    fila(QStringLiteral("Descripción: ") + html(d.descripcion));
    fila(QStringLiteral("Usuario creador: ") + html(d.usuarioCreador));
    linea(QStringLiteral("</table> <br/>"));
    linea({});
    linea(QStringLiteral("<table>"));
    for (const DatosDocumento::Linea &l : d.lineas) {
        linea(QStringLiteral("<tr><td>Artículo:</td><td> ") + html(claveRellena(l.clave)) +
              html(l.articulo) + QStringLiteral("</td><td>") + html(l.cantidad) +
              QStringLiteral("</td></tr>"));
        if (!l.descripcion.isEmpty())
            linea(QStringLiteral("<tr><td>Descripción:</td><td>") + html(l.descripcion) +
                  QStringLiteral("</td></tr>"));
    }
    linea(QStringLiteral("</table>"));
    if (!c.mensajeRequisicion.isEmpty()) {
        linea({});
        linea(QStringLiteral("<table>"));
        fila(html(c.mensajeRequisicion));
        linea(QStringLiteral("</table>"));
    }
    // The column comes from `nivelNotificado`, so it is empty when the level does not fit the
    // document type.
    if (aprobacion)
        linea(
            EnlaceAprobacion(d, nivelNotificado(c.nivelAut, d.tipoDocumento).columna, *aprobacion));
    else
        linea(QStringLiteral("<p>Se omite la sección de aprobación.</p> "));
    return t;
}

QString ParametroCifrado(const QString &valor, const QString &clave)
{
    QString texto = crypto::EncryptText(valor, clave);
    for (const QString &quitar :
         {QStringLiteral("\b"), QStringLiteral("\n"), QStringLiteral("\r"), QString(QChar(0))})
        texto = ReemplazarTexto(QString(), quitar, texto);
    // Characters are stripped and '+' becomes "MAS" because a literal '+' in a query string is
    // read as a space. `DescifrarParametro` turns "MAS" back into '+'.
    return texto.replace(u'+', QStringLiteral("MAS"));
}

std::optional<QString> DescifrarParametro(const QString &parametro, const QString &clave)
{
    QString base64 = parametro;
    base64.replace(QStringLiteral("MAS"), QStringLiteral("+"));
    // The result is whatever `DecryptText` gives for the restored text under the same key.
    return crypto::DecryptText(base64, clave);
}

QString EnlaceAprobacion(const DatosDocumento &d, const QString &columnaNivel, const Aprobacion &a)
{
    const auto parametro = [](const char *nombre, const QString &valor) {
        return u'&' + QString::fromLatin1(nombre) + u'=' + valor;
    };
    // The fixed path is appended straight after the address, so the address must end with its own
    // separator. Plain values are percent-encoded, while encrypted ones go through
    // `ParametroCifrado` instead, and user names are upper-cased before encryption.
    return QStringLiteral("<a href=\"") + html(a.direccion) +
           QStringLiteral("QrlNotificaciones/getvar.php?Decision=Aprobado&folio=") +
           valorPlano(d.folio) + parametro("TipoDocto", valorPlano(d.tipoDocumento)) +
           parametro("NivelAut", valorPlano(columnaNivel)) +
           parametro("usuario", ParametroCifrado(a.usuario.toUpper(), a.clave)) +
           parametro("usuarioAprob", ParametroCifrado(a.usuarioAprob.toUpper(), a.clave)) +
           parametro("Estatus", valorPlano(d.estatus)) +
           parametro("cadconexion", ParametroCifrado(a.carpetaDatos, a.clave)) +
           parametro("basedatos", ParametroCifrado(a.archivoEmpresa.toUpper(), a.clave)) +
           parametro("password", ParametroCifrado(a.contrasenia, a.clave)) +
           QStringLiteral("\" >Autorizar </a>");
}

QString ReemplazarCampos(const QString &mensaje,
                         const std::vector<std::pair<QString, QString>> &campos)
{
    QString texto = mensaje;
    for (const auto &[nombre, valor] : campos) {
        // E.g. field "FOLIO" with value "A12" turns "Folio [FOLIO]" into "Folio A12".
        const QString marca = u'[' + nombre + u']';
        // One pass over the text: a value holding its own placeholder is not replaced again.
        if (texto.contains(marca, Qt::CaseSensitive))
            texto.replace(marca, valor, Qt::CaseInsensitive);
    }
    return texto;
}

} // namespace rq::notificaciones
