/*
 * Runs SQL statements against a Firebird attachment through its object interface, turning ":NAME"
 * parameters into positional ones and result columns into Value rows. setSql() parses the text
 * once, and bind() stores values by upper-cased name. execute() prepares on first use and encodes
 * each binding into an input message laid out by the bound value's type. It then either opens a
 * cursor and reads the first row, or runs the statement and reads its single output row. fetch()
 * decodes the output buffer into m_current, which field(), takeField() and row() read until next()
 * moves on or the data ends. Statement handles, metadata, the cursor and blob handles are released
 * by owning objects even when a call throws.
 */
#include "db/Query.h"

#include "db/Database.h"
#include "db/FbApi.h"
#include "db/Transaction.h"

#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <ibase.h>

namespace rq {

using namespace Firebird;

namespace {

// Firebird character-set ids compared below: a column or parameter in octets is kept as raw
// QByteArray rather than decoded as UTF-8.
constexpr unsigned kCharsetOctets = 1;
constexpr unsigned kCharsetUtf8 = 4;
// Blob data is written and read in pieces of this many bytes (32 KiB); see writeBlob() for a
// worked split.
constexpr int kBlobSegment = 32 * 1024;

bool isIdentifierStart(QChar c)
{
    return c.isLetter() || c == u'_';
}

// Decides where a parameter name ends, and whether the character before a ':' glues it to a word,
// so "a:b" holds no parameter.
bool isIdentifierChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

} // namespace

// Returns the index just past the quoted string or comment that starts at `at`, or `at` itself
// when none starts there, so callers tell the cases apart by comparing. A doubled quote inside is
// part of the string, so 'it''s' is skipped whole. A "--" comment stops at its newline, which is
// left for the caller. An unterminated string or block comment runs to the end of the text.
int skipQuotedOrComment(const QString &sql, int at)
{
    const int n = sql.size();
    if (at < 0 || at >= n)
        return at;
    const QChar c = sql[at];
    if (c == u'\'' || c == u'"') {
        int j = at + 1;
        while (j < n) {
            if (sql[j] == c) {
                if (j + 1 < n && sql[j + 1] == c) {
                    j += 2;
                    continue;
                }
                return j + 1;
            }
            ++j;
        }
        return n;
    }
    if (c == u'-' && at + 1 < n && sql[at + 1] == u'-') {
        const int end = sql.indexOf(u'\n', at);
        return end < 0 ? n : end;
    }
    if (c == u'/' && at + 1 < n && sql[at + 1] == u'*') {
        const int end = sql.indexOf(QStringLiteral("*/"), at + 2);
        return end < 0 ? n : end + 2;
    }
    return at;
}

namespace {

// Where the ":NAME" parameters of `sql` may stand: the whole text, except in an EXECUTE BLOCK,
// whose values come only through its input parameter list, the parenthesised list right after
// "EXECUTE BLOCK"; a ":NAME" in the block's body is one of its own variables and stays.
int parametersEnd(const QString &sql)
{
    const int n = sql.size();
    // Skips white space and comments between keywords, repeating until neither is found.
    const auto skipBlank = [&](int at) {
        for (;;) {
            while (at < n && sql[at].isSpace())
                ++at;
            if (at < n && (sql[at] == u'-' || sql[at] == u'/')) {
                const int skipped = skipQuotedOrComment(sql, at);
                if (skipped != at) {
                    at = skipped;
                    continue;
                }
            }
            return at;
        }
    };
    // True when `word` starts at `at` in any case and is not the front of a longer identifier, so
    // "EXECUTEX" does not match. At the end of the text the slice is empty and never matches.
    const auto keyword = [&](int at, QLatin1StringView word) {
        return QStringView(sql).mid(at, word.size()).compare(word, Qt::CaseInsensitive) == 0 &&
               (at + word.size() >= n || !isIdentifierChar(sql[at + word.size()]));
    };
    int at = skipBlank(0);
    if (!keyword(at, QLatin1StringView("EXECUTE")))
        return n;
    // 7 and 5 are the lengths of "EXECUTE" and "BLOCK".
    at = skipBlank(at + 7);
    if (!keyword(at, QLatin1StringView("BLOCK")))
        return n;
    at = skipBlank(at + 5);
    // Without a parenthesised list the end is the first token after BLOCK, so every colon in the
    // body stays as written.
    if (at >= n || sql[at] != u'(')
        return at; // no input parameters
    // Tracks nested parentheses while skipping quoted text and comments, and ends just past the
    // closing one. For "EXECUTE BLOCK (A INT = :a) AS ..." the end falls after ")", so :a becomes
    // a parameter while later :vars stay.
    int depth = 0;
    while (at < n) {
        const int skipped = skipQuotedOrComment(sql, at);
        if (skipped != at) {
            at = skipped;
            continue;
        }
        if (sql[at] == u'(')
            ++depth;
        else if (sql[at] == u')' && --depth == 0)
            return at + 1;
        ++at;
    }
    // An unclosed list leaves the whole text open to parameters.
    return n;
}

} // namespace

// Copies quoted text and comments unchanged and replaces each :NAME outside them, and before
// parametersEnd(), with '?'. Names are collected upper-cased in order of appearance. "WHERE A =
// :id AND B = ':x' AND C = :Id" becomes "WHERE A = ? AND B = ':x' AND C = ?" with names ID, ID, so
// a repeated name fills two positions.
ParsedSql parseNamedParameters(const QString &sql)
{
    ParsedSql out;
    out.positional.reserve(sql.size());
    const int n = sql.size();
    const int end = parametersEnd(sql);
    for (int i = 0; i < n;) {
        const int skipped = skipQuotedOrComment(sql, i);
        if (skipped != i) {
            out.positional += QStringView(sql).mid(i, skipped - i);
            i = skipped;
            continue;
        }
        const QChar c = sql[i];
        // A ':' counts only when a letter or '_' follows it and no identifier character comes just
        // before it.
        if (c == u':' && i < end && i + 1 < n && isIdentifierStart(sql[i + 1]) &&
            (i == 0 || !isIdentifierChar(sql[i - 1]))) {
            int j = i + 1;
            while (j < n && isIdentifierChar(sql[j]))
                ++j;
            out.names << sql.mid(i + 1, j - i - 1).toUpper();
            out.positional += u'?';
            i = j;
        } else {
            out.positional += c;
            ++i;
        }
    }
    return out;
}

// Looks the name up upper-cased. A default Value comes back when the row has no index, the name is
// unknown, or the index lies past its values (a row taken at end of data has none).
Value Row::operator[](const QString &name) const
{
    if (!m_index)
        return {};
    auto it = m_index->constFind(name.toUpper());
    if (it == m_index->constEnd() || static_cast<size_t>(*it) >= m_values.size())
        return {};
    return m_values[static_cast<size_t>(*it)];
}

namespace {

// Firebird keeps a TIMESTAMP as the server's wall time, with no zone; we hand it out as a local
// QDateTime. Building each one through the system's local-time conversion costs a time-zone
// lookup and a stat of the zone file per value, which dominated the reading of long lists. The
// local offset from UTC only changes at the zone's transitions, so it is looked up once per
// calendar day and a value is built with that fixed offset: the same instant, date and time as
// the local-time value. A day next to a transition (the offset at the noons of the day before,
// the day and the day after are not all one) goes through the system's conversion, repeated
// hours included. A wall time the machine's clock skips (the server may not share its zone)
// has no local value; it keeps its date and time with the offset in force before the change
// rather than reading as null. Kept per prepared statement, so a change of the machine's zone
// reaches the next statement.
class LocalTimestamps
{
public:
    // m_lastDay starts below any real day, so the first call always computes offsets; rows sorted
    // by date then reuse them until the day changes.
    QDateTime make(const QDate &date, const QTime &time)
    {
        const qint64 day = date.toJulianDay();
        if (day != m_lastDay) {
            const int offset = noonOffset(day);
            // The day is steady when the noon offsets of yesterday, today and tomorrow agree; only
            // then are values built with the fixed offset.
            m_lastSteady = noonOffset(day - 1) == offset && noonOffset(day + 1) == offset;
            m_lastOffset = offset;
            m_lastDay = day;
        }
        if (m_lastSteady)
            return QDateTime(date, time, Qt::OffsetFromUTC, m_lastOffset);
        QDateTime local(date, time);
        // An invalid local value means the wall time lies in a skipped hour; the day before's noon
        // offset is the one in force before the change.
        if (!local.isValid())
            local = QDateTime(date, time, Qt::OffsetFromUTC, noonOffset(day - 1));
        return local;
    }

private:
    // Memoised per Julian day, so a neighbour computed for an earlier day is not asked of the
    // system again; each new day adds at most three entries.
    int noonOffset(qint64 day)
    {
        auto it = m_noonOffsets.constFind(day);
        if (it == m_noonOffsets.constEnd())
            it = m_noonOffsets.insert(
                day, QDateTime(QDate::fromJulianDay(day), QTime(12, 0)).offsetFromUtc());
        return *it;
    }

    QHash<qint64, int> m_noonOffsets;
    qint64 m_lastDay = std::numeric_limits<qint64>::min();
    int m_lastOffset = 0;
    bool m_lastSteady = false;
};

// Where one output column lies in the message and how to read it; asked of the metadata once
// per statement rather than once per value.
struct OutputColumn
{
    // Bare SQL type, with the nullable bit cleared in prepare().
    unsigned type = 0;
    // Negative for exact numerics with decimals; fetch() reads -2 as two digits after the point.
    int scale = 0;
    unsigned charset = 0;
    // Byte width in the message: for SQL_TEXT the whole padded value, for SQL_VARYING the maximum,
    // since the real length is read from the value.
    unsigned length = 0;
    // Byte positions of the value and of its short null flag within Impl::outBuffer.
    unsigned offset = 0;
    unsigned nullOffset = 0;
    int subType = 0;
    // The column's last text as it came and as it was decoded (see textOf()).
    std::string lastBytes;
    QString lastText;
    bool hasLast = false;
};

QString trimRight(const QString &s);

// A text equal to the same column's in the row before is that row's string again: no decoding
// and no new string for the repeated values that fill most columns of a long list.
QString textOf(OutputColumn &column, const char *bytes, size_t size, bool trimmed)
{
    // Each column remembers only one previous value, so alternating values such as A, B, A are
    // decoded every time.
    if (column.hasLast && column.lastBytes.size() == size &&
        std::memcmp(column.lastBytes.data(), bytes, size) == 0)
        return column.lastText;
    const QString text = QString::fromUtf8(bytes, static_cast<qsizetype>(size));
    column.lastBytes.assign(bytes, size);
    // Only SQL_TEXT asks for trimming, because its fixed width is padded with spaces; the cached
    // text is the trimmed one.
    column.lastText = trimmed ? trimRight(text) : text;
    column.hasLast = true;
    return column.lastText;
}

// Firebird counts dates from 17 November 1858 and times in tenths of a millisecond.
const qint64 kFirebirdEpochJulianDay = QDate(1858, 11, 17).toJulianDay();
// With Firebird's precision of ten thousand units per second this divides by 10: 123456789 units
// is 12345678 ms, which reads as 03:25:45.678.
constexpr ISC_TIME kTimeUnitsPerMs = ISC_TIME_SECONDS_PRECISION / 1000;

} // namespace

// Firebird objects behind one prepared statement, created by prepare(), dropped by setSql() and
// released in ~Impl().
struct Query::Impl
{
    IStatement *statement = nullptr;
    IMessageMetadata *inMeta = nullptr;
    IMessageMetadata *outMeta = nullptr;
    IResultSet *cursor = nullptr;
    // Output message, sized from outMeta and refilled by each fetch or non-select execute;
    // `columns` has one entry per output column in the same order.
    std::vector<unsigned char> outBuffer;
    std::vector<OutputColumn> columns;
    LocalTimestamps timestamps;
    // Statement kind from getType(), compared with the select codes in execute().
    unsigned type = 0;
    // One status for every fetch of the cursor rather than a new one per row.
    IStatus *fetchStatus = fb::master()->getStatus();
    ThrowStatusWrapper fetchWrapper{fetchStatus};

    // A failed close still drops the handle through release(); either way the pointer is cleared,
    // so a second call does nothing.
    void closeCursor()
    {
        if (cursor) {
            try {
                fb::call([&](ThrowStatusWrapper *st) { cursor->close(st); });
            } catch (const DbError &) {
                cursor->release();
            }
            cursor = nullptr;
        }
    }

    // The cursor is closed before the statement it came from is released.
    ~Impl()
    {
        closeCursor();
        fetchStatus->dispose();
        if (outMeta)
            outMeta->release();
        if (inMeta)
            inMeta->release();
        if (statement)
            statement->release();
    }
};

Query::Query(Transaction &transaction)
    : m_transaction(transaction)
{}

Query::Query(Transaction &transaction, const QString &sql)
    : m_transaction(transaction)
{
    setSql(sql);
}

Query::~Query() = default;

// Drops the prepared statement and all state of the previous text, bindings included, so the next
// execute() prepares the new text. m_names lets bind() refuse names the text lacks.
void Query::setSql(const QString &sql)
{
    m_impl.reset();
    m_sql = sql;
    m_parsed = parseNamedParameters(sql);
    m_names = QSet<QString>(m_parsed.names.cbegin(), m_parsed.names.cend());
    m_bindings.clear();
    m_fieldIndex.reset();
    m_current.clear();
    m_eof = true;
    m_rowsAffected = 0;
}

// Names match upper-cased, so bind("id") fills :ID and :Id. A binding stays for every later
// execute() until clearBindings() or setSql().
Query &Query::bind(const QString &name, const Value &value)
{
    const QString key = name.toUpper();
    if (!m_names.contains(key))
        throw DbError(QStringLiteral("Unknown parameter :%1 in statement: %2").arg(key, m_sql));
    m_bindings.insert(key, value);
    return *this;
}

void Query::clearBindings()
{
    m_bindings.clear();
}

// Does nothing once prepared. Sends the positional text as UTF-8 in SQL dialect 3, then caches,
// per output column, where and how its value lies, plus an upper-cased name index.
void Query::prepare()
{
    if (m_impl)
        return;
    m_transaction.ensureStarted();
    auto impl = std::make_unique<Impl>();
    const QByteArray text = m_parsed.positional.toUtf8();
    IAttachment *attachment = m_transaction.database().handle();
    fb::call([&](ThrowStatusWrapper *st) {
        impl->statement = attachment->prepare(st, m_transaction.handle(), 0, text.constData(), 3,
                                              IStatement::PREPARE_PREFETCH_METADATA);
        impl->type = impl->statement->getType(st);
        impl->inMeta = impl->statement->getInputMetadata(st);
        impl->outMeta = impl->statement->getOutputMetadata(st);
    });
    auto index = std::make_shared<QHash<QString, int>>();
    fb::call([&](ThrowStatusWrapper *st) {
        IMessageMetadata *meta = impl->outMeta;
        const unsigned count = meta->getCount(st);
        impl->outBuffer.assign(meta->getMessageLength(st), 0);
        impl->columns.reserve(count);
        for (unsigned i = 0; i < count; ++i) {
            QString name = QString::fromUtf8(meta->getAlias(st, i));
            if (name.isEmpty())
                name = QString::fromUtf8(meta->getField(st, i));
            name = name.toUpper();
            // With duplicate names the first column wins, so field() by name reads the leftmost;
            // later ones are reached by index.
            if (!index->contains(name))
                index->insert(name, static_cast<int>(i));
            OutputColumn column;
            // Firebird marks a nullable column by the lowest bit of its type; clearing it leaves
            // the bare type the switch in fetch() expects.
            column.type = meta->getType(st, i) & ~1u;
            column.scale = meta->getScale(st, i);
            column.charset = meta->getCharSet(st, i);
            column.length = meta->getLength(st, i);
            column.offset = meta->getOffset(st, i);
            column.nullOffset = meta->getNullOffset(st, i);
            column.subType = meta->getSubType(st, i);
            impl->columns.push_back(column);
        }
    });
    // The index is shared with every Row taken from this statement, so those rows keep it after
    // setSql() or destruction.
    m_fieldIndex = index;
    m_impl = std::move(impl);
}

namespace {

// An open blob handle that is never left behind: when a segment call throws, the blob is
// cancelled (a new one) or closed (a read one) and its handle released.
class OpenBlob
{
public:
    OpenBlob(IBlob *blob, bool created)
        : m_blob(blob)
        , m_created(created)
    {}
    ~OpenBlob()
    {
        if (!m_blob)
            return;
        // Uses a fresh status rather than the caller's, and turns a failure into release(), since
        // this destructor may run while an exception unwinds.
        ThrowStatusWrapper status(fb::master()->getStatus());
        try {
            if (m_created)
                m_blob->cancel(&status);
            else
                m_blob->close(&status);
        } catch (const FbException &) {
            m_blob->release();
        }
        status.dispose();
    }
    OpenBlob(const OpenBlob &) = delete;
    OpenBlob &operator=(const OpenBlob &) = delete;

    IBlob *operator->() const { return m_blob; }
    // Closing ends the handle; it is not touched again even when closing throws.
    void close(ThrowStatusWrapper *status)
    {
        // The member is cleared first, so the destructor, run while a failure unwinds, finds
        // nothing left to cancel or close.
        IBlob *blob = m_blob;
        m_blob = nullptr;
        try {
            blob->close(status);
        } catch (...) {
            blob->release();
            throw;
        }
    }

private:
    IBlob *m_blob;
    bool m_created;
};

// Creates a blob, writes `bytes` in kBlobSegment pieces and returns its id for the input message;
// 70000 bytes go as 32768, 32768 and 4464. Empty bytes still give an empty blob. If a write
// throws, OpenBlob cancels the blob.
ISC_QUAD writeBlob(IAttachment *attachment, ITransaction *transaction, const QByteArray &bytes)
{
    ISC_QUAD id{};
    fb::call([&](ThrowStatusWrapper *st) {
        OpenBlob blob(attachment->createBlob(st, transaction, &id, 0, nullptr), true);
        for (qsizetype offset = 0; offset < bytes.size(); offset += kBlobSegment) {
            const auto length = std::min<qsizetype>(kBlobSegment, bytes.size() - offset);
            blob->putSegment(st, static_cast<unsigned>(length), bytes.constData() + offset);
        }
        blob.close(st);
    });
    return id;
}

// Reads until getSegment reports anything other than a whole or a partial segment. RESULT_SEGMENT
// means the piece filled the buffer and the rest comes on the next call, so both results are
// appended.
QByteArray readBlob(IAttachment *attachment, ITransaction *transaction, ISC_QUAD id)
{
    QByteArray bytes;
    fb::call([&](ThrowStatusWrapper *st) {
        OpenBlob blob(attachment->openBlob(st, transaction, &id, 0, nullptr), false);
        char buffer[kBlobSegment];
        for (;;) {
            unsigned got = 0;
            const int result = blob->getSegment(st, sizeof buffer, buffer, &got);
            if (result == IStatus::RESULT_OK || result == IStatus::RESULT_SEGMENT)
                bytes.append(buffer, got);
            else
                break;
        }
        blob.close(st);
    });
    return bytes;
}

// How one bound value travels in the input message.
struct InputField
{
    unsigned type = 0;
    int scale = 0;
    unsigned length = 0;
    unsigned charset = 0;
    QByteArray bytes; // already encoded payload
    bool null = true;
};

// The object's bytes in host order, as the message layout expects them.
template <typename T>
QByteArray rawBytes(const T &v)
{
    return QByteArray(reinterpret_cast<const char *>(&v), sizeof v);
}

// Picks the message type from the bound value rather than the parameter; the server converts it to
// the parameter's type. The exception is text or bytes bound to a blob parameter, which are first
// written as a blob and sent as its id.
InputField encode(const Value &value, unsigned targetType, IAttachment *attachment,
                  ITransaction *transaction)
{
    InputField f;
    f.type = targetType;
    if (value.isNull())
        return f;
    f.null = false;
    const bool blobTarget = targetType == SQL_BLOB;
    const auto &data = value.data();
    if (blobTarget &&
        (std::holds_alternative<QString>(data) || std::holds_alternative<QByteArray>(data))) {
        const QByteArray bytes = value.asBytes();
        f.type = SQL_BLOB;
        f.length = sizeof(ISC_QUAD);
        f.bytes = rawBytes(writeBlob(attachment, transaction, bytes));
        return f;
    }
    if (auto p = std::get_if<qint64>(&data)) {
        f.type = SQL_INT64;
        f.length = sizeof(ISC_INT64);
        f.bytes = rawBytes(static_cast<ISC_INT64>(*p));
    } else if (auto p = std::get_if<Decimal>(&data)) {
        // A mantissa that fits 64 bits goes as a scaled INT64: mantissa 1234 with scale 2 is sent
        // as 1234 at scale -2, that is 12.34. A larger one goes as its text.
        const __int128 m = p->mantissa();
        if (m <= INT64_MAX && m >= INT64_MIN) {
            f.type = SQL_INT64;
            f.scale = -p->scale();
            f.length = sizeof(ISC_INT64);
            f.bytes = rawBytes(static_cast<ISC_INT64>(m));
        } else {
            const QByteArray text = p->toString().toUtf8();
            f.type = SQL_VARYING;
            f.charset = kCharsetUtf8;
            f.length = static_cast<unsigned>(text.size());
            f.bytes = text;
        }
    } else if (auto p = std::get_if<double>(&data)) {
        f.type = SQL_DOUBLE;
        f.length = sizeof(double);
        f.bytes = rawBytes(*p);
    } else if (auto p = std::get_if<QString>(&data)) {
        const QByteArray text = p->toUtf8();
        // Texts over 32765 bytes are refused here; a blob target never reaches this check, as the
        // branch above handles it.
        if (text.size() > 32765)
            throw DbError(QStringLiteral("Text parameter too long (%1 bytes)").arg(text.size()));
        f.type = SQL_VARYING;
        f.charset = kCharsetUtf8;
        f.length = static_cast<unsigned>(text.size());
        f.bytes = text;
    } else if (auto p = std::get_if<QByteArray>(&data)) {
        if (p->size() > 32765)
            throw DbError(QStringLiteral("Binary parameter too long (%1 bytes)").arg(p->size()));
        f.type = SQL_VARYING;
        f.charset = kCharsetOctets;
        f.length = static_cast<unsigned>(p->size());
        f.bytes = *p;
    } else if (auto p = std::get_if<QDate>(&data)) {
        f.type = SQL_TYPE_DATE;
        f.length = sizeof(ISC_DATE);
        f.bytes = rawBytes(fb::util()->encodeDate(p->year(), p->month(), p->day()));
    } else if (auto p = std::get_if<QTime>(&data)) {
        f.type = SQL_TYPE_TIME;
        f.length = sizeof(ISC_TIME);
        f.bytes =
            rawBytes(fb::util()->encodeTime(p->hour(), p->minute(), p->second(), p->msec() * 10));
    } else if (auto p = std::get_if<QDateTime>(&data)) {
        // The QDateTime's own date and time are sent as the wall time, with no zone conversion.
        ISC_TIMESTAMP ts;
        const QDate d = p->date();
        const QTime t = p->time();
        ts.timestamp_date = fb::util()->encodeDate(d.year(), d.month(), d.day());
        ts.timestamp_time = fb::util()->encodeTime(t.hour(), t.minute(), t.second(), t.msec() * 10);
        f.type = SQL_TIMESTAMP;
        f.length = sizeof ts;
        f.bytes = rawBytes(ts);
    } else if (auto p = std::get_if<bool>(&data)) {
        f.type = SQL_BOOLEAN;
        f.length = 1;
        f.bytes = QByteArray(1, *p ? 1 : 0);
    }
    return f;
}

// Removes only trailing spaces, the padding of CHAR columns; leading spaces and other blanks stay.
QString trimRight(const QString &s)
{
    int end = s.size();
    while (end > 0 && s[end - 1] == u' ')
        --end;
    return s.left(end);
}

} // namespace

// Closes any open cursor and clears the previous row first, so the same statement can run again
// with new bindings without setSql().
Query &Query::execute()
{
    m_transaction.database().checkThread();
    prepare();
    Impl &impl = *m_impl;
    impl.closeCursor();
    m_current.clear();
    m_eof = true;
    m_rowsAffected = 0;
    m_transaction.ensureStarted();
    IAttachment *attachment = m_transaction.database().handle();
    ITransaction *transaction = m_transaction.handle();

    // Input message: our own layout, typed by the values bound; the server converts them to
    // the parameters' types.
    IMessageMetadata *inMeta = nullptr;
    std::vector<unsigned char> inBuffer;
    const unsigned inCount =
        fb::call([&](ThrowStatusWrapper *st) { return impl.inMeta->getCount(st); });
    // Every '?' must come from a :NAME; a mismatch, such as a literal '?' written in the text, is
    // refused before anything is sent.
    if (inCount != static_cast<unsigned>(m_parsed.names.size()))
        throw DbError(QStringLiteral("Statement has %1 parameters, %2 named: %3")
                          .arg(inCount)
                          .arg(m_parsed.names.size())
                          .arg(m_sql));
    std::vector<InputField> fields;
    fields.reserve(inCount);
    for (unsigned i = 0; i < inCount; ++i) {
        const unsigned target =
            fb::call([&](ThrowStatusWrapper *st) { return impl.inMeta->getType(st, i) & ~1u; });
        // A name never bound gets a default-constructed Value.
        fields.push_back(encode(m_bindings.value(m_parsed.names[static_cast<int>(i)]), target,
                                attachment, transaction));
    }
    // The input layout is a copy of the statement's own metadata, retyped only for non-null
    // fields.
    if (inCount > 0) {
        fb::call([&](ThrowStatusWrapper *st) {
            IMetadataBuilder *builder = impl.inMeta->getBuilder(st);
            for (unsigned i = 0; i < inCount; ++i) {
                const InputField &f = fields[i];
                if (f.null)
                    continue; // keeps the parameter's own type
                // Setting the nullable bit makes the server honour the null flag written into the
                // buffer.
                builder->setType(st, i, f.type | 1u);
                builder->setScale(st, i, f.scale);
                builder->setLength(st, i, f.length);
                if (f.type == SQL_VARYING)
                    builder->setCharSet(st, i, f.charset);
                if (f.type == SQL_BLOB)
                    builder->setSubType(st, i, 0);
            }
            inMeta = builder->getMetadata(st);
            builder->release();
            inBuffer.assign(inMeta->getMessageLength(st), 0);
            for (unsigned i = 0; i < inCount; ++i) {
                const InputField &f = fields[i];
                // Null flag -1 marks NULL and 0 a value.
                auto *nullFlag = reinterpret_cast<short *>(&inBuffer[inMeta->getNullOffset(st, i)]);
                unsigned char *slot = &inBuffer[inMeta->getOffset(st, i)];
                if (f.null) {
                    *nullFlag = -1;
                    continue;
                }
                *nullFlag = 0;
                if (f.type == SQL_VARYING) {
                    // A VARYING slot is a 16-bit length followed by the bytes; "abc" is 3 then a,
                    // b, c. The size checks in encode() keep the length in range.
                    const auto len = static_cast<unsigned short>(f.bytes.size());
                    std::memcpy(slot, &len, sizeof len);
                    std::memcpy(slot + sizeof len, f.bytes.constData(), len);
                } else {
                    std::memcpy(slot, f.bytes.constData(), static_cast<size_t>(f.bytes.size()));
                }
            }
        });
    }

    // Releases the built input metadata whether execute() returns or throws; the pointer is null
    // when the statement has no parameters.
    struct MetaReleaser
    {
        IMessageMetadata *meta;
        ~MetaReleaser()
        {
            if (meta)
                meta->release();
        }
    } releaser{inMeta};

    // Only select kinds get a cursor; anything else, EXECUTE PROCEDURE and RETURNING included,
    // runs at once.
    const bool isSelect =
        impl.type == isc_info_sql_stmt_select || impl.type == isc_info_sql_stmt_select_for_upd;
    const unsigned outCount =
        fb::call([&](ThrowStatusWrapper *st) { return impl.outMeta->getCount(st); });
    fb::call([&](ThrowStatusWrapper *st) {
        if (isSelect) {
            impl.cursor = impl.statement->openCursor(st, transaction, inMeta,
                                                     inBuffer.empty() ? nullptr : inBuffer.data(),
                                                     impl.outMeta, 0);
        } else {
            impl.statement->execute(
                st, transaction, inMeta, inBuffer.empty() ? nullptr : inBuffer.data(),
                outCount ? impl.outMeta : nullptr, outCount ? impl.outBuffer.data() : nullptr);
            // Cleared so rowsAffected() asks the server on first use; after a select it stays at
            // 0.
            m_rowsAffected.reset();
        }
    });
    if (isSelect) {
        // Reads the first row so field() works right after execute(); an empty result leaves m_eof
        // true.
        fetch();
    } else if (outCount > 0) {
        // The procedure's output (or RETURNING) is a single row already in the buffer.
        m_eof = false;
        fetch();
    }
    return *this;
}

// Asked of the statement once per execute() and then cached.
qint64 Query::rowsAffected() const
{
    if (!m_rowsAffected) {
        m_transaction.database().checkThread();
        m_rowsAffected = fb::call([&](ThrowStatusWrapper *st) {
            return static_cast<qint64>(m_impl->statement->getAffectedRecords(st));
        });
    }
    return *m_rowsAffected;
}

// With a cursor, moves to the next row and decodes it; without one, it decodes the single output
// row that execute() left in the buffer. Any fetch result other than RESULT_OK ends the data and
// closes the cursor.
void Query::fetch()
{
    Impl &impl = *m_impl;
    if (impl.cursor) {
        int result = 0;
        try {
            // Uses the statement's shared status wrapper, so Firebird's exception is turned into a
            // DbError here rather than by fb::call().
            result = impl.cursor->fetchNext(&impl.fetchWrapper, impl.outBuffer.data());
        } catch (const FbException &e) {
            throw fb::toError(e.getStatus());
        }
        if (result != IStatus::RESULT_OK) {
            m_eof = true;
            m_current.clear();
            impl.closeCursor();
            return;
        }
    }
    m_eof = false;
    IAttachment *attachment = m_transaction.database().handle();
    ITransaction *transaction = m_transaction.handle();
    const unsigned char *buffer = impl.outBuffer.data();
    m_current.clear();
    m_current.reserve(impl.columns.size());
    for (OutputColumn &column : impl.columns) {
        short isNull;
        std::memcpy(&isNull, buffer + column.nullOffset, sizeof isNull);
        // A nonzero null flag gives a default Value for the column.
        if (isNull) {
            m_current.emplace_back();
            continue;
        }
        const unsigned char *p = buffer + column.offset;
        switch (column.type) {
        case SQL_TEXT: {
            const char *text = reinterpret_cast<const char *>(p);
            // Octets columns stay raw bytes; other text is decoded with its space padding trimmed.
            if (column.charset == kCharsetOctets)
                m_current.emplace_back(QByteArray(text, column.length));
            else
                m_current.emplace_back(textOf(column, text, column.length, true));
            break;
        }
        case SQL_VARYING: {
            unsigned short len;
            std::memcpy(&len, p, sizeof len);
            const char *text = reinterpret_cast<const char *>(p + sizeof len);
            if (column.charset == kCharsetOctets)
                m_current.emplace_back(QByteArray(text, len));
            else
                m_current.emplace_back(textOf(column, text, len, false));
            break;
        }
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64: {
            qint64 v = 0;
            if (column.type == SQL_SHORT) {
                short s;
                std::memcpy(&s, p, sizeof s);
                v = s;
            } else if (column.type == SQL_LONG) {
                ISC_LONG l;
                std::memcpy(&l, p, sizeof l);
                v = l;
            } else {
                ISC_INT64 l;
                std::memcpy(&l, p, sizeof l);
                v = l;
            }
            // A negative scale makes an exact numeric a Decimal: NUMERIC(9,2) stored as 1234 reads
            // as fromMantissa(1234, 2), which is 12.34.
            if (column.scale < 0)
                m_current.emplace_back(Decimal::fromMantissa(v, -column.scale));
            else
                m_current.emplace_back(v);
            break;
        }
        case SQL_FLOAT: {
            float f;
            std::memcpy(&f, p, sizeof f);
            m_current.emplace_back(static_cast<double>(f));
            break;
        }
        case SQL_DOUBLE:
        case SQL_D_FLOAT: {
            double d;
            std::memcpy(&d, p, sizeof d);
            m_current.emplace_back(d);
            break;
        }
        case SQL_TYPE_DATE: {
            ISC_DATE d;
            std::memcpy(&d, p, sizeof d);
            // Days count from the Firebird epoch: 0 reads as 17 November 1858 and 1 as the 18th.
            m_current.emplace_back(QDate::fromJulianDay(kFirebirdEpochJulianDay + d));
            break;
        }
        case SQL_TYPE_TIME: {
            ISC_TIME t;
            std::memcpy(&t, p, sizeof t);
            m_current.emplace_back(
                QTime::fromMSecsSinceStartOfDay(static_cast<int>(t / kTimeUnitsPerMs)));
            break;
        }
        case SQL_TIMESTAMP: {
            ISC_TIMESTAMP ts;
            std::memcpy(&ts, p, sizeof ts);
            const QDate date = QDate::fromJulianDay(kFirebirdEpochJulianDay + ts.timestamp_date);
            const QTime time = QTime::fromMSecsSinceStartOfDay(
                static_cast<int>(ts.timestamp_time / kTimeUnitsPerMs));
            m_current.emplace_back(impl.timestamps.make(date, time));
            break;
        }
        case SQL_BLOB: {
            ISC_QUAD id;
            std::memcpy(&id, p, sizeof id);
            // Each row's blob is read in the current transaction while the row is decoded.
            const QByteArray bytes = readBlob(attachment, transaction, id);
            // Subtype 1 is text and is decoded as UTF-8, unless its charset is octets.
            if (column.subType == 1 && column.charset != kCharsetOctets)
                m_current.emplace_back(QString::fromUtf8(bytes));
            else
                m_current.emplace_back(bytes);
            break;
        }
        case SQL_BOOLEAN:
            m_current.emplace_back(*p != 0);
            break;
        // Types not handled here give a default Value.
        default:
            m_current.emplace_back();
            break;
        }
    }
}

// Does nothing at end of data or before any execute(). Without a cursor the single output row has
// already been seen, so this step reaches end of data.
void Query::next()
{
    if (m_eof || !m_impl)
        return;
    m_transaction.database().checkThread();
    if (!m_impl->cursor) {
        m_eof = true;
        m_current.clear();
        return;
    }
    fetch();
}

// Keeps the prepared statement, so execute() can run it again without preparing.
void Query::close()
{
    if (m_impl)
        m_impl->closeCursor();
    m_eof = true;
    m_current.clear();
}

// Throws for a statement never prepared or a name not among the columns; a known name at end of
// data gives a default Value.
Value Query::field(const QString &name) const
{
    if (!m_fieldIndex)
        throw DbError(QStringLiteral("Statement not executed: %1").arg(m_sql));
    auto it = m_fieldIndex->constFind(name.toUpper());
    if (it == m_fieldIndex->constEnd())
        throw DbError(QStringLiteral("Unknown column %1 in statement: %2").arg(name, m_sql));
    return field(*it);
}

Value Query::field(int index) const
{
    if (m_eof || index < 0 || static_cast<size_t>(index) >= m_current.size())
        return {};
    return m_current[static_cast<size_t>(index)];
}

// Moves the value out and leaves a default Value, so a second takeField() or field() on that index
// returns a default one.
Value Query::takeField(int index)
{
    if (m_eof || index < 0 || static_cast<size_t>(index) >= m_current.size())
        return {};
    return std::exchange(m_current[static_cast<size_t>(index)], Value());
}

// Each call goes through fieldNames(), so it queries the metadata again.
int Query::fieldCount() const
{
    // Counted from the statement's columns, not from the name index: two columns may share a
    // name (a join selecting FECHA_ENTREGA from both sides), and each is still a column.
    return m_impl ? static_cast<int>(fieldNames().size()) : 0;
}

// Asks the metadata on each call; a name is the alias, else the field name, upper-cased, with
// duplicates kept.
QStringList Query::fieldNames() const
{
    QStringList names;
    if (!m_impl)
        return names;
    fb::call([&](ThrowStatusWrapper *st) {
        const unsigned count = m_impl->outMeta->getCount(st);
        for (unsigned i = 0; i < count; ++i) {
            QString name = QString::fromUtf8(m_impl->outMeta->getAlias(st, i));
            if (name.isEmpty())
                name = QString::fromUtf8(m_impl->outMeta->getField(st, i));
            names << name.toUpper();
        }
    });
    return names;
}

// Copies the current values and shares the name index; at end of data the row is empty, so every
// lookup gives a default Value.
Row Query::row() const
{
    return Row(m_fieldIndex, m_eof ? std::vector<Value>() : m_current);
}

// Collects rows from the current one to the end, so rows already passed with next() are left out;
// the query is at end of data afterwards.
std::vector<Row> Query::fetchAll()
{
    std::vector<Row> rows;
    while (!m_eof) {
        rows.push_back(row());
        next();
    }
    return rows;
}

} // namespace rq

namespace rq {
// Wraps a name in double quotes and doubles any inside: ab"c becomes "ab""c", which
// skipQuotedOrComment() reads back as one quoted token.
QString quoteIdentifier(const QString &name)
{
    QString quoted = name;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}
} // namespace rq
