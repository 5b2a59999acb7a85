#pragma once

#include "tests/support/FakeDialogs.h"
#include "tests/support/TempAppPath.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <gtest/gtest.h>

class QWidget;

// A data module connected to a real encrypted database made from the schema,
// without voices or configuration, and helpers that store rows as the note
// editor and the word-bank dialogs leave them.
class NoteFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void addNote(const QString& id, const QString& title);
    void addWord(const QString& id, const QString& noteId, const QString& o, const QString& t, const QString& ciXing,
        const QString& gl, int level = 1);
    void addPhrase(const QString& id, const QString& noteId, const QString& o, const QString& t, const QString& gl,
        const QString& gl1, int level = 1);
    void addSentence(const QString& id, const QString& noteId, const QString& o, const QString& t, const QString& gl1,
        const QString& gl2, const QString& gl3, int level = 1);
    void addBankWord(const QString& o, const QString& t, const QString& ciXing, const QString& gl);
    void exec(const QString& sql, const QVariantList& params = {});
    // The first column of every row, in the order of the query.
    QStringList column(const QString& sql, const QVariantList& params = {});
    int count(const QString& sql, const QVariantList& params = {});
    // Asks a control for its context menu as a right click does; the menu
    // that opens, or nullptr.
    static QWidget* openContextMenu(QWidget* control);

    TempAppPath appPath;
    FakeDialogs dialogs;
};
