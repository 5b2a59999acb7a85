/*
 * Holds the rows of one SQL query in memory as a table model, with a current row, a Browse, Edit
 * or Insert state and an edit buffer. Edits are written back to one update table through a
 * SqlConnection. open and refresh load every row at once through loadRows. edit, insert and append
 * fill m_buffer, setValue records assigned columns in m_assigned, and post writes those columns
 * inside a transaction and re-reads the row. Any move first posts or cancels a pending edit
 * (checkBrowseMode). While disableControls holds, view notifications collapse into one deferred
 * model reset and pending signals, which enableControls releases.
 */
#include "platform/db/Dataset.h"

#include "platform/db/DbError.h"
#include "platform/db/SqlConnection.h"
#include "platform/db/SqlStatement.h"
#include "platform/db/SqlTransaction.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

#include <algorithm>

namespace {

QString quoted(QString name)
{
    // Doubles inner quotes: my"tab becomes "my""tab".
    return QLatin1Char('"') + name.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

bool isNullValue(const QVariant& value)
{
    // An invalid QVariant and a valid one holding null both count as null.
    return !value.isValid() || value.isNull();
}

// Dates live in the database as "yyyy-MM-dd" text.
QVariant storedForm(const QVariant& value)
{
    if (value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime) {
        // A QDateTime keeps only its date, so the time is lost. An invalid date becomes a null
        // value.
        const QDate date = value.typeId() == QMetaType::QDate ? value.toDate() : value.toDateTime().date();
        return date.isValid() ? QVariant(date.toString(QStringLiteral("yyyy-MM-dd"))) : QVariant();
    }
    return value;
}

bool isIntegral(int type)
{
    switch (type) {
    // Bool counts as integral, so true compares equal to 1.
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

bool isNumber(int type)
{
    return isIntegral(type) || type == QMetaType::Double || type == QMetaType::Float;
}

// Equality as a search means it: numbers by value, everything else as text.
// The text a key value is indexed under: texts as they are, integers in
// decimal; false for a value the index cannot hold (null, real, blob).
bool keyText(const QVariant& value, QString& text)
{
    const QVariant v = storedForm(value);
    if (isNullValue(v))
        return false;
    if (v.typeId() == QMetaType::QString) {
        text = v.toString();
        return true;
    }
    if (isIntegral(v.typeId())) {
        text = QString::number(v.toLongLong());
        return true;
    }
    // Reals and byte arrays give false. keyRow then answers -2, or marks its index unusable, and
    // lookups fall back to a scan.
    return false;
}

// matches() with the wanted value already in its stored form.
bool matchesStored(const QVariant& stored, const QVariant& b, Qt::CaseSensitivity cs)
{
    // The common case without copies: a text compared with a text.
    if (stored.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString)
        return static_cast<const QString*>(stored.constData())->compare(*static_cast<const QString*>(b.constData()), cs) == 0;
    // Both null match; bytes compare exactly; integers compare as 64-bit values; any mix of
    // numbers compares as doubles, so 2 matches 2.0. Everything else compares as text, so an
    // integer 5 matches the text "5".
    const QVariant a = storedForm(stored);
    if (isNullValue(a) || isNullValue(b))
        return isNullValue(a) && isNullValue(b);
    const int ta = a.typeId();
    const int tb = b.typeId();
    if (ta == QMetaType::QByteArray && tb == QMetaType::QByteArray)
        return a.toByteArray() == b.toByteArray();
    if (isIntegral(ta) && isIntegral(tb))
        return a.toLongLong() == b.toLongLong();
    if (isNumber(ta) && isNumber(tb))
        return a.toDouble() == b.toDouble();
    return a.toString().compare(b.toString(), cs) == 0;
}

bool matches(const QVariant& stored, const QVariant& wanted, Qt::CaseSensitivity cs)
{
    return matchesStored(stored, storedForm(wanted), cs);
}

// Whether an edit changed a field: any difference of type or value counts.
bool sameValue(const QVariant& a, const QVariant& b)
{
    // Stricter than matches: an int 5 against a long long 5 differs in type, so it counts as a
    // change and is written.
    if (isNullValue(a) || isNullValue(b))
        return isNullValue(a) && isNullValue(b);
    return a.typeId() == b.typeId() && a == b;
}

QString tickText(const QVariant& key)
{
    return storedForm(key).toString();
}

// Takes the name after the first "from", whether double-quoted, bracketed, backquoted or bare;
// whichever capture group is non-empty is the name. "select * from [Pupils] p" gives Pupils.
QString deduceTable(const QString& sql)
{
    static const QRegularExpression from(
        QStringLiteral(R"re(\bfrom\s+(?:"([^"]+)"|\[([^\]]+)\]|`([^`]+)`|([A-Za-z_][A-Za-z0-9_$]*)))re"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = from.match(sql);
    if (!match.hasMatch())
        return {};
    for (int i = 1; i <= 4; ++i) {
        if (!match.captured(i).isEmpty())
            return match.captured(i);
    }
    return {};
}

} // namespace

Dataset::Dataset(SqlConnection* connection, QObject* parent)
    : QAbstractTableModel(parent)
    , m_connection(connection)
{
}

Dataset::~Dataset()
{
    // A deferred reset still open when the dataset goes away is closed, so each beginResetModel
    // has its endResetModel.
    if (m_resetPending)
        endResetModel();
}

void Dataset::setConnection(SqlConnection* connection)
{
    close();
    // Cached statements belong to the old connection; so does the cached column list of the update
    // table.
    m_statements.clear();
    m_connection = connection;
    m_tableColumnsKnown = false;
}

void Dataset::setSql(const QString& sql, const QVariantList& params)
{
    if (isOpen())
        throw DbError(QStringLiteral("数据集打开时不能更改 SQL 语句，请先关闭。"));
    m_sql = sql;
    m_params = params;
    m_tableColumnsKnown = false;
}

void Dataset::setUpdateTable(const QString& table)
{
    m_updateTable = table;
    m_tableColumnsKnown = false;
}

QString Dataset::updateTable() const
{
    // An explicit table wins; otherwise it is deduced from the SQL on every call.
    return m_updateTable.isEmpty() ? deduceTable(m_sql) : m_updateTable;
}

void Dataset::setKeyField(const QString& field)
{
    m_keyField = field;
    // The key index is built over the key column, so a new key field drops it.
    dropKeyIndex();
}

// --- open, close, refresh -------------------------------------------------

void Dataset::loadRows(QStringList& fields, QVector<QVector<QVariant>>& rows) const
{
    // Fills the caller's containers, so a throw (no connection or a bad query) leaves the
    // dataset's own state untouched.
    requireConnection();
    SqlStatement statement(*m_connection, m_sql);
    statement.bindAll(m_params);
    fields = statement.columnNames();
    const int count = int(fields.size());
    while (statement.next()) {
        QVector<QVariant> row(count);
        for (int i = 0; i < count; ++i)
            row[i] = statement.value(i);
        rows.append(std::move(row));
    }
}

void Dataset::open()
{
    if (isOpen())
        return;
    QStringList fields;
    QVector<QVector<QVariant>> rows;
    loadRows(fields, rows); // a failure leaves the dataset closed
    // The reset brackets the swap of fields and rows. BOF is set; EOF is set only when there are
    // no rows; the current row is 0.
    beginReset();
    m_fields = fields;
    indexFields();
    m_rows = std::move(rows);
    dropKeyIndex();
    m_buffer.clear();
    m_assigned.clear();
    m_insertFrom = -1;
    m_tableColumnsKnown = false;
    m_current = m_rows.isEmpty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.isEmpty();
    m_state = Browse;
    endReset();
    // Signals come after endReset, so listeners see the new rows.
    notifyState();
    notifyCurrent();
    emit afterOpen();
}

void Dataset::close()
{
    if (!isOpen())
        return;
    beginReset();
    m_fields.clear();
    indexFields();
    m_rows.clear();
    dropKeyIndex();
    m_statements.clear();
    m_buffer.clear();
    m_assigned.clear();
    m_insertFrom = -1;
    m_current = -1;
    m_bof = true;
    m_eof = true;
    m_state = Inactive;
    endReset();
    notifyState();
    notifyCurrent();
    emit afterClose();
}

void Dataset::refresh()
{
    requireOpen();
    // A pending edit is posted or cancelled first. The rows are then reloaded, and the current row
    // is found again by its key value.
    checkBrowseMode();
    const QVariant key = currentKey();
    const int oldRow = m_current;
    QStringList fields;
    QVector<QVector<QVariant>> rows;
    loadRows(fields, rows); // a failure keeps what was shown
    beginReset();
    m_fields = fields;
    indexFields();
    m_rows = std::move(rows);
    dropKeyIndex();
    m_tableColumnsKnown = false;
    int row = -1;
    const int keyColumn = keyIndex();
    if (keyColumn >= 0 && !isNullValue(key)) {
        for (int r = 0; r < m_rows.size(); ++r) {
            if (matches(m_rows.at(r).at(keyColumn), key, Qt::CaseSensitive)) {
                row = r;
                break;
            }
        }
    }
    if (row < 0 && !m_rows.isEmpty())
        row = std::clamp(oldRow, 0, int(m_rows.size()) - 1);
    m_current = row;
    m_bof = m_rows.isEmpty();
    m_eof = m_rows.isEmpty();
    endReset();
    notifyCurrent();
}

void Dataset::refreshRecord()
{
    requireOpen();
    checkBrowseMode();
    // Nothing to do without a current row or without any query column that belongs to the update
    // table.
    if (m_current < 0 || tableFields().isEmpty())
        return;
    const int key = keyIndex();
    if (key < 0)
        throw DbError(QStringLiteral("数据集中没有键字段 %1，不能刷新记录。").arg(m_keyField));
    QVector<QVariant> row = m_rows.at(m_current);
    // Re-reads the table's columns by the key into a copy, leaving the other columns as they were,
    // and throws when no row has the key any more.
    if (!readRow(quoted(m_keyField), row.at(key), row))
        throw DbError(QStringLiteral("要刷新的记录已不存在（可能已被删除）。"));
    m_rows[m_current] = row;
    rowChanged(m_current);
}

// --- current row ----------------------------------------------------------

int Dataset::recordCount() const
{
    // The unposted insert row sits in m_rows but is not counted.
    return int(m_rows.size()) - (m_state == Insert ? 1 : 0);
}

void Dataset::setRecNo(int row)
{
    requireOpen();
    // Staying on the row keeps a pending edit pending.
    if (row == m_current)
        return;
    checkBrowseMode();
    // Out-of-range rows are ignored, though only after the pending edit has been settled.
    if (row < 0 || row >= recordCount())
        return;
    moveTo(row);
    m_bof = false;
    m_eof = false;
}

void Dataset::first()
{
    requireOpen();
    checkBrowseMode();
    // When empty the current row is -1 and both BOF and EOF are set.
    moveTo(isEmpty() ? -1 : 0);
    m_bof = true;
    m_eof = isEmpty();
}

void Dataset::last()
{
    requireOpen();
    checkBrowseMode();
    moveTo(recordCount() - 1);
    m_eof = true;
    m_bof = isEmpty();
}

void Dataset::next()
{
    requireOpen();
    checkBrowseMode();
    if (m_eof)
        return;
    m_bof = false;
    // On the last row next sets EOF without moving, and later calls return at once. With 3 rows,
    // next on row 2 leaves row 2 with EOF set.
    if (m_current < recordCount() - 1)
        moveTo(m_current + 1);
    else
        m_eof = true;
}

void Dataset::prior()
{
    requireOpen();
    checkBrowseMode();
    if (m_bof)
        return;
    m_eof = false;
    if (m_current > 0)
        moveTo(m_current - 1);
    else
        m_bof = true;
}

void Dataset::moveTo(int row)
{
    // Only an actual change is announced.
    if (row == m_current)
        return;
    m_current = row;
    notifyCurrent();
}

bool Dataset::locate(const QString& field, const QVariant& value, Qt::CaseSensitivity cs)
{
    requireOpen();
    const int column = requireField(field);
    checkBrowseMode();
    // keyRow answers -2 when its index cannot serve the search, -1 for no match and otherwise the
    // row. Other columns are scanned, with the wanted value converted once.
    int found = column == keyIndex() ? keyRow(value, cs) : -2;
    if (found == -2) {
        found = -1;
        const QVariant wanted = storedForm(value);
        for (int r = 0; r < recordCount(); ++r) {
            if (matchesStored(m_rows.at(r).at(column), wanted, cs)) {
                found = r;
                break;
            }
        }
    }
    if (found < 0)
        return false;
    moveTo(found);
    m_bof = false;
    m_eof = false;
    return true;
}

int Dataset::keyRow(const QVariant& value, Qt::CaseSensitivity cs) const
{
    QString wanted;
    const QVariant v = storedForm(value);
    // A case-insensitive text search cannot use an exact-text hash, so it scans.
    if (!keyText(value, wanted) || (cs == Qt::CaseInsensitive && v.typeId() == QMetaType::QString))
        return -2;
    // Built lazily on the first key lookup; dropKeyIndex marks it unknown again.
    if (!m_keyRowsKnown) {
        m_keyRows.clear();
        m_keyRowsUsable = true;
        const int column = keyIndex();
        m_keyRows.reserve(m_rows.size());
        for (int r = 0; r < m_rows.size() && m_keyRowsUsable; ++r) {
            const QVariant& stored = m_rows.at(r).at(column);
            QString text;
            // Key text maps to a row, so an integer 5 and the text "5" share one entry. Null keys
            // are left out, and a real or blob key makes the index unusable for every lookup.
            if (keyText(stored, text))
                m_keyRows.insert(text, r); // replaced below when an earlier row has it
            else if (!isNullValue(stored))
                m_keyRowsUsable = false;
        }
        // The first record of a key wins, as a scan would find it.
        if (m_keyRowsUsable && m_keyRows.size() < m_rows.size()) {
            // Fewer entries than rows means repeated texts or null keys. Rebuilding from the last
            // row back lets earlier rows overwrite later ones: key "7" on rows 2 and 5 gives 2.
            m_keyRows.clear();
            for (int r = int(m_rows.size()) - 1; r >= 0; --r) {
                QString text;
                if (keyText(m_rows.at(r).at(column), text))
                    m_keyRows.insert(text, r);
            }
        }
        m_keyRowsKnown = true;
    }
    if (!m_keyRowsUsable)
        return -2;
    return m_keyRows.value(wanted, -1);
}

// --- fields ---------------------------------------------------------------

void Dataset::indexFields()
{
    m_fieldIndex.clear();
    m_foldedFieldIndex.clear();
    // The first of two fields with one name wins, as a scan would find it.
    for (int i = int(m_fields.size()) - 1; i >= 0; --i) {
        m_fieldIndex.insert(m_fields.at(i), i);
        // Names are folded with toCaseFolded, so "NAME" and "name" share one folded entry.
        m_foldedFieldIndex.insert(m_fields.at(i).toCaseFolded(), i);
    }
    // Distinct means no two names differ only in case. With "Name" and "NAME" both present, exact
    // lookup is skipped, and either spelling resolves to the first.
    m_fieldNamesDistinct = m_foldedFieldIndex.size() == m_fieldIndex.size();
}

int Dataset::fieldIndex(const QString& field) const
{
    // Callers mostly write a name as the query does: that needs no folding.
    if (m_fieldNamesDistinct) {
        const auto exact = m_fieldIndex.constFind(field);
        if (exact != m_fieldIndex.cend())
            return exact.value();
    }
    // The fallback lookup, so "NAME" finds a field called "Name".
    return m_foldedFieldIndex.value(field.toCaseFolded(), -1);
}

int Dataset::requireField(const QString& field) const
{
    const int index = fieldIndex(field);
    if (index < 0)
        throw DbError(QStringLiteral("数据集中没有字段 %1。").arg(field));
    return index;
}

QVariant Dataset::value(const QString& field) const
{
    requireOpen();
    const int column = requireField(field);
    if (isEditing())
        return m_buffer.at(column);
    if (m_current < 0)
        return {};
    return m_rows.at(m_current).at(column);
}

QVariant Dataset::valueAt(int row, const QString& field) const
{
    requireOpen();
    const int column = requireField(field);
    if (row < 0 || row >= m_rows.size())
        throw DbError(QStringLiteral("数据集中没有第 %1 行。").arg(row + 1));
    if (isEditing() && row == m_current)
        return m_buffer.at(column);
    return m_rows.at(row).at(column);
}

QString Dataset::text(const QString& field) const
{
    const QVariant v = value(field);
    return isNullValue(v) ? QString() : v.toString();
}

void Dataset::setValue(const QString& field, const QVariant& value)
{
    requireEditing();
    const int column = requireField(field);
    // Dates are stored in their text form. The column is recorded as assigned, and only assigned
    // columns are ever written.
    m_buffer[column] = storedForm(value);
    m_assigned.insert(column);
    rowChanged(m_current, column, column);
}

QVariant Dataset::currentKey() const
{
    const int key = keyIndex();
    if (key < 0 || m_current < 0 || m_current >= m_rows.size())
        return {};
    // Read from the stored row, not the buffer: the key as last stored.
    return m_rows.at(m_current).at(key);
}

// --- editing --------------------------------------------------------------

void Dataset::edit()
{
    requireOpen();
    if (isEditing())
        return;
    if (isEmpty()) {
        // Editing an empty dataset starts a new appended row instead.
        append();
        return;
    }
    m_buffer = m_rows.at(m_current);
    m_assigned.clear();
    setState(Edit);
}

void Dataset::append()
{
    insertRow(true);
}

void Dataset::insert()
{
    insertRow(false);
}

void Dataset::insertRow(bool atEnd)
{
    requireOpen();
    checkBrowseMode();
    // Insert goes at the current row, or at 0 when there is none; append goes after the last row.
    // A null placeholder row lets views show it. m_insertFrom remembers where cancel returns.
    const int row = atEnd ? int(m_rows.size()) : std::max(m_current, 0);
    m_buffer = QVector<QVariant>(fieldCount());
    m_assigned.clear();
    m_insertFrom = m_current;
    beginInsertRow(row);
    m_rows.insert(row, QVector<QVariant>(fieldCount()));
    m_state = Insert;
    m_current = row;
    m_bof = false;
    m_eof = false;
    endInsertRow();
    notifyState();
    notifyCurrent();
}

void Dataset::post()
{
    requireOpen();
    if (!isEditing())
        return;
    requireConnection();
    const QString table = updateTable();
    // Throws when neither setUpdateTable nor the SQL names a table.
    if (table.isEmpty())
        throw DbError(QStringLiteral("无法确定要保存到哪个表。"));
    const QStringList columns = tableColumns();
    const auto inTable = [&](int field) {
        // When the table's columns are unknown every field counts. Otherwise only fields named as
        // one of its columns, ignoring case, are written, so joined or computed fields are left
        // out.
        return columns.isEmpty() || columns.contains(m_fields.at(field), Qt::CaseInsensitive);
    };
    QList<int> assigned(m_assigned.begin(), m_assigned.end());
    // Sorted, so the columns follow field order and the same assignments give the same SQL text,
    // which the statement cache reuses.
    std::sort(assigned.begin(), assigned.end());
    const int key = keyIndex();
    // Only a copy changes before the commit; m_rows is written after it.
    QVector<QVariant> row = m_buffer;

    // The write and the re-read stand or fall together; on failure the edit
    // state and buffer stay as they were, so the user loses nothing.
    SqlTransaction transaction(*m_connection);
    if (m_state == Insert) {
        QStringList names;
        QStringList marks;
        QVariantList params;
        for (int field : std::as_const(assigned)) {
            if (!inTable(field))
                continue;
            names.append(quoted(m_fields.at(field)));
            marks.append(QStringLiteral("?"));
            params.append(m_buffer.at(field));
        }
        // With no assigned table columns the insert uses the table's defaults.
        const QString sql = names.isEmpty()
            ? QStringLiteral("insert into %1 default values").arg(quoted(table))
            : QStringLiteral("insert into %1 (%2) values (%3)")
                  .arg(quoted(table), names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
        SqlStatement& insert = statement(sql);
        insert.bindAll(params);
        insert.exec();
        // Reset after each use, so no statement stays active on the connection.
        insert.reset();
        const qint64 rowId = m_connection->lastInsertRowId();
        if (m_refreshAfterPost && !tableFields().isEmpty()) {
            // The key the caller gave, else the row SQLite just made.
            if (key >= 0 && m_assigned.contains(key))
                readRow(quoted(m_keyField), row.at(key), row);
            else
                readRow(QStringLiteral("rowid"), rowId, row);
        }
    } else {
        // Updates find the row by the key as stored, so changing the key field itself moves the
        // old row to the new key.
        if (key < 0)
            throw DbError(QStringLiteral("数据集中没有键字段 %1，不能保存。").arg(m_keyField));
        const QVariant oldKey = m_rows.at(m_current).at(key);
        if (isNullValue(oldKey))
            throw DbError(QStringLiteral("当前记录的键字段 %1 是空的，不能保存。").arg(m_keyField));
        QStringList sets;
        QVariantList params;
        for (int field : std::as_const(assigned)) {
            // Fields assigned but unchanged from the stored row are skipped. With nothing left no
            // update runs, though the row is still re-read below.
            if (!inTable(field) || sameValue(m_buffer.at(field), m_rows.at(m_current).at(field)))
                continue;
            sets.append(quoted(m_fields.at(field)) + QStringLiteral(" = ?"));
            params.append(m_buffer.at(field));
        }
        if (!sets.isEmpty()) {
            params.append(oldKey);
            SqlStatement& update = statement(QStringLiteral("update %1 set %2 where %3 = ?")
                                                 .arg(quoted(table), sets.join(QStringLiteral(", ")), quoted(m_keyField)));
            update.bindAll(params);
            update.exec();
            update.reset();
            const int changed = m_connection->changes();
            // The key must pick exactly one row: none means it is gone, and more than one throws
            // before the commit.
            if (changed == 0)
                throw DbError(QStringLiteral("要保存的记录已不存在（可能已被删除）。"));
            if (changed > 1)
                throw DbError(QStringLiteral("键字段 %1 的值不唯一，没有保存。").arg(m_keyField));
        }
        // The row is read back by the buffer's key value, which is the new key if it was changed.
        if (m_refreshAfterPost && !tableFields().isEmpty())
            readRow(quoted(m_keyField), row.at(key), row);
    }
    transaction.commit();

    // Keeps the key index right. An update that changed the key drops it. An insert as the last
    // row with an indexable key adds its text, unless an earlier row already holds that text. An
    // insert elsewhere, or a last row with a real or blob key, drops it.
    if (key >= 0 && m_keyRowsKnown) {
        QString text;
        const bool wasInsert = m_state == Insert;
        if (!wasInsert && !sameValue(m_rows.at(m_current).at(key), row.at(key)))
            dropKeyIndex();
        else if (wasInsert && m_current == int(m_rows.size()) - 1 && keyText(row.at(key), text))
            m_keyRows.insert(text, m_keyRows.value(text, m_current)); // the new row is the last
        else if (wasInsert && (m_current != int(m_rows.size()) - 1 || !isNullValue(row.at(key))))
            dropKeyIndex(); // the rows after it moved down, whatever its own key
    }
    m_rows[m_current] = row;
    m_buffer.clear();
    m_assigned.clear();
    m_insertFrom = -1;
    setState(Browse);
    rowChanged(m_current);
    emit afterPost();
}

void Dataset::cancel()
{
    if (!isEditing())
        return;
    m_buffer.clear();
    m_assigned.clear();
    if (m_state == Insert) {
        const int row = m_current;
        beginRemoveRow(row);
        m_rows.removeAt(row);
        dropKeyIndex();
        m_state = Browse;
        // Returns to the row that was current before the insert, clamped. Appending from row 1 of
        // four and cancelling gives row 1 again.
        m_current = m_rows.isEmpty() ? -1 : std::clamp(m_insertFrom, 0, int(m_rows.size()) - 1);
        m_bof = m_rows.isEmpty();
        m_eof = m_rows.isEmpty();
        m_insertFrom = -1;
        endRemoveRow();
        notifyState();
        notifyCurrent();
    } else {
        setState(Browse);
        // Views repaint the stored values in place of the discarded buffer.
        rowChanged(m_current);
    }
}

void Dataset::deleteRecord()
{
    requireOpen();
    if (m_state == Insert) {
        // Deleting a row never posted only drops it.
        cancel();
        return;
    }
    // A pending edit of the current row is discarded, not posted, before the delete.
    cancel();
    if (m_current < 0)
        throw DbError(QStringLiteral("没有可删除的记录。"));
    requireConnection();
    const QString table = updateTable();
    if (table.isEmpty())
        throw DbError(QStringLiteral("无法确定要从哪个表删除。"));
    const int key = keyIndex();
    if (key < 0)
        throw DbError(QStringLiteral("数据集中没有键字段 %1，不能删除。").arg(m_keyField));
    const QVariant keyValue = m_rows.at(m_current).at(key);
    if (isNullValue(keyValue))
        throw DbError(QStringLiteral("当前记录的键字段 %1 是空的，不能删除。").arg(m_keyField));
    {
        SqlTransaction transaction(*m_connection);
        // Deletes by the stored key inside a transaction. More than one row affected throws before
        // the commit.
        m_connection->exec(QStringLiteral("delete from %1 where %2 = ?").arg(quoted(table), quoted(m_keyField)), {keyValue});
        if (m_connection->changes() > 1)
            throw DbError(QStringLiteral("键字段 %1 的值不唯一，没有删除。").arg(m_keyField));
        transaction.commit();
    }
    // The deleted key's tick goes with it.
    m_ticked.remove(tickText(keyValue));
    const int row = m_current;
    beginRemoveRow(row);
    m_rows.removeAt(row);
    dropKeyIndex();
    // The next row takes its place. Deleting the last row moves to the new last, and deleting the
    // only row leaves -1.
    m_current = std::min(row, int(m_rows.size()) - 1);
    m_bof = m_rows.isEmpty();
    m_eof = m_rows.isEmpty();
    endRemoveRow();
    notifyCurrent(); // another record now stands at this row
    emit afterDelete();
}

void Dataset::checkBrowseMode()
{
    if (!isEditing())
        return;
    // An edit with nothing assigned is cancelled; otherwise it is posted, and a failing post
    // throws to the caller of the navigation, whose move then does not happen.
    if (m_assigned.isEmpty())
        cancel();
    else
        post();
}

// --- the update table -----------------------------------------------------

QStringList Dataset::tableColumns() const
{
    // Cached until setSql, setUpdateTable, setConnection, open or refresh clears the flag. Without
    // a table or an open connection the empty answer is not cached, so the next call asks again.
    if (m_tableColumnsKnown)
        return m_tableColumns;
    m_tableColumns.clear();
    const QString table = updateTable();
    if (table.isEmpty() || !m_connection || !m_connection->isOpen())
        return m_tableColumns;
    SqlStatement info(*m_connection, QStringLiteral("pragma table_info(%1)").arg(quoted(table)));
    // SQLite's table_info gives one row per column, with its name in the "name" column.
    while (info.next())
        m_tableColumns.append(info.value(QStringLiteral("name")).toString());
    m_tableColumnsKnown = true;
    return m_tableColumns;
}

QList<int> Dataset::tableFields() const
{
    const QStringList columns = tableColumns();
    QList<int> fields;
    for (int i = 0; i < m_fields.size(); ++i) {
        if (columns.contains(m_fields.at(i), Qt::CaseInsensitive))
            fields.append(i);
    }
    return fields;
}

bool Dataset::readRow(const QString& where, const QVariant& value, QVector<QVariant>& row) const
{
    // where is a quoted column name or rowid. Only the table's fields are read, and false means no
    // row matched.
    const QList<int> fields = tableFields();
    if (fields.isEmpty())
        return false;
    QStringList names;
    for (int field : fields)
        names.append(quoted(m_fields.at(field)));
    SqlStatement& select = statement(QStringLiteral("select %1 from %2 where %3 = ?")
                                         .arg(names.join(QLatin1Char(',')), quoted(updateTable()), where));
    select.bind(0, value);
    const bool found = select.next();
    if (found) {
        for (int i = 0; i < fields.size(); ++i)
            row[fields.at(i)] = select.value(i);
    }
    select.reset(); // no read left open on the connection
    return found;
}

SqlStatement& Dataset::statement(const QString& sql) const
{
    const void* db = m_connection->handle();
    // Cached statements are keyed by SQL text and belong to one database handle. A different
    // handle, such as a reopened connection, clears them; a reused one is reset before it is
    // returned.
    if (db != m_statementsFor) {
        m_statements.clear();
        m_statementsFor = db;
    }
    std::unique_ptr<SqlStatement>& slot = m_statements[sql];
    if (!slot)
        slot = std::make_unique<SqlStatement>(*m_connection, sql);
    else
        slot->reset();
    return *slot;
}

// --- checks and state -----------------------------------------------------

void Dataset::requireOpen() const
{
    if (m_state == Inactive)
        throw DbError(QStringLiteral("数据集没有打开。"));
}

void Dataset::requireEditing() const
{
    requireOpen();
    if (!isEditing())
        throw DbError(QStringLiteral("数据集不在编辑或新增状态，不能修改字段。"));
}

void Dataset::requireConnection() const
{
    if (!m_connection || !m_connection->isOpen())
        throw DbError(QStringLiteral("数据库未连接。"));
}

void Dataset::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    notifyState();
}

// --- bound controls -------------------------------------------------------

void Dataset::disableControls()
{
    // Calls nest: only the first one announces the change.
    if (m_disableCount++ == 0)
        emit controlsEnabledChanged(false);
}

void Dataset::enableControls()
{
    // Unmatched calls are ignored and inner ones only count down. The deferred reset ends before
    // the pending signals, so listeners see the new rows first.
    if (m_disableCount == 0 || --m_disableCount > 0)
        return;
    if (m_resetPending) {
        m_resetPending = false;
        endResetModel();
    }
    if (m_statePending) {
        m_statePending = false;
        emit stateChanged(m_state);
    }
    if (m_currentPending) {
        m_currentPending = false;
        emit currentRowChanged(m_current);
    }
    emit controlsEnabledChanged(true);
}

void Dataset::deferReset()
{
    // At most one beginResetModel stays open per disabled period; inserts, removals and cell
    // changes made then all collapse into it.
    if (!m_resetPending) {
        beginResetModel();
        m_resetPending = true;
    }
}

void Dataset::beginReset()
{
    if (controlsDisabled())
        deferReset();
    else
        beginResetModel();
}

void Dataset::endReset()
{
    // While disabled, the reset stays open until enableControls ends it.
    if (!controlsDisabled())
        endResetModel();
}

void Dataset::beginInsertRow(int row)
{
    if (controlsDisabled())
        deferReset();
    else
        beginInsertRows({}, row, row);
}

void Dataset::endInsertRow()
{
    if (!controlsDisabled())
        endInsertRows();
}

void Dataset::beginRemoveRow(int row)
{
    if (controlsDisabled())
        deferReset();
    else
        beginRemoveRows({}, row, row);
}

void Dataset::endRemoveRow()
{
    if (!controlsDisabled())
        endRemoveRows();
}

void Dataset::rowChanged(int row, int firstColumn, int lastColumn)
{
    if (row < 0 || m_fields.isEmpty())
        return;
    if (controlsDisabled()) {
        deferReset();
        return;
    }
    // A lastColumn of -1 stands for every column.
    if (lastColumn < 0)
        lastColumn = fieldCount() - 1;
    emit dataChanged(index(row, firstColumn), index(row, lastColumn), {Qt::DisplayRole, Qt::EditRole});
}

void Dataset::notifyState()
{
    if (controlsDisabled())
        m_statePending = true;
    else
        emit stateChanged(m_state);
}

void Dataset::notifyCurrent()
{
    if (controlsDisabled())
        m_currentPending = true;
    else
        emit currentRowChanged(m_current);
}

// --- ticks ----------------------------------------------------------------

void Dataset::setTicked(const QVariant& key, bool ticked)
{
    if (isNullValue(key))
        return;
    // Ticks are held as the key's stored text, so an integer 5 and "5" are one tick; null keys are
    // ignored.
    if (ticked)
        m_ticked.insert(tickText(key));
    else
        m_ticked.remove(tickText(key));
}

bool Dataset::isTicked(const QVariant& key) const
{
    return !isNullValue(key) && m_ticked.contains(tickText(key));
}

QVariantList Dataset::tickedKeys() const
{
    // In the order the rows stand, then any ticked key no longer shown.
    QVariantList keys;
    QSet<QString> listed;
    const int key = keyIndex();
    if (key >= 0) {
        for (int r = 0; r < recordCount(); ++r) {
            const QVariant value = m_rows.at(r).at(key);
            // Keys come back as their stored text, not their original type, and each appears only
            // once.
            if (!isNullValue(value) && m_ticked.contains(tickText(value)) && !listed.contains(tickText(value))) {
                listed.insert(tickText(value));
                keys.append(tickText(value));
            }
        }
    }
    QStringList rest;
    for (const QString& text : m_ticked) {
        if (!listed.contains(text))
            rest.append(text);
    }
    // Keys no longer shown are sorted as text, so "10" comes before "9".
    rest.sort();
    for (const QString& text : std::as_const(rest))
        keys.append(text);
    return keys;
}

void Dataset::clearTicks()
{
    m_ticked.clear();
}

// --- table model ----------------------------------------------------------

int Dataset::rowCount(const QModelIndex& parent) const
{
    // The count includes an unposted insert row.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int Dataset::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_fields.size());
}

QVariant Dataset::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_fields.size())
        return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    // While editing, the current row shows the buffer, so views see unposted values.
    const QVariant value = isEditing() && index.row() == m_current ? m_buffer.at(index.column())
                                                                     : m_rows.at(index.row()).at(index.column());
    // A null value gives an empty cell.
    if (isNullValue(value))
        return {};
    // Bytes of a document or picture mean nothing as text in a cell.
    if (role == Qt::DisplayRole && value.typeId() == QMetaType::QByteArray)
        return {};
    return value;
}

bool Dataset::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || !isOpen() || index.row() >= m_rows.size()
        || index.column() >= m_fields.size())
        return false;
    bool editing = false;
    try {
        // Editing another row first makes it current (posting or cancelling the pending edit),
        // then starts an edit. When the move does not take, as for a row past recordCount, nothing
        // is changed.
        if (!(isEditing() && m_current == index.row())) {
            setRecNo(index.row());
            if (m_current != index.row())
                return false;
            edit();
        }
        editing = true;
        setValue(m_fields.at(index.column()), value);
        // With post-on-edit set, each cell is saved as soon as it is entered.
        if (m_postOnCellEdit)
            post();
        return true;
    } catch (const DbError& error) {
        // A view cannot take an exception: undo this edit (or the pending one
        // of the row left, which could not be posted) and report it.
        if (editing || isEditing())
            cancel();
        emit errorOccurred(error.message());
        return false;
    }
}

QVariant Dataset::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_fields.size())
        return m_fields.at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags Dataset::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    try {
        // A cell is editable only with a key field in the rows and a column belonging to the
        // update table.
        if (keyIndex() >= 0 && index.column() < m_fields.size()
            && tableColumns().contains(m_fields.at(index.column()), Qt::CaseInsensitive))
            result |= Qt::ItemIsEditable;
    } catch (const DbError&) {
        // Unknown table: the cell stays read-only.
    }
    return result;
}
