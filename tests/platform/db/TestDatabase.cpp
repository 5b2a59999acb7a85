/*
 * Builds the database the tests share by shape: createEncrypted first writes a fresh file in the
 * temporary folder with tb_item and its update trigger, then the file is opened on db; the helpers
 * insert and count rows with plain SQL through that connection.
 */
#include "tests/platform/db/TestDatabase.h"

const QByteArray TestDatabase::Key = QByteArrayLiteral("test-key-5095975095");

TestDatabase::TestDatabase()
{
    // The file must exist before open, since open refuses a missing file.
    SqlConnection::createEncrypted(fileName(), Key, QStringLiteral(R"(
        create table tb_item (
            id      text not null primary key,
            name    text unique,
            note    text,
            pic     blob,
            riqi    text,
            created text default 'fresh',
            edits   integer default 0
        );
        create trigger tr_item_edits after update of name, note, pic, riqi on tb_item
        begin
            update tb_item set edits = edits + 1 where id = new.id;
        end;
    )"));
    db.open(fileName(), Key);
}

void TestDatabase::addItem(const QString& id, const QString& name, const QVariant& note)
{
    // note defaults to an invalid QVariant, which is bound as SQL NULL.
    db.exec(QStringLiteral("insert into tb_item (id, name, note) values (?, ?, ?)"), {id, name, note});
}

qint64 TestDatabase::count(const QString& where, const QVariantList& params)
{
    QString sql = QStringLiteral("select count(*) from tb_item");
    // where is appended as raw SQL and params bind its placeholders; an empty where counts every
    // row.
    if (!where.isEmpty())
        sql += QStringLiteral(" where ") + where;
    return db.scalar(sql, params).toLongLong();
}
