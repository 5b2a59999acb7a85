#pragma once

#include "platform/rowset/RowsetColumn.h"

#include <QVariantList>
#include <memory>

class HexRunDevice;
class QIODevice;
class QXmlStreamReader;

// Reads an XML rowset document row by row. Namespaces are matched by their
// URIs, not their prefixes. Anything outside the format is refused with a
// RowsetError naming the line: a document type declaration (so no entity is
// ever expanded or fetched), unknown elements, attributes that the schema does
// not declare, values that are not of their column's type.
//
// Values: String -> QString (an empty attribute an empty, non-null text),
// Integer -> qint64, Float -> double, Binary -> QByteArray; a missing
// attribute gives a null QVariant. Besides the types the writer uses, those a
// recordset saved elsewhere carries are read: boolean (as 0 or 1), fixed.14.4,
// bin.base64, and date and dateTime, whose values come back as the date alone
// in the form "yyyy-MM-dd" (a text that is no such date stays as it is).
// Rows wrapped in rs:insert (added, not yet sent) are rows like the others.
class RowsetXmlReader {
public:
    // How the values of a column are written in the document.
    enum class Encoding { Plain, Boolean, Base64, Date };

    explicit RowsetXmlReader(QIODevice* device);
    ~RowsetXmlReader();

    // Reads up to the first row; the declared columns in order.
    RowsetColumns readHeader();
    // The next row's values, one per column; false after the last row, once
    // the document has been checked to its end.
    bool readRow(QVariantList& values);

    // The whole document from memory (the fuzz target's entry). A readSize
    // above 0 hands the document to the reader at most that many bytes at a
    // time, as a file or pipe may, so that reads end anywhere.
    static RowsetColumns readAll(const QByteArray& document, QList<QVariantList>* rows = nullptr, qint64 readSize = 0);

private:
    [[noreturn]] void fail(const QString& what) const;
    bool nextElement();
    void readSchema();
    void readAttributeType();
    void expectEndOfDocument();
    QString attributeText(QStringView value) const;

    std::unique_ptr<HexRunDevice> m_device;
    std::unique_ptr<QXmlStreamReader> m_xml;
    RowsetColumns m_columns;
    QList<Encoding> m_encodings;
    QStringList m_attributeNames;
    bool m_inData = false;
    bool m_inInsert = false;
    bool m_done = false;
};
