/*
 * Checks an AES-256 scheme against fixed vectors: the 32-byte key is the passphrase zero-padded or
 * cut to 32 bytes with each 4-byte group reversed, and the output is a 4-byte little-endian
 * length, then whole 16-byte blocks with the last one zero-filled, written as base64 in
 * 64-character lines ended by CRLF plus a final NUL. The helpers drive the stream cipher over
 * in-memory buffers and take a frame back to raw bytes. The tests cover round trips, the framing
 * arithmetic, rejection of malformed frames and the form of the passphrase setting.
 */
#include "common/cifrado/Encryption.h"

#include <QBuffer>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace rq::crypto;

namespace {

// A made-up passphrase of the production form (8 capital letters and 4 digits); the real one
// is a setting and never appears in the code.
const QByteArray kPassphrase = QByteArrayLiteral("ABCDEFGH1234");

// Runs one direction of the stream cipher between two in-memory buffers and returns whatever was
// written, even when the call fails; ok, when given, receives the call's result.
QByteArray run(bool encrypt, const QByteArray &input, const AesKey &key, bool *ok = nullptr)
{
    // QBuffer needs a non-const byte array, so the const input is copied first.
    QByteArray source = input;
    QBuffer in(&source);
    QByteArray output;
    QBuffer out(&output);
    in.open(QIODevice::ReadOnly);
    out.open(QIODevice::WriteOnly);
    const bool done = encrypt ? EncryptStream(in, out, key) : DecryptStream(in, out, key);
    if (ok)
        *ok = done;
    return output;
}

// Turns encrypted text back into the raw frame; a decode failure is recorded as a test failure,
// but the bytes decoded so far are still returned.
QByteArray framed(const QByteArray &base64)
{
    QByteArray bytes;
    EXPECT_TRUE(DecodeBase64(base64, bytes));
    return bytes;
}

// Reverses each 4-byte group in place, so "ABCDEFGH1234" becomes "DCBAHGFE4321"; callers pass
// 32-byte keys, so every group is whole.
QByteArray reversedGroups(const QByteArray &key)
{
    QByteArray out = key;
    for (int i = 0; i < key.size(); i += 4)
        for (int j = 0; j < 4; ++j)
            out[i + j] = key[i + 3 - j];
    return out;
}

} // namespace

TEST(Encryption, Fips197Aes256VectorThroughTheReorderedKey)
{
    // FIPS-197 appendix C.3: the endpoint's cipher reads its key buffer as little-endian
    // words, so the standard key enters it with every 4-byte group reversed.
    const QByteArray standardKey =
        QByteArray::fromHex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
    const QByteArray plain = QByteArray::fromHex("00112233445566778899aabbccddeeff");
    const QByteArray expected = QByteArray::fromHex("8ea2b7ca516745bfeafc49904b496089");

    // The cipher is given the reordered buffer, and standardKey must undo the reversal to give the
    // published key back.
    const AesKey key = AesKey::fromKeyBuffer(reversedGroups(standardKey));
    EXPECT_EQ(key.standardKey(), standardKey);
    EXPECT_EQ(run(true, plain, key).toHex(), expected.toHex());
    EXPECT_EQ(run(false, expected, key).toHex(), plain.toHex());
}

TEST(Encryption, KeyIsThePassphraseZeroPaddedWithEachGroupReversed)
{
    // A 12-byte passphrase fills the 32-byte buffer with 20 zero bytes.
    EXPECT_EQ(AesKey::keyBuffer(kPassphrase), kPassphrase + QByteArray(20, '\0'));
    EXPECT_EQ(AesKey::fromPassphrase(QString::fromLatin1(kPassphrase)).standardKey(),
              QByteArrayLiteral("DCBAHGFE4321") + QByteArray(20, '\0'));

    const QByteArray long40 = QByteArrayLiteral("0123456789abcdefghijklmnopqrstuvwxyzABCD");
    // Only the first 32 bytes count: a 40-byte passphrase gives the same ciphertext as its first
    // 32 bytes, but not as its first 31.
    EXPECT_EQ(AesKey::keyBuffer(long40), long40.left(32));
    EXPECT_EQ(EncryptBytes("texto", long40), EncryptBytes("texto", long40.left(32)));
    EXPECT_NE(EncryptBytes("texto", long40), EncryptBytes("texto", long40.left(31)));
}

TEST(Encryption, MatchesAnIndependentlyComputedCiphertext)
{
    // Computed with the openssl command line (aes-256-ecb, the reordered key, no padding) and
    // base64 on the 4-byte length and the blocks.
    EXPECT_EQ(EncryptBytes("SYSDBA", kPassphrase),
              QByteArray("BgAAAMhunWdllgs42lg/L2sPlKM=\r\n\0", 31));

    const QString path =
        QStringLiteral("C:\\Corvanta\\Datos\\Compañía de ejemplo con un nombre largo");
    // The 97 bytes are one 64-character line, CRLF, a 28-character line, CRLF and a NUL; the 92
    // base64 characters carry 68 bytes, which is the length plus four blocks.
    const QByteArray expected("OQAAAIj1fG8MYF8+zEZA6r3ZhuE2Q37X6g5vfQ/fasfss+Oz+AOfy1B1DMMvZNJ3\r\n"
                              "qnGi3pFsOvN8RnEKQeMDR9E5Fi0=\r\n\0",
                              64 + 2 + 28 + 2 + 1);
    EXPECT_EQ(EncryptText(path, QString::fromLatin1(kPassphrase)).toLatin1(), expected);
    EXPECT_EQ(DecryptText(QString::fromLatin1(expected), QString::fromLatin1(kPassphrase)), path);
}

TEST(Encryption, FramesTheLengthAndWholeBlocks)
{
    struct Case
    {
        qsizetype length;
        qsizetype blocks;
    } const cases[] = {{0, 0}, {1, 1}, {15, 1}, {16, 1}, {17, 2}, {32, 2}, {100, 7}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.length);
        const QByteArray plain(c.length, 'x');
        const QByteArray bytes = framed(EncryptBytes(plain, kPassphrase));
        ASSERT_EQ(bytes.size(), 4 + 16 * c.blocks);
        EXPECT_EQ(qFromLittleEndian<qint32>(bytes.constData()), c.length);
    }
    // The empty text is base64 of four zero bytes.
    EXPECT_EQ(EncryptBytes(QByteArray(), kPassphrase), QByteArray("AAAAAA==\r\n\0", 11));

    // Seventeen bytes: the second block holds the last byte and fifteen zero bytes.
    const QByteArray seventeen = QByteArrayLiteral("0123456789abcdefZ");
    const QByteArray bytes = framed(EncryptBytes(seventeen, kPassphrase));
    const AesKey key = AesKey::fromKeyBuffer(AesKey::keyBuffer(kPassphrase));
    // The second block starts at offset 4 + 16 = 20 and decrypts on its own, which shows that the
    // padding is zero bytes and that each block does not depend on the block before it.
    EXPECT_EQ(run(false, bytes.mid(4 + 16, 16), key), QByteArray("Z") + QByteArray(15, '\0'));
}

TEST(Encryption, Base64LinesOf64CharactersEndedByCrLfAndANul)
{
    // 100 bytes give 136 base64 characters, because 100 rounded up to 102 bytes is 34 groups of 4
    // characters.
    const QByteArray text = EncodeBase64(QByteArray(100, 'q').constData(), 100);
    ASSERT_TRUE(text.endsWith(QByteArray("\r\n\0", 3)));
    // Dropping CR, LF and NUL and then splitting on LF leaves a CR on each full line, so those
    // lines have 65 characters.
    const QList<QByteArray> lines = text.chopped(3).split('\n');
    ASSERT_EQ(lines.size(), 3); // 136 characters: 64, 64 and 8
    EXPECT_EQ(lines[0], QByteArray::fromRawData(text.constData(), 64) + '\r');
    EXPECT_EQ(lines[1].size(), 65);
    EXPECT_EQ(lines[2].size(), 8);
    // An empty input gives nothing at all, not even the line ending; EncryptBytes of empty text is
    // different because its frame still holds the 4-byte length.
    EXPECT_TRUE(EncodeBase64(nullptr, 0).isEmpty());

    // Decoding appends to what the target already holds instead of replacing it.
    QByteArray decoded("kept");
    EXPECT_TRUE(DecodeBase64(text, decoded));
    EXPECT_EQ(decoded, QByteArray("kept") + QByteArray(100, 'q'));
}

TEST(Encryption, RoundTripsKeepEveryByteIncludingTrailingZeros)
{
    // Plaintexts that end in zero bytes look like padding, so only the stored length can bring
    // them back exactly.
    const QByteArray cases[] = {
        QByteArray(),
        QByteArrayLiteral("SYSDBA"),
        QByteArray(16, 'a'),
        QByteArray(17, 'b'),
        QByteArray("fin con ceros\0\0\0", 16),
        QByteArray(3, '\0'),
        QByteArray(1000, '\xff'),
    };
    for (const QByteArray &plain : cases) {
        SCOPED_TRACE(plain.toHex().left(40).constData());
        const auto back = DecryptBytes(EncryptBytes(plain, kPassphrase), kPassphrase);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, plain);
    }
    const QString spanish = QStringLiteral("Compañía «Año» – 100 €");
    EXPECT_EQ(DecryptText(EncryptText(spanish, QStringLiteral("ABCDEFGH1234")),
                          QStringLiteral("ABCDEFGH1234")),
              spanish);
    EXPECT_EQ(toWindows1252(QStringLiteral("ñ€")), QByteArray("\xf1\x80"));

    // Another passphrase does not give the text back.
    const auto other = DecryptBytes(EncryptBytes("secreto", kPassphrase), "ZYXWVUTS9876");
    ASSERT_TRUE(other.has_value());
    EXPECT_NE(*other, QByteArrayLiteral("secreto"));
}

TEST(Encryption, RefusesMalformedInputWithoutReadingPastIt)
{
    // Builds well-formed base64 around any length and blocks, so each case below fails only on how
    // the two disagree.
    auto frame = [](qint32 length, const QByteArray &blocks) {
        QByteArray bytes(4, '\0');
        qToLittleEndian<qint32>(length, bytes.data());
        bytes += blocks;
        return EncodeBase64(bytes.constData(), bytes.size());
    };
    const QByteArray oneBlock(16, 'k');
    struct Case
    {
        const char *what;
        QByteArray text;
    } const cases[] = {
        {"empty", QByteArray()},
        {"only a NUL", QByteArray(1, '\0')},
        {"not base64", QByteArrayLiteral("@@@@")},
        {"broken padding", QByteArrayLiteral("AAAAA=")},
        {"character outside the alphabet", QByteArrayLiteral("AAAA AAA=")},
        {"three bytes", EncodeBase64("abc", 3)},
        {"negative length", frame(-1, oneBlock)},
        {"length beyond the blocks", frame(17, oneBlock)},
        {"huge length", frame(0x7fffffff, oneBlock)},
        {"more blocks than the length needs", frame(3, oneBlock + oneBlock)},
        {"blocks cut short", frame(3, QByteArray(10, 'k'))},
        {"length without blocks", frame(5, QByteArray())},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(DecryptBytes(c.text, kPassphrase).has_value());
    }
    // Non-ASCII characters cannot be base64, so the text is refused before any cipher work.
    EXPECT_FALSE(DecryptText(QStringLiteral("ñandú"), QStringLiteral("ABCDEFGH1234")).has_value());

    QByteArray untouched("x");
    // A decode that fails leaves the target exactly as it was.
    EXPECT_FALSE(DecodeBase64("QUJD$", untouched));
    EXPECT_EQ(untouched, QByteArray("x"));

    bool ok = true;
    // 20 bytes is not a whole number of 16-byte blocks, so the stream decrypt reports failure.
    run(false, QByteArray(20, 'k'), AesKey::fromKeyBuffer(AesKey::keyBuffer(kPassphrase)), &ok);
    EXPECT_FALSE(ok);
}

// The accepted form is exactly eight ASCII capital letters followed by four digits; lowercase, Ñ,
// a leading blank, the wrong length and the swapped order are all refused.
TEST(Encryption, ThePassphraseSettingHasItsForm)
{
    EXPECT_TRUE(isPassphraseWellFormed(QStringLiteral("ABCDEFGH1234")));
    for (const char *bad : {"", "ABCDEFG1234", "ABCDEFGH12345", "abcdefgh1234", "ABCDEFGH123A",
                            "ABCDÑFGH1234", " ABCDEFGH1234", "1234ABCDEFGH"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(isPassphraseWellFormed(QString::fromUtf8(bad)));
    }
}
