#pragma once

#include "platform/rowset/RowsetXmlWriter.h"

#include <QBuffer>
#include <QVariantList>
#include <functional>
#include <stdexcept>

// A rowset document whose rows put the first byte of a Chinese value one byte
// before every multiple of 16 KiB, right after its opening quote, until the
// document holds minSize bytes: a reader whose reads end at a multiple of
// 16 KiB meets each read edge one byte into a character. row(i) gives the
// values of row i; the text column padColumn (before chineseColumn) is
// filled with ASCII to shift the value into place, and chineseColumn must
// hold a text that starts with a three-byte character.
inline QByteArray ReadEdgeRowset(const RowsetColumns& columns, int padColumn, int chineseColumn, qint64 minSize,
    const std::function<QVariantList(int row)>& row)
{
    constexpr qint64 Edge = 16 * 1024;
    const auto written = [&](const QVariantList& values) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        RowsetXmlWriter writer(&buffer);
        writer.writeHeader(columns);
        const qsizetype header = bytes.size();
        writer.writeRow(values);
        return bytes.mid(header);
    };
    const QByteArray opening = " " + columns.at(chineseColumn).name.toUtf8() + "='";
    QByteArray document;
    QBuffer buffer(&document);
    buffer.open(QIODevice::WriteOnly);
    RowsetXmlWriter writer(&buffer);
    writer.writeHeader(columns);
    for (int i = 0; document.size() < minSize; ++i) {
        QVariantList values = row(i);
        values[padColumn] = QStringLiteral("");
        const qsizetype offset = written(values).indexOf(opening);
        if (offset < 0)
            throw std::runtime_error("the Chinese column is not written");
        const qint64 start = document.size() + offset + opening.size();
        const qint64 target = (start / Edge + 1) * Edge - 1;
        values[padColumn] = QString(qsizetype(target - start), QLatin1Char('a'));
        writer.writeRow(values);
        if (document.at(target - 1) != '\'' || (uchar(document.at(target)) & 0xF0) != 0xE0)
            throw std::runtime_error("the Chinese value is not where it was meant to go");
    }
    writer.finish();
    return document;
}
