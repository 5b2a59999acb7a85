#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// Reading an RTF file back through LibreOffice, as a pupil's word processor
// would: soffice converts it to a flat OpenDocument file, whose text, tables,
// paragraph and text properties are read here. Properties are keyed by their
// attribute's local name ("line-height", "font-size", "border", ...).

using OfficeProps = QHash<QString, QString>;

struct OfficeTabStop {
    double positionPt = 0;
    QString type; // "left" (also when unset), "right", "center", "char"
};

struct OfficeSpan {
    QString text;
    OfficeProps props; // text properties of the span's style over the paragraph's
};

struct OfficeParagraph {
    QString text;
    OfficeProps props; // paragraph properties
    QList<OfficeTabStop> tabs;
    QList<OfficeSpan> spans;
};

struct OfficeTable;

struct OfficeCell {
    OfficeProps props; // table-cell properties
    QList<OfficeParagraph> paragraphs;
    QList<OfficeTable> tables; // nested in the cell
};

struct OfficeTable {
    OfficeProps props; // table properties
    QList<double> columnWidthsPt;
    QList<QList<OfficeCell>> rows;
};

struct OfficeDoc {
    QList<OfficeParagraph> paragraphs; // top level, in order
    QList<OfficeTable> tables;
    QList<OfficeParagraph> header; // the page header's paragraphs
    QHash<QString, QString> fontFamilies; // font face name (as "font-name" gives it) -> family
};

// A length such as "0.6938in", "1.2cm", "10pt" in points; 0 when unreadable.
double officeLengthPt(const QString& length);
// Fails the calling test (and returns what it has) when LibreOffice is missing
// or the conversion fails.
OfficeDoc officeRead(const QString& rtfFile);
