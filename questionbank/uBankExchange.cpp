#include "questionbank/uBankExchange.h"

#include "core/uRowsetTable.h"
#include "platform/db/SqlCacheScope.h"
#include "platform/db/SqlConnection.h"
#include "platform/db/SqlStatement.h"
#include "platform/db/SqlTransaction.h"
#include "platform/rowset/RowsetReadAhead.h"
#include "platform/rowset/RowsetXmlWriter.h"

#include <QFile>
#include <QSaveFile>
#include <QSet>
#include <algorithm>
#include <optional>

namespace {

// The import frees and re-allocates every replaced question's pages; a cache
// of many questions keeps those dirty pages from spilling (each spill a sync).
constexpr int ImportCacheKiB = 32 * 1024;

QString selectList(const RowsetColumns& columns)
{
    QStringList names;
    for (const RowsetColumn& column : columns)
        names.append(QuotedSqlName(column.name));
    return names.join(QLatin1Char(','));
}

[[noreturn]] void refuse(const QString& why)
{
    throw BankExchangeError(QStringLiteral("导入文件不是有效的题目文件：%1").arg(why));
}

// The file must carry the id as text and the documents as blobs; its other
// columns are matched to the table's by name, and those the table lacks are
// passed over.
void checkSchema(const RowsetColumns& file)
{
    const struct {
        const char* name;
        RowsetType type;
    } required[] = {{"id", RowsetType::String},
                    {"question", RowsetType::Binary},
                    {"answer", RowsetType::Binary},
                    {"annex", RowsetType::Binary}};
    for (const auto& need : required) {
        const int at = FindRowsetColumn(file, QLatin1String(need.name));
        if (at < 0)
            refuse(QStringLiteral("缺少列 %1。").arg(QLatin1String(need.name)));
        if (file.at(at).type != need.type)
            refuse(QStringLiteral("列 %1 的类型不对。").arg(QLatin1String(need.name)));
    }
}

// Whether the table holds the row as it is: each column compared with its
// own affinity, as an insert of the values would store them.
bool isUnchanged(std::optional<SqlStatement>& unchanged, const QVariantList& values)
{
    if (!unchanged)
        return false;
    unchanged->reset();
    unchanged->bindAll(values);
    const bool found = unchanged->next();
    unchanged->reset();
    return found;
}

} // namespace

int ExportBankDirectory(SqlConnection& connection, const QString& packId, const QString& fileName)
{
    const RowsetColumns columns = TableRowsetColumns(connection, QStringLiteral("tb_question"));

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

int ImportBankDirectory(SqlConnection& connection, const QString& fileName, const QString& packId,
    const TProgressFn& progress)
{
    {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly))
            throw BankExchangeError(QStringLiteral("无法读取文件 %1：%2").arg(fileName, file.errorString()));
    }
    const RowsetColumns table = TableRowsetColumns(connection, QStringLiteral("tb_question"));
    try {
        // The XML is parsed on a worker thread while the rows before it are
        // written: each takes about as long as the other.
        RowsetReadAhead reader(fileName);
        const RowsetColumns columns = reader.readHeader();
        checkSchema(columns);
        const int idColumn = FindRowsetColumn(columns, QStringLiteral("id"));
        // The file's columns that the table has (in the table's spelling), and
        // where each is in a row of the file.
        QStringList names;
        QList<int> from;
        int packColumn = -1;
        for (int i = 0; i < columns.size(); ++i) {
            const int at = FindRowsetColumn(table, columns.at(i).name);
            if (at < 0)
                continue;
            if (table.at(at).name.compare(QLatin1String("packId"), Qt::CaseInsensitive) == 0)
                packColumn = int(names.size());
            names.append(table.at(at).name);
            from.append(i);
        }
        if (packColumn < 0) {
            names.append(QStringLiteral("packId"));
            packColumn = int(names.size()) - 1;
        }
        QStringList quoted;
        for (const QString& name : std::as_const(names))
            quoted.append(QuotedSqlName(name));
        const QString marks = QStringList(names.size(), QStringLiteral("?")).join(QLatin1Char(','));

        // Rows are read, checked and written one at a time inside the one
        // transaction, so a file of any size needs the memory of one question;
        // the first fault rolls everything back.
        SqlCacheScope cache(connection, ImportCacheKiB);
        SqlTransaction transaction(connection);
        SqlStatement remove(connection, QStringLiteral("delete from tb_question where id=?"));
        SqlStatement insert(connection, QStringLiteral("insert into tb_question (%1) values (%2)")
                                            .arg(quoted.join(QLatin1Char(',')), marks));
        // A question the file holds unchanged is left as it is: replacing it
        // would free and write again every page of its documents. Only a file
        // that gives every column can show a question unchanged.
        std::optional<SqlStatement> unchanged;
        if (names.size() == table.size()) {
            QStringList same;
            for (int i = 0; i < names.size(); ++i)
                same.append(quoted.at(i) + (names.at(i).compare(QLatin1String("id"), Qt::CaseInsensitive) == 0
                                                   ? QStringLiteral("=?")
                                                   : QStringLiteral(" is ?")));
            unchanged.emplace(connection,
                              QStringLiteral("select 1 from tb_question where %1").arg(same.join(QStringLiteral(" and "))));
        }
        QSet<QString> ids;
        int count = 0;
        QVariantList read;
        QVariantList values(names.size());
        while (reader.readRow(read)) {
            ++count;
            const QString id = read.at(idColumn).toString();
            if (id.isEmpty())
                refuse(QStringLiteral("第 %1 道题没有编号（id）。").arg(count));
            if (ids.contains(id))
                refuse(QStringLiteral("题目 %1 出现了两次。").arg(id));
            ids.insert(id);
            for (int i = 0; i < from.size(); ++i)
                values[i] = std::move(read[from.at(i)]);
            values[packColumn] = packId;
            if (!isUnchanged(unchanged, values)) {
                remove.reset();
                remove.bind(0, id);
                remove.exec();
                insert.reset();
                insert.bindAll(values);
                insert.exec();
            }
            if (progress)
                progress(reader.bytesRead(), reader.size());
        }
        if (count > 0)
            transaction.commit();
        return count;
    } catch (const RowsetError& error) {
        refuse(error.message());
    }
}
