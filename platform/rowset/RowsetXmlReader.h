#pragma once

#include "platform/rowset/RowsetColumn.h"

#include <QVariantList>
#include <memory>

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
// attribute gives a null QVariant.
class RowsetXmlReader {
public:
    explicit RowsetXmlReader(QIODevice* device);
    ~RowsetXmlReader();

    // Reads up to the first row; the declared columns in order.
    RowsetColumns readHeader();
    // The next row's values, one per column; false after the last row, once
    // the document has been checked to its end.
    bool readRow(QVariantList& values);

    // The whole document from memory (the fuzz target's entry).
    static RowsetColumns readAll(const QByteArray& document, QList<QVariantList>* rows = nullptr);

private:
    [[noreturn]] void fail(const QString& what) const;
    bool nextElement();
    void readSchema();
    void readAttributeType();
    void expectEndOfDocument();

    std::unique_ptr<QXmlStreamReader> m_xml;
    RowsetColumns m_columns;
    QStringList m_attributeNames;
    bool m_inData = false;
    bool m_done = false;
};
