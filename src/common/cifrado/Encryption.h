#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class QIODevice;

// The cipher of the values in a notification's approval link. The approval endpoint outside
// the program decrypts them, so the byte layout is an external format kept bit for bit:
//
//   base64( length as 4-byte little-endian signed integer
//           + AES-256-ECB of the bytes, zero-padded to whole 16-byte blocks )
//
// in lines of 64 characters, each ended by CR LF, the text closed by one NUL character.
// The key is the passphrase's Windows-1252 bytes, zero-padded (or cut) to 32 bytes, with the
// bytes of every 4-byte group in reverse order: the endpoint's cipher loads the key as
// little-endian words, which is standard AES under that reordered key.
//
// The passphrase is never written in the code: it is a setting shared with the endpoint.
namespace rq::crypto {

// The 32-byte key of the cipher, from the key buffer or from a passphrase.
class AesKey
{
public:
    static constexpr int kSize = 32;

    // The passphrase's bytes copied into 32 zero bytes from position 0, cut at 32.
    static QByteArray keyBuffer(const QByteArray &passphrase);
    // The buffer with the bytes of each 4-byte group reversed: the standard AES-256 key.
    static QByteArray reorderedKey(const QByteArray &keyBuffer);

    // From a key buffer as keyBuffer() makes it (shorter buffers are zero-padded).
    static AesKey fromKeyBuffer(const QByteArray &keyBuffer);
    static AesKey fromPassphrase(const QString &passphrase);

    // The key handed to the standard cipher.
    const QByteArray &standardKey() const { return m_standardKey; }

private:
    QByteArray m_standardKey;
};

// Reads the source 16 bytes at a time, zero-pads a short last read, and writes each block
// encrypted; the output is always a whole number of blocks. False when the cipher or a write
// fails (what was written so far stays).
bool EncryptStream(QIODevice &source, QIODevice &destination, const AesKey &key);
// The inverse, block by block. A source that does not end on a block boundary is refused:
// it was not made by EncryptStream.
bool DecryptStream(QIODevice &source, QIODevice &destination, const AesKey &key);

// Standard base64 in lines of 64 characters, each line (the last included) ended by CR LF,
// followed by one NUL byte. Empty data gives an empty text.
QByteArray EncodeBase64(const char *data, qsizetype length);
// Appends the decoded bytes to `destination`. Line breaks and a closing NUL are accepted; any
// other character outside the alphabet, or broken padding, returns false and appends nothing.
bool DecodeBase64(const QByteArray &text, QByteArray &destination);

// The text form: text and passphrase as their Windows-1252 bytes.
QByteArray EncryptBytes(const QByteArray &plain, const QByteArray &passphrase);
QString EncryptText(const QString &text, const QString &passphrase);
// nullopt for anything EncryptBytes cannot have made: broken base64, fewer than four bytes,
// a negative length, a length that disagrees with the number of blocks that follow.
std::optional<QByteArray> DecryptBytes(const QByteArray &base64, const QByteArray &passphrase);
std::optional<QString> DecryptText(const QString &base64, const QString &passphrase);

// The form the passphrase setting must have: eight capital letters A-Z followed by four
// digits. Callers check the setting with it before encrypting: a missing or mistyped setting
// would give links the endpoint cannot read.
bool isPassphraseWellFormed(const QString &passphrase);

// The 8-bit form of texts on the endpoint's side; characters it lacks become "?".
QByteArray toWindows1252(const QString &text);
QString fromWindows1252(const QByteArray &bytes);

} // namespace rq::crypto
