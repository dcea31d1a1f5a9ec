#include "platform/mail/Mail.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMimeDatabase>
#include <QRandomGenerator>

namespace rq::mail {
namespace {

const QByteArray kCrLf = QByteArrayLiteral("\r\n");
// RFC 2047 allows 75 characters per encoded word.
constexpr int kEncodedWordBytes = 39; // 39 bytes of UTF-8 make 52 base64 characters
constexpr int kBase64Line = 76;

bool isAscii(const QString &text)
{
    for (QChar c : text)
        if (c.unicode() > 0x7e || (c.unicode() < 0x20 && c != u'\t'))
            return false;
    return true;
}

// A header value never carries a line break of its own: that would start a new header.
QString singleLine(const QString &text)
{
    QString out = text;
    out.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    out.replace(u'\r', u' ');
    out.replace(u'\n', u' ');
    return out;
}

// Encoded words of whole UTF-8 characters, folded onto continuation lines.
QByteArray encodedWords(const QString &text)
{
    QByteArray out;
    QByteArray chunk;
    auto flush = [&] {
        if (chunk.isEmpty())
            return;
        if (!out.isEmpty())
            out += kCrLf + ' ';
        out += "=?UTF-8?B?" + chunk.toBase64() + "?=";
        chunk.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QByteArray character = text.mid(i, length).toUtf8();
        i += length - 1;
        if (chunk.size() + character.size() > kEncodedWordBytes)
            flush();
        chunk += character;
    }
    flush();
    return out;
}

QByteArray headerText(const QString &text)
{
    const QString line = singleLine(text);
    return isAscii(line) ? line.toLatin1() : encodedWords(line);
}

QByteArray quotedOrEncoded(const QString &text)
{
    const QString line = singleLine(text);
    if (!isAscii(line))
        return encodedWords(line);
    QString escaped = line;
    escaped.replace(u'\\', QStringLiteral("\\\\"));
    escaped.replace(u'"', QStringLiteral("\\\""));
    return '"' + escaped.toLatin1() + '"';
}

// A MIME parameter (a file name): one quoted value, never folded.
QByteArray parameterValue(const QString &text)
{
    const QString line = singleLine(text);
    if (!isAscii(line))
        return "\"=?UTF-8?B?" + line.toUtf8().toBase64() + "?=\"";
    return quotedOrEncoded(line);
}

QByteArray mailbox(const Address &a)
{
    const QByteArray address = singleLine(a.address).toUtf8();
    if (a.name.isEmpty() || a.name == a.address)
        return address;
    return quotedOrEncoded(a.name) + " <" + address + '>';
}

QByteArray mailboxList(const QList<Address> &list)
{
    QByteArray out;
    for (const Address &a : list) {
        if (!out.isEmpty())
            out += ',' + kCrLf + ' ';
        out += mailbox(a);
    }
    return out;
}

QByteArray base64Lines(const QByteArray &bytes)
{
    const QByteArray encoded = bytes.toBase64();
    QByteArray out;
    for (qsizetype at = 0; at < encoded.size(); at += kBase64Line)
        out += encoded.mid(at, kBase64Line) + kCrLf;
    return out;
}

// Text parts travel in canonical form: every line break as CR LF.
QByteArray canonicalText(const QString &text)
{
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    t.replace(u'\n', QStringLiteral("\r\n"));
    return t.toUtf8();
}

QByteArray textPart(const QByteArray &subtype, const QString &text)
{
    return "Content-Type: text/" + subtype + "; charset=\"UTF-8\"" + kCrLf
           + "Content-Transfer-Encoding: base64" + kCrLf + kCrLf + base64Lines(canonicalText(text));
}

QByteArray newBoundary()
{
    return "=_rq_" + QByteArray::number(QRandomGenerator::global()->generate64(), 36)
           + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
}

QByteArray multipart(const QByteArray &subtype, const QList<QByteArray> &parts)
{
    const QByteArray boundary = newBoundary();
    QByteArray out = "Content-Type: multipart/" + subtype + "; boundary=\"" + boundary + '"'
                     + kCrLf + kCrLf;
    for (const QByteArray &part : parts)
        out += "--" + boundary + kCrLf + part + kCrLf;
    out += "--" + boundary + "--" + kCrLf;
    return out;
}

QByteArray offsetDate()
{
    const QDateTime now = QDateTime::currentDateTime();
    const int offset = now.offsetFromUtc() / 60;
    const QByteArray sign = offset < 0 ? "-" : "+";
    const int a = qAbs(offset);
    return QLocale::c().toString(now, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss ")).toLatin1()
           + sign + QByteArray::number(a / 60).rightJustified(2, '0')
           + QByteArray::number(a % 60).rightJustified(2, '0');
}

} // namespace

QString Message::addFileAttachment(const QString &path)
{
    m_lastError.clear();
    if (path.isEmpty()) {
        m_lastError = QStringLiteral("No se indicó el archivo que se adjuntará.");
        return {};
    }
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        m_lastError = QStringLiteral("No fue posible leer el archivo para adjuntar: ") + path
                      + QStringLiteral("\r") + file.errorString();
        return {};
    }
    Attachment a;
    a.bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        m_lastError = QStringLiteral("No fue posible leer el archivo para adjuntar: ") + path
                      + QStringLiteral("\r") + file.errorString();
        return {};
    }
    a.fileName = QFileInfo(path).fileName();
    a.contentType = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension).name();
    if (a.contentType.isEmpty())
        a.contentType = QStringLiteral("application/octet-stream");
    m_attachments.append(a);
    return a.contentType;
}

QByteArray Message::toMime() const
{
    QByteArray headers;
    headers += "Date: " + offsetDate() + kCrLf;
    headers += "From: " + mailbox({QString(), m_from}) + kCrLf;
    if (!m_to.isEmpty())
        headers += "To: " + mailboxList(m_to) + kCrLf;
    if (!m_cc.isEmpty())
        headers += "Cc: " + mailboxList(m_cc) + kCrLf;
    headers += "Subject: " + headerText(m_subject) + kCrLf;
    const qsizetype at = m_from.indexOf(u'@');
    const QByteArray domain = at >= 0 ? singleLine(m_from.mid(at + 1)).toUtf8()
                                      : QByteArrayLiteral("localhost");
    headers += "Message-ID: <" + newBoundary().mid(5) + '@' + domain + '>' + kCrLf;
    headers += "MIME-Version: 1.0" + kCrLf;

    QByteArray content;
    if (!m_body.isEmpty() && !m_htmlBody.isEmpty())
        content = multipart("alternative", {textPart("plain", m_body), textPart("html", m_htmlBody)});
    else if (!m_htmlBody.isEmpty())
        content = textPart("html", m_htmlBody);
    else
        content = textPart("plain", m_body);

    if (!m_attachments.isEmpty()) {
        QList<QByteArray> parts{content};
        for (const Attachment &a : m_attachments) {
            const QByteArray name = parameterValue(a.fileName);
            parts.append("Content-Type: " + a.contentType.toLatin1() + "; name=" + name + kCrLf
                         + "Content-Disposition: attachment; filename=" + name + kCrLf
                         + "Content-Transfer-Encoding: base64" + kCrLf + kCrLf
                         + base64Lines(a.bytes));
        }
        content = multipart("mixed", parts);
    }
    return headers + content;
}

bool isPlainAddress(const QString &address)
{
    const qsizetype at = address.indexOf(u'@');
    if (at <= 0 || at != address.lastIndexOf(u'@') || at == address.size() - 1)
        return false;
    for (QChar c : address)
        if (c.unicode() <= 0x20 || c == u'<' || c == u'>' || c == u'\x7f')
            return false;
    return true;
}

} // namespace rq::mail
