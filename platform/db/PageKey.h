#pragma once

#include <QByteArray>
#include <QString>

// PBKDF2 with HMAC-SHA1, as SQLCipher 3 derives its page key from the
// passphrase. OpenSSL's own PBKDF2 copies a digest context (an allocation)
// twice per round; this one hashes from precomputed pad states, about three
// times faster for the same bytes.
QByteArray pbkdf2HmacSha1(const QByteArray& password, const QByteArray& salt, int iterations, int length);

// The raw key ("x'…'") for SQLCipher's default settings that opens `fileName`
// with `passphrase` without the library deriving it again; the salt is read
// from the file's first bytes. Empty when the file has no salt to read.
QByteArray rawPageKey(const QString& fileName, const QByteArray& passphrase);
