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
// Header lines are folded to this length (the recommended one; 998 is the hard limit).
constexpr int kHeaderLine = 78;
// A run of text without blanks longer than this cannot be folded onto lines of kHeaderLine: it
// goes as encoded words, which can.
constexpr int kLongestWord = 70;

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

bool hasLongWord(const QString &text)
{
    int run = 0;
    for (QChar c : text) {
        run = (c == u' ' || c == u'\t') ? 0 : run + 1;
        if (run > kLongestWord)
            return true;
    }
    return false;
}

// Plain ASCII a reader shows as it is: no long runs to fold, nothing that reads as an
// encoded word.
bool isPlainHeaderText(const QString &text)
{
    return isAscii(text) && !hasLongWord(text) && !text.contains(QStringLiteral("=?"));
}

// Folds one physical header line: a line break goes in front of a blank wherever the line
// would pass kHeaderLine, so that unfolding (removing the line breaks) gives the text back
// exactly. Never folds in front of a blank that has nothing after it on the line.
QByteArray foldLine(const QByteArray &line)
{
    QList<QByteArray> chunks; // each but the first starts with its blank
    qsizetype from = 0;
    for (qsizetype i = 1; i < line.size(); ++i) {
        if ((line[i] == ' ' || line[i] == '\t') && i + 1 < line.size() && line[i + 1] != ' ' &&
            line[i + 1] != '\t') {
            chunks.append(line.mid(from, i - from));
            from = i;
        }
    }
    chunks.append(line.mid(from));

    QByteArray out;
    QByteArray current;
    for (const QByteArray &chunk : chunks) {
        if (!current.isEmpty() && current.size() + chunk.size() > kHeaderLine) {
            out += current + kCrLf;
            current = chunk;
        } else {
            current += chunk;
        }
    }
    return out + current;
}

// A whole header ("Name: value", possibly already folded in places), folded.
QByteArray folded(const QByteArray &header)
{
    QByteArray out;
    for (const QByteArray &line : header.split('\n')) {
        QByteArray l = line;
        if (l.endsWith('\r'))
            l.chop(1);
        if (!out.isEmpty())
            out += kCrLf;
        out += foldLine(l);
    }
    return out + kCrLf;
}

// Encoded words of whole UTF-8 characters, separated by blanks (where they may be folded).
QByteArray encodedWords(const QString &text)
{
    QByteArray out;
    QByteArray chunk;
    auto flush = [&] {
        if (chunk.isEmpty())
            return;
        if (!out.isEmpty())
            out += ' ';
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
    return isPlainHeaderText(line) ? line.toLatin1() : encodedWords(line);
}

QByteArray quotedString(const QString &asciiText)
{
    QString escaped = asciiText;
    escaped.replace(u'\\', QStringLiteral("\\\\"));
    escaped.replace(u'"', QStringLiteral("\\\""));
    return '"' + escaped.toLatin1() + '"';
}

QByteArray quotedOrEncoded(const QString &text)
{
    const QString line = singleLine(text);
    return isPlainHeaderText(line) ? quotedString(line) : encodedWords(line);
}

// The longest quoted plain name of an attachment: ` name="…"` stays within one header line.
constexpr qsizetype kLongestQuotedName = kHeaderLine - 6;

// A file name in plain ASCII for readers that know nothing else: accents dropped ("Cotización"
// gives "Cotizacion"), any other character that is not printable ASCII replaced by "_", and
// shortened (its extension kept) to fit one header line.
QString asciiFileName(const QString &name)
{
    QString out;
    for (QChar c : singleLine(name).normalized(QString::NormalizationForm_D)) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        out += (c.unicode() >= 0x20 && c.unicode() <= 0x7e) ? c : QChar(u'_');
    }
    const qsizetype dot = out.lastIndexOf(u'.');
    const QString extension = dot > 0 && out.size() - dot <= 10 ? out.mid(dot) : QString();
    QString stem = out.left(out.size() - extension.size());
    while (!stem.isEmpty() && quotedString(stem + extension).size() > kLongestQuotedName)
        stem.chop(1);
    return stem + extension;
}

// RFC 2231 percent-encoding of UTF-8 bytes: everything but letters, digits and "!#$&+-.^_`|~".
QByteArray percentEncoded(const QByteArray &bytes)
{
    static const QByteArray keep = QByteArrayLiteral("!#$&+-.^_`|~");
    QByteArray out;
    for (char byte : bytes) {
        const auto c = static_cast<unsigned char>(byte);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            keep.contains(byte))
            out += byte;
        else
            out += '%' + QByteArray::number(c, 16).toUpper().rightJustified(2, '0');
    }
    return out;
}

// The file name parameter of an attachment: `filename="…"` when the name is printable ASCII
// that fits a header line; otherwise the RFC 2231 form `filename*=UTF-8''…` (split into
// `filename*0*=`, `filename*1*=`, … when long), which readers decode exactly. Never an encoded
// word inside quotes: the standards forbid it and strict readers show it raw. One form only:
// a reader that meets `filename` and `filename*` together may take either.
QByteArray fileNameParameter(const QString &name)
{
    const QString line = singleLine(name);
    const QByteArray plain = "filename=" + quotedString(line);
    if (isAscii(line) && 1 + plain.size() <= kHeaderLine)
        return plain;

    const QByteArray whole = "filename*=UTF-8''" + percentEncoded(line.toUtf8());
    if (1 + whole.size() <= kHeaderLine)
        return whole;
    // Pieces on lines of their own (" filename*12*=…;"), split at character boundaries so
    // that each stays whole UTF-8.
    auto room = [](qsizetype piece) {
        const qsizetype prefix = QByteArrayLiteral(" filename*").size() +
                                 QByteArray::number(piece).size() + QByteArrayLiteral("*=").size() +
                                 (piece == 0 ? QByteArrayLiteral("UTF-8''").size() : 0);
        return kHeaderLine - prefix - 1; // and the ";" that ends the line
    };
    QList<QByteArray> pieces{QByteArray()};
    for (qsizetype i = 0; i < line.size(); ++i) {
        const qsizetype length = line[i].isHighSurrogate() && i + 1 < line.size() ? 2 : 1;
        const QByteArray encoded = percentEncoded(line.mid(i, length).toUtf8());
        i += length - 1;
        if (pieces.last().size() + encoded.size() > room(pieces.size() - 1))
            pieces.append(QByteArray());
        pieces.last() += encoded;
    }
    QByteArray out;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            out += ";" + kCrLf + ' ';
        out += "filename*" + QByteArray::number(i) + "*=" + (i == 0 ? "UTF-8''" : "") + pieces[i];
    }
    return out;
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
            out += ", ";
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
    return "Content-Type: text/" + subtype + "; charset=\"UTF-8\"" + kCrLf +
           "Content-Transfer-Encoding: base64" + kCrLf + kCrLf + base64Lines(canonicalText(text));
}

QByteArray newBoundary()
{
    return "=_rq_" + QByteArray::number(QRandomGenerator::global()->generate64(), 36) +
           QByteArray::number(QRandomGenerator::global()->generate64(), 36);
}

QByteArray multipart(const QByteArray &subtype, const QList<QByteArray> &parts)
{
    const QByteArray boundary = newBoundary();
    QByteArray out =
        "Content-Type: multipart/" + subtype + "; boundary=\"" + boundary + '"' + kCrLf + kCrLf;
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
    return QLocale::c().toString(now, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss ")).toLatin1() +
           sign + QByteArray::number(a / 60).rightJustified(2, '0') +
           QByteArray::number(a % 60).rightJustified(2, '0');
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
        m_lastError = QStringLiteral("No fue posible leer el archivo para adjuntar: ") + path +
                      QStringLiteral("\r") + file.errorString();
        return {};
    }
    Attachment a;
    a.bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        m_lastError = QStringLiteral("No fue posible leer el archivo para adjuntar: ") + path +
                      QStringLiteral("\r") + file.errorString();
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
    headers += folded("Date: " + offsetDate());
    headers += folded("From: " + mailbox({QString(), m_from}));
    if (!m_to.isEmpty())
        headers += folded("To: " + mailboxList(m_to));
    if (!m_cc.isEmpty())
        headers += folded("Cc: " + mailboxList(m_cc));
    headers += folded("Subject: " + headerText(m_subject));
    const qsizetype at = m_from.indexOf(u'@');
    const QByteArray domain =
        at >= 0 ? singleLine(m_from.mid(at + 1)).toUtf8() : QByteArrayLiteral("localhost");
    headers += folded("Message-ID: <" + newBoundary().mid(5) + '@' + domain + '>');
    headers += folded("MIME-Version: 1.0");

    QByteArray content;
    if (!m_body.isEmpty() && !m_htmlBody.isEmpty())
        content =
            multipart("alternative", {textPart("plain", m_body), textPart("html", m_htmlBody)});
    else if (!m_htmlBody.isEmpty())
        content = textPart("html", m_htmlBody);
    else
        content = textPart("plain", m_body);

    if (!m_attachments.isEmpty()) {
        QList<QByteArray> parts{content};
        for (const Attachment &a : m_attachments) {
            // The plain name in the content type is what readers that know nothing of RFC 2231
            // show; the disposition carries the exact one.
            parts.append(
                folded("Content-Type: " + a.contentType.toLatin1() +
                       ";\r\n name=" + quotedString(asciiFileName(a.fileName))) +
                folded("Content-Disposition: attachment;\r\n " + fileNameParameter(a.fileName)) +
                "Content-Transfer-Encoding: base64" + kCrLf + kCrLf + base64Lines(a.bytes));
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

QList<Address> parseAddressList(const QString &text)
{
    // Words: cut at ";", "," and white space outside quotes and angle brackets; ";" and ","
    // also end a name that found no address.
    struct Word
    {
        QString text;
        qsizetype open = -1;    // the "<" opened outside quotes, when one was
        bool endsPiece = false; // a ";" or "," follows
    };
    QList<Word> words;
    QString current;
    qsizetype open = -1;
    bool quoted = false;
    bool angled = false;
    const auto cut = [&](bool endsPiece) {
        if (!current.isEmpty())
            words.append({current, open, false});
        current.clear();
        open = -1;
        if (endsPiece && !words.isEmpty())
            words.last().endsPiece = true;
    };
    for (QChar c : text) {
        if (c == u'"' && !angled)
            quoted = !quoted;
        else if (c == u'<' && !quoted && !angled) {
            angled = true;
            open = current.size();
        }
        else if (c == u'>' && !quoted)
            angled = false;
        if (!quoted && !angled && (c == u';' || c == u',')) {
            cut(true);
        } else if (!quoted && !angled && c.isSpace()) {
            cut(false);
        } else {
            current += c;
            // "Ana<ana@empresa.mx>otra@empresa.mx": the bracket closes its address.
            if (c == u'>' && !quoted)
                cut(false);
        }
    }
    cut(false);

    QList<Address> out;
    QStringList name; // words waiting for their address
    const auto flushName = [&] {
        if (!name.isEmpty())
            out.append({QString(), name.join(u' ')});
        name.clear();
    };
    for (const Word &w : words) {
        // An address in brackets, its name before it (quoted or not, blank between or not).
        if (w.open >= 0 && w.text.endsWith(u'>')) {
            if (w.open > 0)
                name << w.text.left(w.open);
            QString display = name.join(u' ').trimmed();
            if (display.size() >= 2 && display.startsWith(u'"') && display.endsWith(u'"'))
                display = display.mid(1, display.size() - 2).trimmed();
            out.append({display, w.text.mid(w.open + 1, w.text.size() - w.open - 2).trimmed()});
            name.clear();
        } else if (name.isEmpty() && w.text.contains(u'@') && !w.text.startsWith(u'"')) {
            out.append({QString(), w.text});
        } else {
            name << w.text;
        }
        if (w.endsPiece)
            flushName();
    }
    flushName();
    return out;
}

} // namespace rq::mail
