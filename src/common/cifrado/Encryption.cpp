/*
 * Encrypts and decrypts bytes and text with AES-256 in ECB mode without padding, and wraps the
 * result in Base64 broken into lines. A passphrase becomes a fixed-size key by zero-padding or
 * cutting it and then reversing the bytes within each 4-byte word. EncryptBytes prefixes the plain
 * length as a little-endian 32-bit integer, encrypts whole blocks, and Base64-encodes the result.
 * DecryptBytes checks that frame, decrypts, and cuts the block fill using the stored length. Text
 * always travels as Windows-1252 bytes.
 */
#include "common/cifrado/Encryption.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QtEndian>

#include <openssl/evp.h>

#include <memory>
#include <stdexcept>

namespace rq::crypto {
namespace {

constexpr int kBlock = 16;
constexpr int kLineLength = 64;

struct CipherContextDeleter
{
    void operator()(EVP_CIPHER_CTX *context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter>;

// A block cipher context without padding: every call works on whole blocks only.
CipherContext blockCipher(const AesKey &key, bool encrypt)
{
    CipherContext context(EVP_CIPHER_CTX_new());
    if (!context)
        return {};
    const auto *keyBytes = reinterpret_cast<const unsigned char *>(key.standardKey().constData());
    // With padding off, every update must return exactly one block. Any failure leaves an empty
    // pointer, which runStream treats as failure.
    if (EVP_CipherInit_ex(context.get(), EVP_aes_256_ecb(), nullptr, keyBytes, nullptr,
                          encrypt ? 1 : 0) != 1 ||
        EVP_CIPHER_CTX_set_padding(context.get(), 0) != 1)
        return {};
    return context;
}

bool cipherBlock(EVP_CIPHER_CTX *context, const char *in, char *out)
{
    int written = 0;
    return EVP_CipherUpdate(context, reinterpret_cast<unsigned char *>(out), &written,
                            reinterpret_cast<const unsigned char *>(in), kBlock) == 1 &&
           written == kBlock;
}

// Reads up to one block; 0 at the end, -1 on a read error.
qint64 readBlock(QIODevice &source, char *buffer)
{
    qint64 total = 0;
    // Loops because a device may return fewer bytes than asked. A short total therefore means end
    // of data, not a pause.
    while (total < kBlock) {
        const qint64 n = source.read(buffer + total, kBlock - total);
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        total += n;
    }
    return total;
}

bool runStream(QIODevice &source, QIODevice &destination, const AesKey &key, bool encrypt)
{
    CipherContext context = blockCipher(key, encrypt);
    if (!context)
        return false;
    for (;;) {
        // The input buffer is zeroed so a final partial block is zero-filled when encrypting. For
        // example, 20 bytes become two blocks, the second holding 4 bytes and 12 zeros.
        char in[kBlock] = {};
        char out[kBlock];
        const qint64 n = readBlock(source, in);
        if (n < 0)
            return false;
        // Empty input ends at once with success and writes nothing.
        if (n == 0)
            return true;
        // Ciphertext must be whole blocks. A trailing partial block fails the whole decryption.
        if (!encrypt && n < kBlock)
            return false;
        if (!cipherBlock(context.get(), in, out) || destination.write(out, kBlock) != kBlock)
            return false;
    }
}

using StreamRoutine = bool (*)(QIODevice &, QIODevice &, const AesKey &);

// Runs a stream routine over bytes in memory.
std::optional<QByteArray> overBytes(StreamRoutine routine, QByteArray input, const AesKey &key)
{
    // Input is taken by value because QBuffer needs a non-const array to wrap.
    QBuffer in(&input);
    QByteArray output;
    QBuffer out(&output);
    in.open(QIODevice::ReadOnly);
    out.open(QIODevice::WriteOnly);
    if (!routine(in, out, key))
        return std::nullopt;
    out.close();
    return output;
}

} // namespace

QByteArray AesKey::keyBuffer(const QByteArray &passphrase)
{
    QByteArray buffer(kSize, '\0');
    // Copies at most kSize bytes. A shorter passphrase leaves the rest of the buffer as zeros, and
    // a longer one is cut.
    const qsizetype n = qMin<qsizetype>(passphrase.size(), kSize);
    std::copy_n(passphrase.constData(), n, buffer.data());
    return buffer;
}

QByteArray AesKey::reorderedKey(const QByteArray &keyBuffer)
{
    // The input is sized first, so a buffer of any length yields a key of exactly kSize bytes.
    const QByteArray buffer = AesKey::keyBuffer(keyBuffer);
    QByteArray key(kSize, '\0');
    for (int i = 0; i < kSize / 4; ++i)
        for (int j = 0; j < 4; ++j)
            key[4 * i + j] = buffer[4 * i + 3 - j];
    return key;
}

AesKey AesKey::fromKeyBuffer(const QByteArray &keyBuffer)
{
    AesKey key;
    key.m_standardKey = reorderedKey(keyBuffer);
    return key;
}

AesKey AesKey::fromPassphrase(const QString &passphrase)
{
    return fromKeyBuffer(keyBuffer(toWindows1252(passphrase)));
}

bool EncryptStream(QIODevice &source, QIODevice &destination, const AesKey &key)
{
    return runStream(source, destination, key, true);
}

bool DecryptStream(QIODevice &source, QIODevice &destination, const AesKey &key)
{
    return runStream(source, destination, key, false);
}

QByteArray EncodeBase64(const char *data, qsizetype length)
{
    if (data == nullptr || length <= 0)
        return {};
    const QByteArray plain = QByteArray(data, length).toBase64();
    QByteArray text;
    // Reserves room for one CRLF per 64-character line plus the trailing NUL. For example, 100
    // Base64 characters become 64+CRLF then 36+CRLF.
    text.reserve(plain.size() + (plain.size() / kLineLength + 1) * 2 + 1);
    for (qsizetype at = 0; at < plain.size(); at += kLineLength) {
        text += plain.mid(at, kLineLength);
        text += "\r\n";
    }
    // The returned bytes end in a NUL. DecodeBase64 strips trailing NULs, so the output
    // round-trips.
    text += '\0';
    return text;
}

bool DecodeBase64(const QByteArray &text, QByteArray &destination)
{
    QByteArray compact;
    compact.reserve(text.size());
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == '\0')
        --end;
    for (qsizetype i = 0; i < end; ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n')
            continue;
        compact += c;
    }
    // Input that is empty once NULs and line breaks are removed is rejected rather than decoded to
    // nothing.
    if (compact.isEmpty())
        return false;
    const auto result = QByteArray::fromBase64Encoding(
        compact, QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        return false;
    // Appends to the destination instead of replacing it, so callers pass an empty array.
    destination += result.decoded;
    return true;
}

QByteArray EncryptBytes(const QByteArray &plain, const QByteArray &passphrase)
{
    const AesKey key = AesKey::fromKeyBuffer(AesKey::keyBuffer(passphrase));
    QByteArray framed(4, '\0');
    // The first 4 bytes hold the plain length, needed later to cut the zero fill from the last
    // block.
    qToLittleEndian<qint32>(static_cast<qint32>(plain.size()), framed.data());
    const auto blocks = overBytes(EncryptStream, plain, key);
    if (!blocks)
        return {};
    framed += *blocks;
    return EncodeBase64(framed.constData(), framed.size());
}

QString EncryptText(const QString &text, const QString &passphrase)
{
    return QString::fromLatin1(EncryptBytes(toWindows1252(text), toWindows1252(passphrase)));
}

std::optional<QByteArray> DecryptBytes(const QByteArray &base64, const QByteArray &passphrase)
{
    QByteArray framed;
    if (!DecodeBase64(base64, framed) || framed.size() < 4)
        return std::nullopt;
    const qint64 length = qFromLittleEndian<qint32>(framed.constData());
    const qint64 encrypted = framed.size() - 4;
    // The block count must match the stored length rounded up. For example, a length of 20 needs
    // exactly 32 encrypted bytes. A negative length or a partial block is rejected.
    if (length < 0 || encrypted % kBlock != 0 ||
        (length + kBlock - 1) / kBlock != encrypted / kBlock)
        return std::nullopt;

    const AesKey key = AesKey::fromKeyBuffer(AesKey::keyBuffer(passphrase));
    auto plain = overBytes(DecryptStream, framed.mid(4), key);
    // Cuts the zero fill, leaving exactly the stored number of plain bytes.
    if (plain)
        plain->truncate(length);
    return plain;
}

std::optional<QString> DecryptText(const QString &base64, const QString &passphrase)
{
    // Base64 text is plain ASCII, so the Latin-1 conversion keeps it byte for byte.
    const auto plain = DecryptBytes(base64.toLatin1(), toWindows1252(passphrase));
    if (!plain)
        return std::nullopt;
    return fromWindows1252(*plain);
}

bool isPassphraseWellFormed(const QString &passphrase)
{
    // Accepts exactly eight capital letters followed by four digits, for example "ABCDEFGH1234".
    static const QRegularExpression form(QStringLiteral("^[A-Z]{8}[0-9]{4}$"));
    return form.match(passphrase).hasMatch();
}

// Qt reaches Windows-1252 through ICU; without it the key would silently be wrong, so a
// build without ICU fails loudly instead.
QByteArray toWindows1252(const QString &text)
{
    QStringEncoder encoder("windows-1252");
    if (!encoder.isValid())
        throw std::runtime_error("Windows-1252 is not available to Qt (ICU missing)");
    return encoder.encode(text);
}

QString fromWindows1252(const QByteArray &bytes)
{
    // Fails the same way as toWindows1252 when the codec is missing, so neither direction can
    // silently mis-decode.
    QStringDecoder decoder("windows-1252");
    if (!decoder.isValid())
        throw std::runtime_error("Windows-1252 is not available to Qt (ICU missing)");
    return decoder.decode(bytes);
}

} // namespace rq::crypto
