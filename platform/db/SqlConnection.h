#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantList>

struct sqlite3;

// One connection to an encrypted SQLite (SQLCipher) database file. The key goes
// to sqlite3_key and never into SQL text. All failures throw DbError.
class SqlConnection {
public:
    SqlConnection();
    ~SqlConnection();
    SqlConnection(const SqlConnection&) = delete;
    SqlConnection& operator=(const SqlConnection&) = delete;

    // Opens an existing database file and proves the key with a read. A missing
    // file, a wrong key and a plain (unencrypted) SQLite file are refused; no
    // file is ever created here.
    void open(const QString& fileName, const QByteArray& key);
    // Opens again with the file and key of the last open().
    void reopen();
    void close();
    bool isOpen() const { return m_db != nullptr; }
    // Open, but nothing can be written: the file or its folder (where the
    // journal goes) is write-protected.
    bool isReadOnly() const;
    QString fileName() const { return m_fileName; }
    sqlite3* handle() const { return m_db; }

    // Runs one statement with bound parameters (positional '?').
    void exec(const QString& sql, const QVariantList& params = {});
    // Runs a script of several statements without parameters (schema creation).
    void execScript(const QString& script);
    // First column of the first row, or a null QVariant.
    QVariant scalar(const QString& sql, const QVariantList& params = {});
    int changes() const;
    qint64 lastInsertRowId() const;

    void begin();
    void commit();
    void rollback();
    bool inTransaction() const;

    // Creates a new encrypted database file and runs the script in it. Refuses to
    // touch an existing file.
    static void createEncrypted(const QString& fileName, const QByteArray& key, const QString& script);
    // Proves the key on the file's first page alone, as open() would refuse it;
    // the file may hold only the start of a database. Throws DbError.
    static void checkFirstPage(const QString& fileName, const QByteArray& key);

private:
    void openWith(const QString& fileName, const QByteArray& key, const char* probe);
    sqlite3* m_db = nullptr;
    QString m_fileName;
    QByteArray m_key;
};
