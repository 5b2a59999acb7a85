#pragma once

#include "platform/richtext/RtDocument.h"
#include "tests/support/FakeDialogs.h"
#include "tests/support/TempAppPath.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <gtest/gtest.h>

class QTextTable;

// A program folder with the real encrypted database and a data module over it.
class DocExportFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Stores a question with the three documents given as texts (a null text
    // leaves that document empty); returns its rowid.
    qint64 addQuestion(const QString& id, const QString& question, const QString& answer, const QString& annex);
    static void exec(const QString& sql, const QVariantList& params = {});

    TempAppPath appPath;
    FakeDialogs dialogs;
};

// The texts of a table's cells, row by row.
QList<QStringList> cellTexts(const QTextTable* table);
// The tables of a document in order.
QList<QTextTable*> tables(const QTextDocument& doc);
// The texts of the top-level paragraphs (tables and pictures left out), empty ones skipped.
QStringList paragraphTexts(const QTextDocument& doc);
// Text of a PDF page by page, through pdftotext.
QStringList pdfPages(const QString& file);
