/*
 * Parses a rowset document with QXmlStreamReader, which reads through a HexRunDevice wrapped
 * around the caller's device. readHeader checks the root and walks the schema's AttributeType
 * entries into m_columns, m_encodings and m_attributeNames, which stay the same length and order.
 * It stops just inside rs:data, and only then may readRow be called. Each readRow call returns one
 * row element's attributes, converted by their column's encoding and type. Every structural or
 * value error goes through fail, which throws RowsetError. Values the device set aside are claimed
 * per attribute with takeRun and released after each row.
 */
#include "platform/rowset/RowsetXmlReader.h"

#include "platform/rowset/HexRunDevice.h"

#include <QBuffer>
#include <QDate>
#include <QDateTime>
#include <array>
#include <QHash>
#include <QXmlStreamReader>
#include <type_traits>

namespace {

// Upper bound on declared columns: readAttributeType fails when a 4097th column would be added.
constexpr int MaxColumns = 4096;

// How a declared type's values are written: the column type they read into
// and, where that is not plain, how the text is turned into it.
struct Declared {
    RowsetType type;
    RowsetXmlReader::Encoding encoding;
};

// The lookup is exact and case-sensitive, so "Int" is refused; on a miss *declared is left
// untouched and false is returned.
bool typeOf(QStringView name, Declared* declared)
{
    using E = RowsetXmlReader::Encoding;
    static const QHash<QString, Declared> types{
        {QStringLiteral("string"), {RowsetType::String, E::Plain}},
        {QStringLiteral("uuid"), {RowsetType::String, E::Plain}},
        {QStringLiteral("date"), {RowsetType::String, E::Date}},
        {QStringLiteral("dateTime"), {RowsetType::String, E::Date}},
        {QStringLiteral("time"), {RowsetType::String, E::Plain}},
        {QStringLiteral("int"), {RowsetType::Integer, E::Plain}},
        {QStringLiteral("i1"), {RowsetType::Integer, E::Plain}},
        {QStringLiteral("i2"), {RowsetType::Integer, E::Plain}},
        {QStringLiteral("i4"), {RowsetType::Integer, E::Plain}},
        {QStringLiteral("i8"), {RowsetType::Integer, E::Plain}},
        {QStringLiteral("ui1"), {RowsetType::Integer, E::Plain}},
        {QStringLiteral("ui2"), {RowsetType::Integer, E::Plain}},
        {QStringLiteral("ui4"), {RowsetType::Integer, E::Plain}},
        {QStringLiteral("ui8"), {RowsetType::Integer, E::Plain}},
        {QStringLiteral("boolean"), {RowsetType::Integer, E::Boolean}},
        {QStringLiteral("float"), {RowsetType::Float, E::Plain}},
        {QStringLiteral("r4"), {RowsetType::Float, E::Plain}},
        {QStringLiteral("r8"), {RowsetType::Float, E::Plain}},
        {QStringLiteral("number"), {RowsetType::Float, E::Plain}},
        {QStringLiteral("fixed.14.4"), {RowsetType::Float, E::Plain}},
        {QStringLiteral("bin.hex"), {RowsetType::Binary, E::Plain}},
        {QStringLiteral("bin.base64"), {RowsetType::Binary, E::Base64}},
    };
    const auto it = types.constFind(name.toString());
    if (it == types.constEnd())
        return false;
    *declared = it.value();
    return true;
}

// The date of an ISO date or date-time ("2024-03-05T00:00:00", with or without
// fractions and zone) in the database's own form "yyyy-MM-dd"; any other text
// is kept as it is, so that nothing is lost.
QString dateText(QStringView text)
{
    // A text of exactly 10 characters is checked as an ISO date. A longer one is checked only when
    // its 11th character is 'T', and then as an ISO date-time with optional milliseconds. So
    // "2024-03-05T10:20:30" gives "2024-03-05", while "2024-03-05 10:20" stays whole.
    const bool isDate = text.size() == 10 ? QDate::fromString(text.toString(), Qt::ISODate).isValid()
                                          : text.size() > 10 && text.at(10) == QLatin1Char('T') &&
                                                QDateTime::fromString(text.toString(), Qt::ISODateWithMs).isValid();
    return isDate ? text.left(10).toString() : text.toString();
}

bool decodeBoolean(QStringView text, qint64* value)
{
    // Only "1" and "0" exactly, or true and false in any letter case, are accepted; "yes" or " 1"
    // are refused.
    if (text == QLatin1String("1") || text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        *value = 1;
    else if (text == QLatin1String("0") || text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        *value = 0;
    else
        return false;
    return true;
}

bool decodeBase64(QStringView text, QByteArray* bytes)
{
    QByteArray ascii;
    ascii.reserve(text.size());
    // Whitespace is dropped, so line-wrapped base64 still decodes. Any non-ASCII character fails
    // at once rather than being cut down to a byte.
    for (const QChar c : text) {
        if (c.unicode() >= 128)
            return false;
        if (!c.isSpace())
            ascii.append(char(c.unicode()));
    }
    // With AbortOnBase64DecodingErrors, bad characters or padding make decoding fail instead of
    // being skipped.
    auto decoded = QByteArray::fromBase64Encoding(ascii, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return false;
    *bytes = *decoded;
    // A null result becomes an empty, non-null array, so an empty attribute gives an empty value
    // rather than a missing one.
    if (bytes->isNull())
        *bytes = QByteArray("");
    return true;
}

// Hex digits as the XML reader gives them (UTF-16) or as they stood in the
// file (set aside by HexRunDevice).
template <typename Unit>
bool decodeHex(const Unit* in, qsizetype size, QByteArray* bytes)
{
    // -1 for every code unit that is not a hex digit.
    static const auto digits = [] {
        // Built once: '0'-'9' map to 0-9 and both cases of 'a'-'f' map to 10-15.
        std::array<signed char, 128> table;
        table.fill(-1);
        for (int c = 0; c < 10; ++c)
            table['0' + c] = char(c);
        for (int c = 0; c < 6; ++c)
            table['a' + c] = table['A' + c] = char(10 + c);
        return table;
    }();
    // An odd digit count cannot form whole bytes, so "abc" fails before any byte is written.
    if (size % 2 != 0)
        return false;
    bytes->resize(size / 2);
    char* out = bytes->data();
    using U = std::make_unsigned_t<Unit>;
    for (qsizetype i = 0; i < size; i += 2) {
        const U a = U(in[i]);
        const U b = U(in[i + 1]);
        // The unsigned cast turns any negative char into a large value, so this test keeps every
        // index inside the 128-entry table.
        if (a >= 128 || b >= 128)
            return false;
        const int high = digits[a];
        const int low = digits[b];
        // The OR is negative if either digit is -1. For "4f", high is 4 and low is 15, giving byte
        // 0x4F.
        if ((high | low) < 0)
            return false;
        *out++ = char(high << 4 | low);
    }
    return true;
}

// A document in memory read at most readSize bytes at a time.
class ShortReadBuffer : public QBuffer {
public:
    // Opened unbuffered so that every read reaches readData and is clipped to m_readSize; a
    // readSize of 0 or less reads without a limit.
    ShortReadBuffer(const QByteArray& data, qint64 readSize)
        : m_readSize(readSize)
    {
        setData(data);
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        return QBuffer::readData(data, m_readSize > 0 ? qMin(maxSize, m_readSize) : maxSize);
    }

private:
    qint64 m_readSize;
};

// Matches by namespace URI and local name, so any prefix bound to ns is accepted.
bool is(const QXmlStreamReader& xml, const char* ns, const char* name)
{
    return xml.namespaceUri() == QLatin1String(ns) && xml.name() == QLatin1String(name);
}

} // namespace

// m_device is declared before m_xml, so it is built first and destroyed last, outliving the reader
// that reads through it.
RowsetXmlReader::RowsetXmlReader(QIODevice* device)
    : m_device(std::make_unique<HexRunDevice>(device))
    , m_xml(std::make_unique<QXmlStreamReader>(m_device.get()))
{
}

QString RowsetXmlReader::attributeText(QStringView value) const
{
    // Text holding one of the device's tokens is expanded back to its original form; any other
    // text is copied as it is.
    return m_device->holdsToken(value) ? m_device->expand(value) : value.toString();
}

RowsetXmlReader::~RowsetXmlReader() = default;

void RowsetXmlReader::fail(const QString& what) const
{
    // Prefixes the message with the XML reader's current line number. Because fail is
    // [[noreturn]], the fail cases in nextElement need no break.
    throw RowsetError(QStringLiteral("第 %1 行：%2").arg(m_xml->lineNumber()).arg(what));
}

// Moves to the next start or end element; false at the end of the document.
bool RowsetXmlReader::nextElement()
{
    for (;;) {
        // Whitespace-only text, comments, processing instructions and the declaration are skipped.
        // Other text, a DTD, any entity reference or a parse error throws.
        switch (m_xml->readNext()) {
        case QXmlStreamReader::StartElement:
        case QXmlStreamReader::EndElement:
            return true;
        case QXmlStreamReader::EndDocument:
            return false;
        case QXmlStreamReader::Characters:
            if (!m_xml->isWhitespace())
                fail(QStringLiteral("不应有文字内容。"));
            break;
        case QXmlStreamReader::DTD:
            fail(QStringLiteral("不接受文档类型声明（DTD）。"));
        case QXmlStreamReader::EntityReference:
            fail(QStringLiteral("不接受实体引用。"));
        case QXmlStreamReader::Invalid:
            fail(QStringLiteral("XML 格式错误（%1）。").arg(m_xml->errorString()));
        default: // declaration, comments, processing instructions
            break;
        }
    }
}

RowsetColumns RowsetXmlReader::readHeader()
{
    // The order is fixed: an unprefixed xml root with no namespace, then s:Schema, then rs:data.
    // Anything else as the first element fails.
    if (!nextElement() || !m_xml->isStartElement() || !m_xml->namespaceUri().isEmpty() ||
        m_xml->name() != QLatin1String("xml"))
        fail(QStringLiteral("不是记录集文档。"));
    if (!nextElement() || !m_xml->isStartElement() || !is(*m_xml, RowsetNs::Schema, "Schema"))
        fail(QStringLiteral("缺少记录集结构（s:Schema）。"));
    readSchema();
    if (!nextElement() || !m_xml->isStartElement() || !is(*m_xml, RowsetNs::Rowset, "data"))
        fail(QStringLiteral("缺少数据部分（rs:data）。"));
    // Set only after the schema has been checked; readRow refuses to run before this.
    m_inData = true;
    return m_columns;
}

void RowsetXmlReader::readSchema()
{
    // The first child of s:Schema must be an s:ElementType whose name attribute is row.
    if (!nextElement() || !m_xml->isStartElement() || !is(*m_xml, RowsetNs::Schema, "ElementType") ||
        m_xml->attributes().value(QLatin1String("name")) != QLatin1String("row"))
        fail(QStringLiteral("记录集结构缺少行定义。"));
    // Once s:extends is seen, any further AttributeType or extends fails as an unknown element.
    bool extended = false;
    // The loop ends at the first end element, which must then be </s:ElementType>.
    while (nextElement() && m_xml->isStartElement()) {
        if (is(*m_xml, RowsetNs::Schema, "AttributeType") && !extended) {
            readAttributeType();
        } else if (is(*m_xml, RowsetNs::Schema, "extends") && !extended) {
            extended = true;
            // s:extends must be empty: the very next element event has to be its own end.
            if (!nextElement() || !m_xml->isEndElement())
                fail(QStringLiteral("s:extends 不应有内容。"));
        } else {
            fail(QStringLiteral("记录集结构中有未知元素 %1。").arg(m_xml->qualifiedName()));
        }
    }
    if (!m_xml->isEndElement() || !is(*m_xml, RowsetNs::Schema, "ElementType"))
        fail(QStringLiteral("记录集结构不完整。"));
    // A schema with no AttributeType gives no columns and is refused.
    if (m_columns.isEmpty())
        fail(QStringLiteral("记录集结构中没有列。"));
    if (!nextElement() || !m_xml->isEndElement() || !is(*m_xml, RowsetNs::Schema, "Schema"))
        fail(QStringLiteral("记录集结构不完整。"));
}

void RowsetXmlReader::readAttributeType()
{
    const QXmlStreamAttributes attributes = m_xml->attributes();
    // The plain name attribute is how row attributes refer to the column. A non-empty rs:name
    // replaces it only as the column's name.
    const QString attributeName = attributeText(attributes.value(QLatin1String("name")));
    QString columnName = attributeText(attributes.value(QLatin1String(RowsetNs::Rowset), QLatin1String("name")));
    if (columnName.isEmpty())
        columnName = attributeName;
    if (attributeName.isEmpty())
        fail(QStringLiteral("列定义缺少名称。"));
    if (m_columns.size() >= MaxColumns)
        fail(QStringLiteral("列太多。"));
    // Duplicates are refused on either key: the same attribute name exactly, or a column name that
    // differs only in letter case, such as "Id" after "ID".
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_attributeNames.at(i) == attributeName || m_columns.at(i).name.compare(columnName, Qt::CaseInsensitive) == 0)
            fail(QStringLiteral("列 %1 重复。").arg(columnName));
    }
    // With no dt:type anywhere, the column stays a Plain String.
    RowsetColumn column{columnName, RowsetType::String};
    Encoding encoding = Encoding::Plain;
    bool typed = false;
    // The type may sit on the AttributeType itself or on one s:datatype child. A second non-empty
    // type anywhere fails through typed, even when it repeats the first, and an empty one is
    // ignored.
    const auto takeType = [&](const QXmlStreamAttributes& from) {
        const QString type = attributeText(from.value(QLatin1String(RowsetNs::DataType), QLatin1String("type")));
        if (type.isEmpty())
            return;
        Declared declared{};
        if (typed || !typeOf(type, &declared))
            fail(QStringLiteral("列 %1 的类型 %2 不受支持。").arg(columnName, type));
        column.type = declared.type;
        encoding = declared.encoding;
        typed = true;
    };
    takeType(attributes);
    // Only s:datatype children are allowed, and each must be empty.
    while (nextElement() && m_xml->isStartElement()) {
        if (!is(*m_xml, RowsetNs::Schema, "datatype"))
            fail(QStringLiteral("列定义中有未知元素 %1。").arg(m_xml->qualifiedName()));
        takeType(m_xml->attributes());
        if (!nextElement() || !m_xml->isEndElement())
            fail(QStringLiteral("s:datatype 不应有内容。"));
    }
    if (!m_xml->isEndElement())
        fail(QStringLiteral("列定义不完整。"));
    // The three lists grow together, so index i names the same column in each.
    m_columns.append(column);
    m_encodings.append(encoding);
    m_attributeNames.append(attributeName);
}

bool RowsetXmlReader::readRow(QVariantList& values)
{
    if (!m_inData)
        fail(QStringLiteral("尚未读取记录集结构。"));
    // After the end has been checked, further calls return false without reading.
    if (m_done)
        return false;
    for (;;) {
        if (!nextElement())
            fail(QStringLiteral("文档不完整。"));
        // Rows added in batch mode and not yet sent to their database stand
        // in an rs:insert of their own; they are rows like any other.
        if (m_xml->isStartElement() && !m_inInsert && is(*m_xml, RowsetNs::Rowset, "insert")) {
            // Only one rs:insert level is tracked. The row's own end tag is consumed below, so the
            // next end element met inside is the insert's own.
            m_inInsert = true;
            continue;
        }
        if (m_xml->isEndElement() && m_inInsert) {
            m_inInsert = false;
            continue;
        }
        break;
    }
    // With no insert open, this end element closes rs:data, so the rows are over.
    if (m_xml->isEndElement()) {
        expectEndOfDocument();
        return false;
    }
    // Every slot starts as a null QVariant, so a column whose attribute is missing stays null.
    values = QVariantList(m_columns.size());
    for (const QXmlStreamAttribute& attribute : m_xml->attributes()) {
        // Only unprefixed attributes are matched, by exact attribute name; a namespaced or
        // undeclared attribute fails.
        const int column = attribute.namespaceUri().isEmpty() ? int(m_attributeNames.indexOf(attribute.name())) : -1;
        if (column < 0)
            fail(QStringLiteral("行中有未定义的列 %1。").arg(attribute.qualifiedName()));
        // A picture's hex digits come straight from the file; any other value
        // set aside is put back as the text it was.
        QByteArray run;
        // When takeRun yields the value's raw hex digits and the column is plain bin.hex, they are
        // decoded straight from their 8-bit form.
        const bool isRun = m_device->takeRun(attribute.value(), &run);
        if (isRun && m_encodings.at(column) == Encoding::Plain && m_columns.at(column).type == RowsetType::Binary) {
            QByteArray bytes("");
            if (!decodeHex(run.constData(), run.size(), &bytes))
                fail(QStringLiteral("列 %1 的值不符合其类型。").arg(m_columns.at(column).name));
            values[column] = bytes;
            continue;
        }
        // A run for any other column is read back as Latin-1 text. Otherwise expanded stays null
        // unless the value holds a token, and text falls back to the attribute's own value.
        QString expanded;
        if (isRun)
            expanded = QString::fromLatin1(run);
        else if (m_device->holdsToken(attribute.value()))
            expanded = m_device->expand(attribute.value());
        const QStringView text = isRun || !expanded.isNull() ? QStringView(expanded) : attribute.value();
        bool ok = true;
        switch (m_encodings.at(column)) {
        // A date never fails: text that is not a date is stored as it stands, so continue skips
        // the ok check.
        case Encoding::Date:
            values[column] = dateText(text);
            continue;
        case Encoding::Boolean: {
            qint64 value = 0;
            ok = decodeBoolean(text, &value);
            // The value is stored even when decoding failed; the failure then throws below.
            values[column] = value;
            break;
        }
        case Encoding::Base64: {
            QByteArray bytes("");
            ok = decodeBase64(text, &bytes);
            values[column] = bytes;
            break;
        }
        case Encoding::Plain:
            switch (m_columns.at(column).type) {
            case RowsetType::String:
                values[column] = text.toString();
                break;
            case RowsetType::Integer:
                // Only a base-10 integer within qint64 converts, so "1.0" or an overflowing number
                // sets ok to false.
                values[column] = text.toLongLong(&ok);
                break;
            case RowsetType::Float:
                values[column] = text.toDouble(&ok);
                break;
            case RowsetType::Binary: {
                QByteArray bytes("");
                // Hex text given by the XML reader is decoded from its UTF-16 units.
                ok = decodeHex(text.utf16(), text.size(), &bytes);
                values[column] = bytes;
                break;
            }
            }
            break;
        }
        if (!ok)
            fail(QStringLiteral("列 %1 的值不符合其类型。").arg(m_columns.at(column).name));
    }
    // A row element must be empty: its very next event has to be its own end tag.
    if (!nextElement() || !m_xml->isEndElement())
        fail(QStringLiteral("行元素不应有内容。"));
    // Called only after every attribute of the row has been converted, since the conversions above
    // read the runs.
    m_device->forgetPassedRuns();
    return true;
}

void RowsetXmlReader::expectEndOfDocument()
{
    // </rs:data> was read; </xml> and nothing else may follow.
    if (!nextElement() || !m_xml->isEndElement())
        fail(QStringLiteral("数据部分之后有多余内容。"));
    // A clean end makes nextElement return false; any further element is refused.
    if (nextElement())
        fail(QStringLiteral("文档末尾有多余内容。"));
    if (m_xml->hasError())
        fail(QStringLiteral("XML 格式错误（%1）。").arg(m_xml->errorString()));
    // From now on readRow returns false at once.
    m_done = true;
}

RowsetColumns RowsetXmlReader::readAll(const QByteArray& document, QList<QVariantList>* rows, qint64 readSize)
{
    // The buffer and reader live only for this call.
    ShortReadBuffer buffer(document, readSize);
    RowsetXmlReader reader(&buffer);
    const RowsetColumns columns = reader.readHeader();
    QVariantList values;
    // readRow runs until it returns false, so the document is checked to its end even when rows is
    // null.
    while (reader.readRow(values)) {
        if (rows)
            rows->append(values);
    }
    return columns;
}
