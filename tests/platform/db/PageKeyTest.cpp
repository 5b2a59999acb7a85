#include "platform/db/DbError.h"
#include "platform/db/PageKey.h"
#include "platform/db/SqlConnection.h"
#include "tests/platform/db/TestDatabase.h"

#include <QFile>

#include <gtest/gtest.h>

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

namespace {

struct DerivationCase {
    QByteArray password;
    QByteArray salt;
    int iterations;
    int length;
    const char* hex;
};

// Published PBKDF2-HMAC-SHA1 vectors, plus passwords at and past one hash
// block (a longer one is hashed first) and more than one output block.
const DerivationCase derivationCases[] = {
    {"password", "salt", 1, 20, "0c60c80f961f0e71f3a9b524af6012062fe037a6"},
    {"password", "salt", 2, 20, "ea6c014dc72d6f8ccd1ed92ace1d41f0d8de8957"},
    {"password", "salt", 4096, 20, "4b007901b765489abead49d926f721d065a429c1"},
    {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096, 25,
        "3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038"},
    {QByteArray("pass\0word", 9), QByteArray("sa\0lt", 5), 4096, 16, "56fa6aa75548099dcc37d7f03425e0c3"},
    {QByteArray(64, 'k'), "0123456789abcdef", 3, 32, "65d02b4c1214de531b6ded08176053ee84908447da7275cb9845c75f6595ce78"},
    {QByteArray(65, 'k'), "0123456789abcdef", 3, 32, "64843e2673cc5e601ccb5bdbf398d5e8b5fde60e21147d9d661334aa40753b7d"},
};

// Opens the file on a bare handle with the given key text; true when a read
// of the schema succeeds.
bool readsWith(const QString& fileName, const QByteArray& keyText)
{
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(QFile::encodeName(fileName).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK
        && sqlite3_key(db, keyText.constData(), int(keyText.size())) == SQLITE_OK
        && sqlite3_exec(db, "select count(*) from sqlite_master", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close_v2(db);
    return ok;
}

} // namespace

TEST(PageKey, DerivesPbkdf2HmacSha1)
{
    for (const DerivationCase& c : derivationCases) {
        SCOPED_TRACE(c.hex);
        EXPECT_EQ(pbkdf2HmacSha1(c.password, c.salt, c.iterations, c.length).toHex(), QByteArray(c.hex));
    }
}

TEST(PageKey, RawKeyAloneOpensTheDatabaseAndAWrongPassphraseGivesOneThatDoesNot)
{
    TestDatabase t;
    t.addItem(QStringLiteral("1"), QStringLiteral("one"));
    t.db.close();
    const QByteArray raw = rawPageKey(t.fileName(), TestDatabase::Key);
    ASSERT_TRUE(raw.startsWith("x'"));
    EXPECT_TRUE(readsWith(t.fileName(), raw));
    EXPECT_FALSE(readsWith(t.fileName(), rawPageKey(t.fileName(), "another key")));
}

TEST(PageKey, NoRawKeyWithoutASalt)
{
    TestDatabase t;
    const QString shortFile = t.path(QStringLiteral("short.db"));
    QFile file(shortFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("0123456789");
    file.close();
    EXPECT_TRUE(rawPageKey(shortFile, TestDatabase::Key).isEmpty());
    EXPECT_TRUE(rawPageKey(t.path(QStringLiteral("missing.db")), TestDatabase::Key).isEmpty());
}

// Sets the library's process-wide default rounds while alive.
class DefaultKdfRounds {
public:
    explicit DefaultKdfRounds(int rounds) { set(rounds); }
    ~DefaultKdfRounds() { set(64000); }

private:
    static void set(int rounds)
    {
        sqlite3* db = nullptr;
        sqlite3_open(":memory:", &db);
        sqlite3_exec(db, QByteArray("PRAGMA cipher_default_kdf_iter = " + QByteArray::number(rounds)).constData(), nullptr,
            nullptr, nullptr);
        sqlite3_close(db);
    }
};

// Where the library is set up with other settings than the ones our own
// derivation assumes, the passphrase still opens the file: the library
// derives the key itself.
TEST(PageKey, LibraryWithOtherKeySettingsStillOpensTheDatabase)
{
    TestDatabase t;
    t.db.close();
    const QString other = t.path(QStringLiteral("other.db"));
    const DefaultKdfRounds rounds(4000);
    SqlConnection::createEncrypted(other, TestDatabase::Key, QStringLiteral("create table t (x); insert into t values ('kept');"));
    ASSERT_FALSE(readsWith(other, rawPageKey(other, TestDatabase::Key)));
    ASSERT_TRUE(readsWith(other, TestDatabase::Key));

    SqlConnection connection;
    connection.open(other, TestDatabase::Key);
    EXPECT_EQ(connection.scalar(QStringLiteral("select x from t")).toString(), QStringLiteral("kept"));
    connection.close();
    EXPECT_THROW(connection.open(other, "another key"), DbError);
}
