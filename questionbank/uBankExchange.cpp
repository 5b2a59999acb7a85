#include "questionbank/uBankExchange.h"

#include "platform/db/SqlConnection.h"
#include "platform/db/SqlStatement.h"
#include "platform/db/SqlTransaction.h"
#include "platform/rowset/RowsetXmlReader.h"
#include "platform/rowset/RowsetXmlWriter.h"

#include <QFile>
#include <QSaveFile>
#include <QSet>
#include <algorithm>

namespace {

RowsetType typeOfDeclared(const QString& declared)
{
    const QString type = declared.toUpper();
    if (type.contains(QLatin1String("INT")))
        return RowsetType::Integer;
    if (type.contains(QLatin1String("BLOB")))
        return RowsetType::Binary;
    if (type.contains(QLatin1String("REAL")) || type.contains(QLatin1String("FLOA")) ||
        type.contains(QLatin1String("DOUB")))
        return RowsetType::Float;
    return RowsetType::String;
}

// The columns of tb_question in table order, typed by their declarations.
RowsetColumns questionColumns(SqlConnection& connection)
{
    RowsetColumns columns;
    SqlStatement info(connection, QStringLiteral("pragma table_info(tb_question)"));
    while (info.next())
        columns.append({info.value(QStringLiteral("name")).toString(),
                        typeOfDeclared(info.value(QStringLiteral("type")).toString())});
    return columns;
}

QStringList namesOf(const RowsetColumns& columns)
{
    QStringList names;
    for (const RowsetColumn& column : columns)
        names.append(column.name);
    return names;
}

QString quotedName(const QString& name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

QString selectList(const RowsetColumns& columns)
{
    QStringList names;
    for (const RowsetColumn& column : columns)
        names.append(quotedName(column.name));
    return names.join(QLatin1Char(','));
}

int findColumn(const RowsetColumns& columns, const QString& name)
{
    for (int i = 0; i < columns.size(); ++i) {
        if (columns.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

[[noreturn]] void refuse(const QString& why)
{
    throw BankExchangeError(QStringLiteral("导入文件不是有效的题目文件：%1").arg(why));
}

// The file's columns must be columns of tb_question, with the id as text and
// the documents as blobs.
void checkSchema(const RowsetColumns& file, const RowsetColumns& table)
{
    for (const RowsetColumn& column : file) {
        const int at = findColumn(table, column.name);
        if (at < 0)
            refuse(QStringLiteral("题目表中没有列 %1。").arg(column.name));
    }
    const struct {
        const char* name;
        RowsetType type;
    } required[] = {{"id", RowsetType::String},
                    {"question", RowsetType::Binary},
                    {"answer", RowsetType::Binary},
                    {"annex", RowsetType::Binary}};
    for (const auto& need : required) {
        const int at = findColumn(file, QLatin1String(need.name));
        if (at < 0)
            refuse(QStringLiteral("缺少列 %1。").arg(QLatin1String(need.name)));
        if (file.at(at).type != need.type)
            refuse(QStringLiteral("列 %1 的类型不对。").arg(QLatin1String(need.name)));
    }
}

} // namespace

int ExportBankDirectory(SqlConnection& connection, const QString& packId, const QString& fileName)
{
    const RowsetColumns columns = questionColumns(connection);

    // First the texts alone, so that a question XML cannot carry is named
    // before any file is touched and without reading the documents.
    RowsetColumns plain;
    for (const RowsetColumn& column : columns) {
        if (column.type != RowsetType::Binary)
            plain.append(column);
    }
    QList<qint64> refused;
    {
        SqlStatement check(connection, QStringLiteral("select rowid as rowid_, %1 from tb_question where packId=? "
                                                      "order by posId")
                                           .arg(selectList(plain)));
        check.bind(0, packId);
        while (check.next()) {
            QVariantList values;
            for (int i = 0; i < plain.size(); ++i)
                values.append(check.value(i + 1));
            if (!RowsetXmlWriter::rowProblem(plain, values).isEmpty())
                refused.append(check.value(0).toLongLong());
        }
    }
    if (!refused.isEmpty()) {
        std::sort(refused.begin(), refused.end());
        QStringList numbers;
        for (qint64 number : std::as_const(refused))
            numbers.append(QString::number(number));
        throw BankExchangeError(
            QStringLiteral("编号为 %1 的题目含有 XML 文件不能保存的字符，请修改后再导出。").arg(numbers.join(QStringLiteral("、"))));
    }

    // Rows come in the order of the directory's index (posId): an order the
    // index does not give would make SQLite hold every row, documents and
    // all, in a sorter.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw BankExchangeError(QStringLiteral("无法写入文件 %1：%2").arg(fileName, file.errorString()));
    RowsetXmlWriter writer(&file);
    writer.writeHeader(columns);
    SqlStatement rows(connection,
                      QStringLiteral("select %1 from tb_question where packId=? order by posId").arg(selectList(columns)));
    rows.bind(0, packId);
    int count = 0;
    QVariantList values;
    while (rows.next()) {
        values.clear();
        for (int i = 0; i < columns.size(); ++i)
            values.append(rows.value(i));
        writer.writeRow(values);
        ++count;
    }
    writer.finish();
    if (!file.commit())
        throw BankExchangeError(QStringLiteral("无法写入文件 %1：%2").arg(fileName, file.errorString()));
    return count;
}

int ImportBankDirectory(SqlConnection& connection, const QString& fileName, const QString& packId)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw BankExchangeError(QStringLiteral("无法读取文件 %1：%2").arg(fileName, file.errorString()));
    const RowsetColumns table = questionColumns(connection);
    try {
        RowsetXmlReader reader(&file);
        const RowsetColumns columns = reader.readHeader();
        checkSchema(columns, table);
        const int idColumn = findColumn(columns, QStringLiteral("id"));
        int packColumn = findColumn(columns, QStringLiteral("packId"));
        QStringList names = namesOf(columns);
        if (packColumn < 0) {
            names.append(QStringLiteral("packId"));
            packColumn = int(names.size()) - 1;
        }
        QStringList quoted;
        for (const QString& name : std::as_const(names))
            quoted.append(quotedName(name));
        const QString marks = QStringList(names.size(), QStringLiteral("?")).join(QLatin1Char(','));

        // Rows are read, checked and written one at a time inside the one
        // transaction, so a file of any size needs the memory of one question;
        // the first fault rolls everything back.
        SqlTransaction transaction(connection);
        SqlStatement remove(connection, QStringLiteral("delete from tb_question where id=?"));
        SqlStatement insert(connection, QStringLiteral("insert into tb_question (%1) values (%2)")
                                            .arg(quoted.join(QLatin1Char(',')), marks));
        QSet<QString> ids;
        int count = 0;
        QVariantList values;
        while (reader.readRow(values)) {
            ++count;
            const QString id = values.at(idColumn).toString();
            if (id.isEmpty())
                refuse(QStringLiteral("第 %1 道题没有编号（id）。").arg(count));
            if (ids.contains(id))
                refuse(QStringLiteral("题目 %1 出现了两次。").arg(id));
            ids.insert(id);
            remove.reset();
            remove.bind(0, id);
            remove.exec();
            while (values.size() < names.size())
                values.append(QVariant());
            values[packColumn] = packId;
            insert.reset();
            insert.bindAll(values);
            insert.exec();
        }
        if (count > 0)
            transaction.commit();
        return count;
    } catch (const RowsetError& error) {
        refuse(error.message());
    }
}
