/*
 * Opens the main window's note tile against a data module seeded with one phrase and checks that
 * the note manager opens, shows stored options, lets Esc close its detail pane and saves its
 * splitter layout when the window goes. SetUp writes the database row and option values before
 * each test. The first test keeps the window in an inner scope so that destroying it writes the
 * layout file before that file is read. The second triggers the audio actions and inspects the
 * file requests that env.dialogs records.
 */
#include "app/uModules.h"
#include "tests/app/LauncherFixture.h"

#include "app/uTileControl.h"
#include "app/uTolvarnMain.h"
#include "core/uDMMain.h"
#include "core/uIniOptions.h"
#include "notes/uFraModuleNoteMgr.h"
#include "platform/richtext/RichEditor.h"

#include <QButtonGroup>
#include <QAbstractButton>
#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QSplitter>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The main window with a real data module: the note tile opens the note
// manager.
class NoteTileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The phrase hangs on note n1, which both tests expect to be the current note once the
        // manager opens.
        dmMain->conMain.exec(QStringLiteral(
            "insert into tb_notePhrase (id, noteId, oText, tText, glText, level) values ('p1', 'n1', 'an apple a day', '一天一苹果', 'apple', 1)"));
        IniOptions->DictateNoteDisplay = 0;
        // The address the first test expects to find in the module's baritemEmailRec field.
        IniOptions->EmailRec = QStringLiteral("parent@example.org");
    }

    ComposedEnvironment env;
};

} // namespace

TEST_F(NoteTileTest, TileOpensTheNoteManagerEscHidesItsPaneAndTheLayoutIsStoredAtExit)
{
    // Filled while the window lives and compared after it is destroyed, since the layout is
    // written at exit.
    int storedWidth = 0;
    {
        TfrmTolvarnMain window;
        CreateModules(window);
        window.show();
        QTest::mouseClick(window.tileItemNoteMgr, Qt::LeftButton);
        EXPECT_EQ(window.tileCtrlMain->activeDetail(), window.tileItemNoteMgr);
        ASSERT_NE(fraModuleNoteMgr, nullptr);
        TfraModuleNoteMgr* module = fraModuleNoteMgr;
        EXPECT_TRUE(module->isVisible());
        EXPECT_EQ(module->baritemEmailRec->text(), QStringLiteral("parent@example.org"));
        EXPECT_EQ(dmMain->qryNote->text(QStringLiteral("id")), QStringLiteral("n1"));

        // The phrase's link opens the detail pane; Esc hides it and the module stays.
        RtItem link;
        for (const RtItem& item : module->rvDisplay->items())
            if (item.styleNo == 5)
                link = item;
        ASSERT_EQ(link.text, QStringLiteral("an apple a day"));
        emit module->rvDisplay->jumpClicked(link);
        EXPECT_TRUE(module->rveAttach->isVisible());
        QTest::keyClick(module->rvDisplay, Qt::Key_Escape);
        EXPECT_FALSE(module->rveAttach->isVisible());
        EXPECT_EQ(window.tileCtrlMain->activeDetail(), window.tileItemNoteMgr);
        // The list keeps room for whole titles, so the width it takes is what the splitter allows.
        module->split1->setSizes({560, 240});
        storedWidth = module->split1->sizes().at(0);
    }
    // Destroying the window also clears the global module pointer.
    EXPECT_EQ(fraModuleNoteMgr, nullptr);
    QFile layout(env.appPath.file(QStringLiteral("LayoutNoteMgr")));
    ASSERT_TRUE(layout.open(QIODevice::ReadOnly));
    const QByteArray stored = layout.readAll();
    ASSERT_GT(storedWidth, 0);
    // For example, if the splitter kept 560 px for the list, the file must contain "pcNav.Width":
    // 560.
    EXPECT_TRUE(stored.contains(QStringLiteral("\"pcNav.Width\": %1").arg(storedWidth).toUtf8())) << stored.constData();
}

TEST_F(NoteTileTest, AudioCommandsAskForAnMp3FileTheMailedOneUnderTheNoteTitle)
{
    dmMain->conMain.exec(QStringLiteral("update tb_note set title='Unit 3/4' where id='n1'"));
    TfrmTolvarnMain window;
    CreateModules(window);
    window.show();
    QTest::mouseClick(window.tileItemNoteMgr, Qt::LeftButton);
    TfraModuleNoteMgr* module = fraModuleNoteMgr;
    ASSERT_NE(module, nullptr);
    ASSERT_EQ(dmMain->qryNote->text(QStringLiteral("id")), QStringLiteral("n1"));
    const struct {
        const char* action;
        QString offered;
    } cases[] = {{"actCreateFile", QString()}, {"actNoteEmail", QStringLiteral("Unit 3_4")}};
    for (const auto& c : cases) {
        QAction* action = module->findChild<QAction*>(QString::fromLatin1(c.action));
        ASSERT_NE(action, nullptr) << c.action;
        // Emptied first so that exactly one request per action is counted.
        env.dialogs.fileRequests.clear();
        // Cancelled: no job starts.
        action->trigger();
        ASSERT_EQ(env.dialogs.fileRequests.size(), 1) << c.action;
        EXPECT_EQ(env.dialogs.fileRequests[0].fileName, c.offered) << c.action;
        EXPECT_EQ(env.dialogs.fileRequests[0].filter, QStringLiteral("音频文件（*.mp3） (*.mp3)")) << c.action;
    }
}
