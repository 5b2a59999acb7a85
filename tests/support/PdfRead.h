#pragma once

#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

// Reading a PDF back as its reader sees it: the words with their boxes
// (pdftotext -bbox, in points from the top left of the page) and a page
// rendered to pixels (pdftoppm).

struct PdfWord {
    QString text;
    QRectF box; // points
};

struct PdfPage {
    QSizeF size; // points
    QList<PdfWord> words;
};

// Fails the calling test (and returns what it has) when pdftotext cannot read the file.
QList<PdfPage> pdfWordBoxes(const QString& pdfFile);
// Page `page` (from 1) rendered at `dpi`; a null image, with the test failed, on error.
QImage pdfRenderPage(const QString& pdfFile, int page, int dpi);
