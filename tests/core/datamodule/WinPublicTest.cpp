/*
 * Tests the shared helpers: record ids, GUID text, the message helpers, opening targets through
 * the shell and showing saved files. FakeShell records what would be opened or shown, and can be
 * told to fail. FakeDialogs records each message with its title, icon and text, and hands back
 * queued answers. No real desktop program or dialog is involved.
 */
#include "tests/support/FakeShell.h"
#include "tests/support/FakeDialogs.h"
#include "tests/support/FileBytes.h"
#include "platform/shell/Shell.h"
#include "core/uWinPublic.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <atomic>

#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(NewRecordId, ThirtyCharactersOfTimeAndGuid)
{
    // 17 digits, then 13 upper-case hex digits: 30 characters in all.
    const QRegularExpression shape(QStringLiteral("^\\d{17}[0-9A-F]{13}$"));
    QSet<QString> seen;
    QString previous;
    // Making 2000 ids in a tight loop gives many ids that share their first 17 digits, so
    // uniqueness must come from the hex part.
    for (int i = 0; i < 2000; ++i) {
        const QString id = NewRecordId();
        ASSERT_TRUE(shape.match(id).hasMatch()) << id.toStdString();
        ASSERT_FALSE(seen.contains(id));
        seen.insert(id);
        // Ids made one after the other never go back in time.
        ASSERT_GE(id.left(17), previous.left(17));
        // previous starts empty, and an empty left(17) is empty, so the first comparison always
        // passes.
        previous = id;
    }
}

TEST(GetGuidText, UpperCaseWithoutBracesOrHyphens)
{
    // Asking for more characters than the text has gives the whole text, 33 characters; asking for
    // 13 gives exactly 13.
    const QString full = GetGuidText(100);
    // 32 hex digits and the closing brace, which stays.
    EXPECT_EQ(full.size(), 33);
    EXPECT_FALSE(full.contains('-'));
    EXPECT_FALSE(full.contains('{'));
    EXPECT_TRUE(full.endsWith('}'));
    EXPECT_EQ(full, full.toUpper());
    EXPECT_EQ(GetGuidText(13).size(), 13);
}

TEST(MessageHelpers, TitlesIconsAndButtons)
{
    FakeDialogs dialogs;
    // The answers are used in the order of the four calls. Only the fourth, mrNo, is read back, as
    // what ShowConfirm returns.
    dialogs.messageAnswers = {DialogService::mrOk, DialogService::mrOk, DialogService::mrOk, DialogService::mrNo};
    ShowError("e");
    ShowWarning("w");
    ShowInfo("i");
    EXPECT_EQ(ShowConfirm("c"), DialogService::mrNo);
    ASSERT_EQ(dialogs.messages.size(), 4);
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("错误"));
    EXPECT_EQ(dialogs.messages[0].icon, DialogService::Icon::Error);
    EXPECT_EQ(dialogs.messages[1].title, QStringLiteral("提示"));
    EXPECT_EQ(dialogs.messages[1].icon, DialogService::Icon::Warning);
    EXPECT_EQ(dialogs.messages[2].icon, DialogService::Icon::Information);
    EXPECT_TRUE(dialogs.messages[3].yesNo);
    EXPECT_EQ(dialogs.messages[3].icon, DialogService::Icon::Warning);
}

TEST(ShellOpen, OnlyWebAddressesAndLocalFilesAreOpened)
{
    FakeShell shell;
    FakeDialogs dialogs;
    const struct {
        QString target;
        bool opens;
    } cases[] = {
        {"https://www.example.com/video", true},
        {"http://example.com", true},
        {"file:///etc/hostname", true},
        {"/etc/hostname", true},
        {"javascript:alert(1)", false},
        {"ftp://example.com", false},
        {"/bin/sh -c reboot", false},
        {"smb://host/share", false},
        {"", false},
        {"/no/such/file", false},
    };
    // For each target, the shell records and messages are cleared first. A target that opens
    // leaves exactly one shell record and no message; a refused one leaves no record and exactly
    // one message. A path followed by arguments, a path to no file and an empty string are all
    // refused.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        shell.opened.clear();
        dialogs.messages.clear();
        ShellOpen(c.target);
        EXPECT_EQ(shell.opened.size(), c.opens ? 1 : 0);
        EXPECT_EQ(dialogs.messages.size(), c.opens ? 0 : 1);
    }
}


// A file the program has saved is opened or shown; where the desktop has no
// program for it, the pupil learns where it was saved, as news, not an error.
TEST(SavedFile, OpenedOrShownElseItsPlaceIsTold)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("听写.rtf"));
    writeBytes(file, "{\\rtf1}");
    const struct {
        void (*show)(const QString&);
        bool works;
    } cases[] = {{&OpenSavedFile, true}, {&OpenSavedFile, false}, {&ShowSavedFile, true}, {&ShowSavedFile, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.works);
        // A fresh FakeShell and FakeDialogs for each case keep records from carrying over between
        // cases.
        FakeShell shell;
        shell.works = c.works;
        FakeDialogs dialogs;
        c.show(file);
        EXPECT_EQ(shell.opened.size() + shell.shown.size(), 1);
        if (c.works) {
            EXPECT_TRUE(dialogs.messages.isEmpty());
            continue;
        }
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_EQ(dialogs.messages[0].icon, DialogService::Icon::Information);
        EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("文件已保存：") + file);
    }
}
