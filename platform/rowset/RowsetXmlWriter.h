#pragma once

#include "platform/rowset/RowsetColumn.h"

#include <QVariantList>

class QIODevice;

// Writes an XML rowset document row by row, so that a large table never has
// to be held whole: the schema declares every column with its type, each row
// is one z:row element with one attribute per column. A null value is a
// missing attribute (an empty text or blob is an empty one); blobs are written
// as bin.hex; CR, LF and TAB in texts are character references, so that they
// survive attribute-value normalisation.
class RowsetXmlWriter {
public:
    explicit RowsetXmlWriter(QIODevice* device);

    // Column names must be XML names; anything else throws RowsetError.
    void writeHeader(const RowsetColumns& columns);
    // One value per column. A value the column cannot hold (a text with
    // characters XML cannot carry, a text in an integer column) throws
    // RowsetError and nothing of the row is written.
    void writeRow(const QVariantList& values);
    // Closes the document; throws RowsetError when the device refused a write.
    void finish();

    // Why the row cannot be written (naming the column), or an empty text.
    static QString rowProblem(const RowsetColumns& columns, const QVariantList& values);
    // Whether XML 1.0 can carry every character of the text.
    static bool isXmlText(const QString& text);

private:
    void put(const QByteArray& bytes);

    QIODevice* m_device;
    RowsetColumns m_columns;
    bool m_failed = false;
};
