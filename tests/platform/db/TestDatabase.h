#pragma once

#include "platform/db/SqlConnection.h"

#include <QTemporaryDir>

// A fresh encrypted database in a temporary folder, open on `db`, holding
// tb_item: a text key, a unique name, a blob, a date, a column filled by a
// default and one counted up by a trigger on every update.
class TestDatabase {
public:
    static const QByteArray Key;

    TestDatabase();
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QString fileName() const { return path(QStringLiteral("test.db")); }
    // Adds an item through plain SQL, outside any dataset.
    void addItem(const QString& id, const QString& name, const QVariant& note = {});
    qint64 count(const QString& where = {}, const QVariantList& params = {});

    SqlConnection db;

private:
    QTemporaryDir m_dir;
};
