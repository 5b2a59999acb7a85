/*
 * Walks every notes window as a screen reader and a keyboard user meet it. Each window is shown
 * active, then audited by WindowProblems and by a check that every button is on the Tab ring, page
 * by page where it has tabs. Further tests check the accessible name of the note list's row-button
 * cell, the Menu-key menu on each grid and deleting through it, and the focus frame each skin
 * draws on a dialog button. The fixture seeds one note with a word, a phrase and a sentence, plus
 * a bank word, and points the global AppPath at its own directory for the length of the test.
 */
#include "tests/notes/NoteFixture.h"
#include "tests/support/AccessAudit.h"
#include "tests/support/FakeSharedVoice.h"
#include "tests/support/WindowWalk.h"

#include "core/uConst.h"
#include "core/uDMMain.h"
#include "core/uGridView.h"
#include "core/uIniOptions.h"
#include "notes/uAddWord.h"
#include "notes/uBatchChange.h"
#include "notes/uDictionary.h"
#include "notes/uEditBasicWords.h"
#include "notes/uEditNote.h"
#include "notes/uFraModuleNoteMgr.h"
#include "notes/uNoteListModel.h"
#include "notes/uNoteProperties.h"
#include "notes/uReciteOptions.h"
#include "notes/uSelNote.h"
#include "notes/uSelPack.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

namespace {

// Every window of the notes, shown with a little data, walked as a screen
// reader and a keyboard-only pupil meet it.
class NoteWindowsWalk : public NoteFixture {
protected:
    void SetUp() override
    {
        NoteFixture::SetUp();
        // The skin test copies its skin files into custom/ under this directory.
        AppPath = appPath.path();
        dmMain->cbbItemNotePack->setItems({QStringLiteral("默认"), QStringLiteral("英语")});
        IniOptions->NoteCurPack = QStringLiteral("全部");
        addNote(QStringLiteral("N1"), QStringLiteral("第一单元"));
        addWord(QStringLiteral("w1"), QStringLiteral("N1"), QStringLiteral("apple"), QStringLiteral("苹果"),
            QStringLiteral("n."), QStringLiteral("apple"));
        addPhrase(QStringLiteral("p1"), QStringLiteral("N1"), QStringLiteral("an apple a day"),
            QStringLiteral("一天一苹果"), QStringLiteral("apple"), QString());
        addSentence(QStringLiteral("s1"), QStringLiteral("N1"), QStringLiteral("I like apples."),
            QStringLiteral("我喜欢苹果。"), QStringLiteral("apple"), QString(), QString());
        // The bank word lets the word-bank search for ap and the dictionary search for apple each
        // find a row.
        addBankWord(QStringLiteral("apple"), QStringLiteral("苹果"), QStringLiteral("n."), QStringLiteral("apple"));
    }
    void TearDown() override
    {
        // AppPath is global, so it is cleared before the base teardown; otherwise it would outlast
        // this test.
        AppPath.clear();
        NoteFixture::TearDown();
    }

    // Buttons that Tab never reaches: the keyboard could not press them.
    // The picture button of a search field runs what Enter in the field
    // runs, and the clear buttons of the note editor stay off the ring so as
    // not to take the focus from the entry, Esc doing the same.
    static QStringList buttonsOffTheTabRing(QWidget* window)
    {
        // Each entry is matched against both object name and class name, so a single class entry
        // covers every picture button of a search field.
        const QStringList byOtherKeys
            = {QStringLiteral("QLineEditIconButton"), QStringLiteral("btnClearPhrase"), QStringLiteral("btnResetSentence")};
        QStringList problems;
        for (QWidget* w : AccessAudit::Controls(window)) {
            // These are skipped: anything not a button, buttons Tab reaches, buttons whose focus a
            // proxy takes, and the listed exceptions.
            if (!qobject_cast<QAbstractButton*>(w) || (w->focusPolicy() & Qt::TabFocus) || w->focusProxy()
                || byOtherKeys.contains(w->objectName())
                || byOtherKeys.contains(QString::fromLatin1(w->metaObject()->className())))
                continue;
            problems << QStringLiteral("a button off the Tab ring: ") + AccessAudit::Describe(w);
        }
        return problems;
    }

    // Shows the window active and audits it; pages is called before each walk
    // with the page number and returns false when there is no such page.
    static QStringList walk(QWidget* window, const std::function<bool(int)>& page = {})
    {
        // A window that never becomes active yields this single problem and is not audited.
        if (!ShowActive(window))
            return {QStringLiteral("the window never became active")};
        QStringList problems;
        // Without a page function the loop runs once, for page 0, and stops at the break. With
        // one, it runs until the function returns false. Each problem is prefixed, e.g. page 2: a
        // button off the Tab ring: ….
        for (int p = 0; !page || page(p); ++p) {
            // Handles pending events, such as those from a page switch, before the audit.
            QApplication::processEvents();
            for (const QString& problem : WindowProblems(window) + buttonsOffTheTabRing(window))
                problems << QStringLiteral("page %1: %2").arg(p).arg(problem);
            if (!page)
                break;
        }
        return problems;
    }
    static std::function<bool(int)> pagesOf(QTabWidget* tabs)
    {
        return [tabs](int p) {
            // With three tabs the pages are 0, 1 and 2, and asking for 3 ends the walk.
            if (p >= tabs->count())
                return false;
            tabs->setCurrentIndex(p);
            return true;
        };
    }

    // The entries of the menu that the Menu key opens on a grid's focused row.
    static QStringList menuOnRow(QAbstractItemView* grid, int row, int column)
    {
        // The window is made active and the grid focused, because pressMenuKey sends its event to
        // the focused control.
        QApplication::setActiveWindow(grid->window());
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(row, column));
        QStringList entries;
        // The zero-delay timer fires while events are processed after the key event. It reads
        // whatever popup is open, keeps its non-separator texts and closes it. With no popup open
        // it records nothing.
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction* action : menu->actions())
                if (!action->isSeparator())
                    entries << action->text();
            menu->close();
        });
        pressMenuKey();
        return entries;
    }
    // What the window system sends for the Menu key: a context menu event
    // from the keyboard, to the focused control.
    static void pressMenuKey()
    {
        QWidget* focused = QApplication::focusWidget();
        // An ASSERT in a void helper ends only the helper on failure; the test carries on.
        ASSERT_TRUE(focused);
        const QPoint at = focused->rect().center();
        // The keyboard reason, with the control's centre given both locally and on screen.
        QContextMenuEvent event(QContextMenuEvent::Keyboard, at, focused->mapToGlobal(at));
        QApplication::sendEvent(focused, &event);
        QApplication::processEvents();
    }

    FakeSharedVoice voice;
};

TEST_F(NoteWindowsWalk, EveryDialogIsNamedAndWalkedByTab)
{
    struct Window {
        const char* name;
        std::function<QStringList()> walk;
    };
    // Each dialog is built inside its lambda, so it is walked and destroyed before the next one is
    // built.
    const Window windows[] = {
        {"note properties", [] { TfrmNoteProperties d(nullptr); return walk(&d); }},
        {"batch change", [] { TfrmBatchChange d(nullptr); return walk(&d); }},
        {"dictation settings", [] { TfrmReciteOptions d(nullptr); return walk(&d); }},
        {"select pack", [] { TfrmSelPack d(nullptr); return walk(&d); }},
        {"select note", [] { TfrmSelNote d(nullptr); return walk(&d); }},
        {"add word", [] { TfrmAddWord d(nullptr, QStringLiteral("pear")); return walk(&d); }},
        {"word bank editor",
            [] {
                TfrmEditBasicWords d;
                // A search runs first, so the grid has rows to audit.
                d.btnEdtSearch->setText(QStringLiteral("ap"));
                d.actSearch->trigger();
                return walk(&d);
            }},
        {"dictionary",
            [] {
                TfrmDictionary d;
                // Running the find fills the result view before the walk.
                d.btnEdtFind->setText(QStringLiteral("apple"));
                d.actFindExecute();
                return walk(&d);
            }},
        {"note editor, each page",
            [] {
                TfrmEditNote d;
                d.LoadData(QStringLiteral("N1"));
                d.resize(1100, 760);
                // Walked on each tab page of pcMain in turn.
                return walk(&d, pagesOf(d.pcMain));
            }},
    };
    for (const Window& w : windows) {
        SCOPED_TRACE(w.name);
        const QStringList problems = w.walk();
        EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
    }
}

TEST_F(NoteWindowsWalk, NoteManagerIsNamedAndWalkedByTab)
{
    TfraModuleNoteMgr frame;
    // The commands the program adds where it composes the modules.
    const QIcon icon = frame.style()->standardIcon(QStyle::SP_DriveCDIcon);
    // These are added before the layout is built. The hints of these commands turn up in the
    // row-button name and in the menu checked below.
    frame.AddCommand(QStringLiteral("actCreateFile"), QStringLiteral("生成音频"), 0, icon, [] {});
    frame.AddCommand(QStringLiteral("actNoteEmail"), QStringLiteral("生成音频并邮件"), 1, icon, [] {});
    frame.AddCommand(QStringLiteral("actEmail_Options"), QStringLiteral("详细设置"), 0, icon, [] {});
    frame.StartDictation = [](const QString&, int) {};
    frame.resize(1300, 700);
    frame.InitModuleLayout();
    frame.InitPackItems();
    frame.GetData(QString());
    const QStringList problems = walk(&frame);
    EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();

    // A screen reader hears the row buttons by their hints.
    QAbstractItemModel* list = frame.grdNoteList->model();
    // The operate column is found through the model's own index, and its header must read 操作.
    const QModelIndex buttons = list->index(0, static_cast<TNoteListModel*>(list)->operateColumn());
    EXPECT_EQ(list->headerData(buttons.column(), Qt::Horizontal).toString(), QStringLiteral("操作"));
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(frame.grdNoteList);
    ASSERT_TRUE(table && table->tableInterface());
    // Screen readers count only the shown columns.
    int shown = -1;
    for (int c = 0; c < table->tableInterface()->columnCount(); ++c)
        if (table->tableInterface()->columnDescription(c) == QStringLiteral("操作"))
            shown = c;
    QAccessibleInterface* cell = table->tableInterface()->cellAt(buttons.row(), shown);
    ASSERT_TRUE(cell);
    // The cell's name joins the row-button hints with 、, and the two added commands are among
    // them.
    EXPECT_EQ(cell->text(QAccessible::Name),
        QStringLiteral("听写、生成音频、生成音频并邮件、编辑、删除"));

    // The row buttons of the list also stand in its menu, which the Menu key opens.
    EXPECT_EQ(menuOnRow(frame.grdNoteList, 0, frame.tbViewNoteList->columnOfField(QStringLiteral("title"))),
        (QStringList{QStringLiteral("新建笔记"), QStringLiteral("打印预览"), QStringLiteral("听写"),
            QStringLiteral("生成音频"), QStringLiteral("生成音频并邮件"), QStringLiteral("修改笔记属性"),
            QStringLiteral("编辑笔记内容"), QStringLiteral("删除")}));
}

TEST_F(NoteWindowsWalk, TheMenuKeyOffersTheRowButtonsOfEveryGrid)
{
    {
        TfrmEditNote editor;
        editor.LoadData(QStringLiteral("N1"));
        editor.resize(1100, 760);
        // The editor must pass the walk before its menus are checked.
        ASSERT_TRUE(walk(&editor).isEmpty());
        const struct {
            QTableView* grid;
            QStringList entries;
        } grids[] = {{editor.grdWord, {QStringLiteral("单词编辑"), QStringLiteral("朗读"), QStringLiteral("删除")}},
            {editor.grdPhrase, {QStringLiteral("编辑短语"), QStringLiteral("删除")}},
            {editor.grdSentence, {QStringLiteral("编辑句子"), QStringLiteral("删除句子")}}};
        // The page index matches the grids array: words, phrases, sentences. Each menu is opened
        // on row 0, column 2.
        for (int page = 0; page < 3; ++page) {
            editor.pcMain->setCurrentIndex(page);
            EXPECT_EQ(menuOnRow(grids[page].grid, 0, 2), grids[page].entries) << page;
        }
        // Deleting from the menu asks first, then removes the focused row.
        editor.pcMain->setCurrentIndex(0);
        // The confirmation that the delete asks for will be answered yes.
        dialogs.messageAnswers = {DialogService::mrYes};
        // Once the menu is open, Up with no entry chosen moves to the last entry, 删除, and Return
        // runs it.
        QTimer::singleShot(0, [] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                QTest::keyClick(menu, Qt::Key_Up);
                QTest::keyClick(menu, Qt::Key_Return);
            }
        });
        QApplication::setActiveWindow(&editor);
        editor.grdWord->setFocus();
        pressMenuKey();
        // N1 had one word, so none is left after the delete.
        EXPECT_EQ(count(QStringLiteral("select count(*) from tb_noteWord where noteId='N1'")), 0);
    }
    {
        TfrmEditBasicWords bank;
        bank.btnEdtSearch->setText(QStringLiteral("ap"));
        bank.actSearch->trigger();
        ASSERT_TRUE(walk(&bank).isEmpty());
        // The bank grid's menu holds only the delete entry.
        EXPECT_EQ(menuOnRow(bank.tbViewWord, 0, bank.columnOf(QStringLiteral("oText"))), QStringList{QStringLiteral("删除")});
    }
}

TEST_F(NoteWindowsWalk, TheFocusedButtonOfANoteDialogShowsAFrameInEverySkin)
{
    TfraModuleNoteMgr frame;
    // For each skin, the file is copied from the source tree into custom/ under AppPath and then
    // applied.
    for (const char* skin : SkinFiles) {
        SCOPED_TRACE(skin);
        const QString name = QString::fromLatin1(skin);
        QFile::copy(sourceDir() + QStringLiteral("/resources/custom/") + name, appPath.file(QStringLiteral("custom/") + name));
        ApplySkin(name);
        // A fresh dialog for each skin, parented to the frame.
        TfrmNoteProperties dialog(&frame);
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        // Cancel takes the focus first, so OK is grabbed without focus. Then OK gets focus by Tab
        // and is grabbed again.
        dialog.btnCancel->setFocus(Qt::TabFocusReason);
        const QImage plain = dialog.btnOK->grab().toImage();
        dialog.btnOK->setFocus(Qt::TabFocusReason);
        const QImage focused = dialog.btnOK->grab().toImage();
        // A frame two pixels wide runs along the edge; the middle stays.
        for (const QPoint edge : {QPoint(plain.width() / 2, 1), QPoint(1, plain.height() / 2)})
            EXPECT_NE(plain.pixelColor(edge), focused.pixelColor(edge));
        // x = 4 lies past the frame, so the colour here must match in both grabs.
        const QPoint middle(4, plain.height() / 2);
        EXPECT_EQ(plain.pixelColor(middle), focused.pixelColor(middle));
    }
    // Clears the style sheet the skins left on the application, so later tests start without one.
    qApp->setStyleSheet(QString());
}

} // namespace
