/*
 * Derives SQLCipher's page key from a passphrase with PBKDF2 over HMAC-SHA1, and formats it as a
 * raw key for the file whose first bytes give the salt. The HMAC inner and outer pad states are
 * hashed once and copied for each use. After the first round, each side of every round needs only
 * one SHA-1 block transform, and the helper reads the state back as the digest.
 */
#include "platform/db/PageKey.h"

#include <QFile>

#include <cstring>

#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/sha.h>

namespace {

// SQLCipher 3's defaults: a 256-bit key from 64,000 rounds over the file's
// first 16 bytes. A library set up otherwise refuses the raw key, and the
// caller then hands it the passphrase.
constexpr int DefaultKdfIterations = 64000;
constexpr int KeyBytes = 32;
constexpr int SaltBytes = 16;

// Writes the five state words big-endian, which equals the SHA-1 digest only when the last
// transform consumed a correctly padded final block.
void digestOf(const SHA_CTX& context, unsigned char* out)
{
    const SHA_LONG words[5] = {context.h0, context.h1, context.h2, context.h3, context.h4};
    for (int i = 0; i < 5; ++i) {
        out[4 * i] = static_cast<unsigned char>(words[i] >> 24);
        out[4 * i + 1] = static_cast<unsigned char>(words[i] >> 16);
        out[4 * i + 2] = static_cast<unsigned char>(words[i] >> 8);
        out[4 * i + 3] = static_cast<unsigned char>(words[i]);
    }
}

} // namespace

QByteArray pbkdf2HmacSha1(const QByteArray& password, const QByteArray& salt, int iterations, int length)
{
    // Keys longer than one 64-byte block are hashed first, as HMAC requires; shorter ones stay
    // zero-padded from the initialiser.
    unsigned char key[SHA_CBLOCK] = {};
    if (password.size() > SHA_CBLOCK)
        SHA1(reinterpret_cast<const unsigned char*>(password.constData()), size_t(password.size()), key);
    else
        std::memcpy(key, password.constData(), size_t(password.size()));
    unsigned char innerPad[SHA_CBLOCK];
    unsigned char outerPad[SHA_CBLOCK];
    for (int i = 0; i < SHA_CBLOCK; ++i) {
        innerPad[i] = key[i] ^ 0x36;
        outerPad[i] = key[i] ^ 0x5c;
    }
    SHA_CTX inner;
    SHA_CTX outer;
    SHA1_Init(&inner);
    SHA1_Update(&inner, innerPad, sizeof innerPad);
    SHA1_Init(&outer);
    SHA1_Update(&outer, outerPad, sizeof outerPad);

    // After the first round every message is one digest after a pad block:
    // a single padded block of 64 + 20 bytes, hashed with one transform.
    unsigned char block[SHA_CBLOCK] = {};
    // The 20-byte digest is followed by the 0x80 end marker, and the last two bytes hold the bit
    // length (64 + 20) * 8 = 672 big-endian: 0x02, 0xA0.
    block[SHA_DIGEST_LENGTH] = 0x80;
    constexpr unsigned bits = (SHA_CBLOCK + SHA_DIGEST_LENGTH) * 8;
    block[SHA_CBLOCK - 2] = static_cast<unsigned char>(bits >> 8);
    block[SHA_CBLOCK - 1] = static_cast<unsigned char>(bits);

    QByteArray result;
    // Each block index yields 20 bytes, so a 32-byte key takes index 1 (20 bytes) and index 2 (the
    // remaining 12).
    for (quint32 index = 1; result.size() < length; ++index) {
        const unsigned char counter[4] = {static_cast<unsigned char>(index >> 24), static_cast<unsigned char>(index >> 16),
            static_cast<unsigned char>(index >> 8), static_cast<unsigned char>(index)};
        unsigned char u[SHA_DIGEST_LENGTH];
        // The first round uses Update and Final because the salt's length varies.
        SHA_CTX context = inner;
        SHA1_Update(&context, salt.constData(), size_t(salt.size()));
        SHA1_Update(&context, counter, sizeof counter);
        SHA1_Final(u, &context);
        context = outer;
        SHA1_Update(&context, u, sizeof u);
        SHA1_Final(u, &context);
        unsigned char t[SHA_DIGEST_LENGTH];
        std::memcpy(t, u, sizeof t);
        for (int round = 1; round < iterations; ++round) {
            std::memcpy(block, u, sizeof u);
            context = inner;
            SHA1_Transform(&context, block);
            digestOf(context, u);
            std::memcpy(block, u, sizeof u);
            context = outer;
            SHA1_Transform(&context, block);
            digestOf(context, u);
            for (int i = 0; i < SHA_DIGEST_LENGTH; ++i)
                t[i] ^= u[i];
        }
        result.append(reinterpret_cast<const char*>(t), qMin<qsizetype>(sizeof t, length - result.size()));
    }
    std::memset(key, 0, sizeof key);
    return result;
}

QByteArray rawPageKey(const QString& fileName, const QByteArray& passphrase)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // A file shorter than 16 bytes has no salt, and the result is empty, which openWith treats as
    // a cue to let the library derive the key.
    const QByteArray salt = file.read(SaltBytes);
    if (salt.size() != SaltBytes)
        return {};
    // The 32 key bytes become 64 hex digits inside x'…', 67 characters in all.
    return "x'" + pbkdf2HmacSha1(passphrase, salt, DefaultKdfIterations, KeyBytes).toHex() + '\'';
}
