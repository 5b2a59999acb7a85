/*
 * Writes a rowset document as UTF-8 bytes. writeHeader checks the column names, keeps the columns
 * and writes the namespaces and schema. writeRow turns each non-null value through encoded into
 * one z:row attribute, and finish closes rs:data and the root. The calls belong in that order,
 * with writeRow called any number of times. A value error throws at once, while a device write
 * failure is only recorded by put and reported by finish. rowProblem runs the same encoding to
 * name the first value that cannot be written, without writing anything.
 */
#include "platform/rowset/RowsetXmlWriter.h"

#include <QIODevice>

namespace {

bool isXmlName(const QString& name)
{
    // A letter or underscore, then letters, digits, '_', '-' or '.'. Colons are refused, so no
    // name can carry a prefix, and "2nd" or "a b" fail.
    if (name.isEmpty() || !(name.at(0).isLetter() || name.at(0) == QLatin1Char('_')))
        return false;
    for (const QChar c : name) {
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-') || c == QLatin1Char('.')))
            return false;
    }
    return true;
}

const char* typeAttributes(RowsetType type)
{
    // The type names written here (i8, float, bin.hex, string) are read back by the reader as the
    // same RowsetType.
    switch (type) {
    case RowsetType::Integer:
        return "dt:type='i8' dt:maxLength='8' rs:precision='19' rs:fixedlength='true'";
    case RowsetType::Float:
        return "dt:type='float' dt:maxLength='8' rs:precision='15' rs:fixedlength='true'";
    case RowsetType::Binary:
        return "dt:type='bin.hex' dt:maxLength='2147483647' rs:long='true'";
    case RowsetType::String:
        break;
    }
    return "dt:type='string' dt:maxLength='2147483647' rs:long='true'";
}

QByteArray escaped(const QString& text)
{
    QString out;
    out.reserve(text.size() + 16);
    // Escaping both quote kinds as well as <, > and & means a value can never end the
    // single-quoted attribute early.
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '\'': out += QLatin1String("&apos;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        case '\r': out += QLatin1String("&#xD;"); break;
        case '\n': out += QLatin1String("&#xA;"); break;
        case '\t': out += QLatin1String("&#x9;"); break;
        default: out += c;
        }
    }
    return out.toUtf8();
}

// The value as the column writes it; problem says why it cannot be.
QByteArray encoded(RowsetType type, const QVariant& value, QString* problem)
{
    switch (type) {
    case RowsetType::Binary:
        // A text in a binary column is stored as the hex of its UTF-8 bytes.
        if (value.typeId() == QMetaType::QString)
            return value.toString().toUtf8().toHex();
        if (value.typeId() != QMetaType::QByteArray) {
            *problem = QStringLiteral("不是二进制数据");
            return {};
        }
        return value.toByteArray().toHex();
    case RowsetType::Integer: {
        bool ok = false;
        const qint64 number = value.toLongLong(&ok);
        // A double is accepted only if converting it to an integer keeps its value: 3.0 writes
        // "3", while 3.5 is refused.
        if (!ok || (value.typeId() == QMetaType::Double && double(number) != value.toDouble())) {
            *problem = QStringLiteral("不是整数");
            return {};
        }
        return QByteArray::number(number);
    }
    case RowsetType::Float: {
        bool ok = false;
        const double number = value.toDouble(&ok);
        if (!ok) {
            *problem = QStringLiteral("不是数值");
            return {};
        }
        // 17 significant digits are enough for any double to read back as the same value.
        return QByteArray::number(number, 'g', 17);
    }
    case RowsetType::String:
        break;
    }
    // A String column refuses a byte array; any other variant is written through toString.
    if (value.typeId() == QMetaType::QByteArray) {
        *problem = QStringLiteral("不是文本");
        return {};
    }
    const QString text = value.toString();
    if (!RowsetXmlWriter::isXmlText(text)) {
        *problem = QStringLiteral("含有 XML 不能保存的字符");
        return {};
    }
    return escaped(text);
}

} // namespace

RowsetXmlWriter::RowsetXmlWriter(QIODevice* device)
    : m_device(device)
{
}

bool RowsetXmlWriter::isXmlText(const QString& text)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        // TAB, LF, CR, U+0020-U+D7FF and U+E000-U+FFFD pass, and a high surrogate passes only when
        // a low one follows. A lone surrogate, U+FFFE or U+0001 fails.
        if (c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c < 0xD800) || (c >= 0xE000 && c <= 0xFFFD))
            continue;
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            ++i;
            continue;
        }
        return false;
    }
    return true;
}

QString RowsetXmlWriter::rowProblem(const RowsetColumns& columns, const QVariantList& values)
{
    if (values.size() != columns.size())
        return QStringLiteral("列数不符");
    for (int i = 0; i < columns.size(); ++i) {
        // Null values are skipped just as writeRow skips them.
        if (values.at(i).isNull())
            continue;
        QString problem;
        encoded(columns.at(i).type, values.at(i), &problem);
        if (!problem.isEmpty())
            return QStringLiteral("%1 %2").arg(columns.at(i).name, problem);
    }
    return {};
}

void RowsetXmlWriter::put(const QByteArray& bytes)
{
    // A short write marks failure, but writing goes on; finish reports it.
    if (m_device->write(bytes) != bytes.size())
        m_failed = true;
}

void RowsetXmlWriter::writeHeader(const RowsetColumns& columns)
{
    for (const RowsetColumn& column : columns) {
        if (!isXmlName(column.name))
            throw RowsetError(QStringLiteral("列名 %1 不能写入 XML。").arg(column.name));
    }
    m_columns = columns;
    QByteArray head;
    // The prefixes bound here (s, dt, rs, z) are the ones the schema and rows below use.
    head += "<xml xmlns:s='" + QByteArray(RowsetNs::Schema) + "'\n\txmlns:dt='" + QByteArray(RowsetNs::DataType) +
            "'\n\txmlns:rs='" + QByteArray(RowsetNs::Rowset) + "'\n\txmlns:z='" + QByteArray(RowsetNs::Row) + "'>\n";
    head += "<s:Schema id='RowsetSchema'>\n\t<s:ElementType name='row' content='eltOnly' rs:updatable='true'>\n";
    for (int i = 0; i < columns.size(); ++i) {
        // rs:number counts the columns from 1.
        head += "\t\t<s:AttributeType name='" + columns.at(i).name.toUtf8() + "' rs:number='" +
                QByteArray::number(i + 1) + "' rs:nullable='true' rs:writeunknown='true'>\n";
        head += "\t\t\t<s:datatype " + QByteArray(typeAttributes(columns.at(i).type)) + "/>\n";
        head += "\t\t</s:AttributeType>\n";
    }
    head += "\t\t<s:extends type='rs:rowbase'/>\n\t</s:ElementType>\n</s:Schema>\n<rs:data>\n";
    put(head);
}

void RowsetXmlWriter::writeRow(const QVariantList& values)
{
    if (values.size() != m_columns.size())
        throw RowsetError(QStringLiteral("列数不符。"));
    QByteArray row("\t<z:row");
    for (int i = 0; i < m_columns.size(); ++i) {
        // A null value is left out, so its attribute is missing.
        if (values.at(i).isNull())
            continue;
        QString problem;
        const QByteArray value = encoded(m_columns.at(i).type, values.at(i), &problem);
        if (!problem.isEmpty())
            throw RowsetError(QStringLiteral("%1 %2。").arg(m_columns.at(i).name, problem));
        // The row is built whole before put, so a throwing value leaves nothing of it written.
        row += ' ' + m_columns.at(i).name.toUtf8() + "='" + value + '\'';
    }
    row += "/>\n";
    put(row);
}

void RowsetXmlWriter::finish()
{
    put("</rs:data>\n</xml>\n");
    if (m_failed)
        throw RowsetError(QStringLiteral("写入失败：%1").arg(m_device->errorString()));
}
