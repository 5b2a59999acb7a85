/*
 * Tests the plain-text helpers of the clear-format step, the rich-edit actions that act on
 * whichever RichEditor is current, the find and replace window those actions open, and the
 * insert-symbol dialog. The actions are bound to one editor at a time through setEditor. Their
 * enabled and checked states, undo and formatting follow only that editor, and they drop it when
 * it is deleted. Colour and symbol choices come through replaceable hooks, so no real dialog
 * opens. Messages shown along the way are read back from the fake dialogs.
 */
#include "tests/support/FakeDialogs.h"
#include "platform/richtext/RichEditor.h"
#include "core/uActionList.h"
#include "core/uSkin.h"
#include "tests/support/TempAppPath.h"
#include "questionbank/uClearFormat.h"
#include "questionbank/uInsertSymbol.h"
#include "questionbank/uRveActions.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QApplication>
#include <QFile>
#include <QScreen>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>

#include <gtest/gtest.h>

namespace {

// One editor pair per test. Both editors are children of window, so they are deleted with it
// unless a test deletes one first.
struct ActionsFixture : ::testing::Test {
    // window is declared before list and actions, so it already exists when they are given &window
    // as parent here.
    ActionsFixture()
        : list(QStringLiteral("actlstModule"), &window)
        , actions(&list, &window)
    {
        first = new RichEditor(&window);
        second = new RichEditor(&window);
    }
    QWidget window;
    TActionList list;
    TRveActions actions;
    RichEditor* first;
    RichEditor* second;
    // Collects the message boxes shown during a test. The find tests read them back in order
    // through messages.
    FakeDialogs dialogs;
};

} // namespace

// Each kind of break (CRLF as one unit, lone CR, LF, U+2029, U+2028) turns into exactly one blank.
// Runs are not merged: "a\n\nb" gives two blanks. Text without breaks, and the empty string, come
// back unchanged.
TEST(ClearFormatTest, EveryKindOfBreakBecomesOneBlank)
{
    struct Case {
        QString in, out;
    };
    const Case cases[] = {
        {"a\r\nb", "a b"},
        {"a\rb\nc", "a b c"},
        {"a\n\nb", "a  b"},
        {QStringLiteral("a") + QChar(0x2029) + "b" + QChar(0x2028) + "c", "a b c"},
        {"no breaks", "no breaks"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BreaksToBlanks(c.in), c.out) << c.in.toStdString();
}

// Text items add their text with breaks blanked, and the picture item adds its name. All parts are
// joined with nothing between them.
TEST(ClearFormatTest, ItemsJoinWithoutSeparators)
{
    QList<RtItem> items(3);
    items[0].kind = RtItemKind::Text;
    items[0].text = QStringLiteral("Read\u2028this");
    items[1].kind = RtItemKind::Picture;
    items[1].name = QStringLiteral("20240101120000000ABCDEF123456");
    items[2].kind = RtItemKind::Text;
    items[2].text = QStringLiteral("end");
    EXPECT_EQ(JoinedItemTexts(items), QStringLiteral("Read this20240101120000000ABCDEF123456end"));
}

// No editor is set yet, so Find is disabled and triggering Bold must not fail.
TEST_F(ActionsFixture, ActionsWorkOnTheCurrentEditorOnly)
{
    EXPECT_FALSE(actions.rvActFind1->isEnabled());
    actions.rvActFontBold1->trigger();
    actions.setEditor(first);
    // A fresh editor has nothing to undo.
    EXPECT_FALSE(actions.rvActUndo1->isEnabled());
    first->insertPlainText(QStringLiteral("one"));
    EXPECT_TRUE(actions.rvActFind1->isEnabled());
    EXPECT_TRUE(actions.rvActUndo1->isEnabled());
    EXPECT_FALSE(actions.rvActRedo1->isEnabled());
    // Text typed into second must not enable or feed undo, because only first is current. Undo
    // clears first alone and then leaves Redo enabled.
    second->insertPlainText(QStringLiteral("two"));
    actions.rvActUndo1->trigger();
    EXPECT_EQ(first->toPlainText(), QString());
    EXPECT_EQ(second->toPlainText(), QStringLiteral("two"));
    EXPECT_FALSE(actions.rvActUndo1->isEnabled());
    EXPECT_TRUE(actions.rvActRedo1->isEnabled());

    // After switching, the alignment's checked state reflects second. Centring it leaves first's
    // alignment as it was.
    actions.setEditor(second);
    actions.rvActAlignCenter1->trigger();
    EXPECT_EQ(second->document()->firstBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_TRUE(actions.rvActAlignCenter1->isChecked());
    EXPECT_FALSE(actions.rvActAlignLeft1->isChecked());
    EXPECT_EQ(first->document()->firstBlock().blockFormat().alignment() & Qt::AlignHCenter, 0);

    // Deleting the current editor must clear the binding rather than leave a dangling pointer.
    delete second;
    EXPECT_EQ(actions.editor(), nullptr);
}

// chooseColour receives the dialog title and returns the chosen colour. An invalid QColor means
// cancelled, and the third trigger must then change nothing.
TEST_F(ActionsFixture, ColoursAndSymbolsComeFromTheirChoosers)
{
    first->setPlainText(QStringLiteral("colour me"));
    actions.setEditor(first);
    QStringList asked;
    QColor answer = Qt::red;
    actions.chooseColour = [&](const QColor&, const QString& title) {
        asked.append(title);
        return answer;
    };
    first->selectAll();
    actions.rvActFontColor1->trigger();
    actions.rvactFontBackColor1->trigger();
    answer = QColor(); // cancelled
    actions.rvActFontColor1->trigger();
    // The first and third titles are the text-colour title and the second is the background title,
    // so each action asks with its own title.
    EXPECT_EQ(asked, (QStringList{"文字颜色", "背景颜色", "文字颜色"}));
    QTextCursor c(first->document());
    // Position 3 lies inside the selected "colour me". Both red foreground and red background must
    // still be there after the cancelled third choice.
    c.setPosition(3);
    EXPECT_EQ(c.charFormat().foreground().color(), QColor(Qt::red));
    EXPECT_EQ(c.charFormat().background().color(), QColor(Qt::red));

    actions.chooseSymbol = [] { return QStringLiteral("ə"); };
    first->moveCursor(QTextCursor::End);
    actions.rvactInsertSymbol1->trigger();
    // An empty choice inserts nothing, so only the first symbol ends up after "colour me".
    actions.chooseSymbol = [] { return QString(); };
    actions.rvactInsertSymbol1->trigger();
    EXPECT_EQ(first->toPlainText(), QStringLiteral("colour meə"));
}

// The same find window serves both Find and Replace: Replace changes its title and shows the
// replace field.
TEST_F(ActionsFixture, FindAndReplaceWindow)
{
    first->setPlainText(QStringLiteral("cat dog cat Cat"));
    actions.setEditor(first);
    first->moveCursor(QTextCursor::Start);
    actions.rvActFind1->trigger();
    TfrmRveFind* find = actions.findWindow();
    ASSERT_NE(find, nullptr);
    EXPECT_EQ(find->windowTitle(), QStringLiteral("查找"));
    EXPECT_TRUE(find->edtReplace->isHidden());
    find->edtFind->setText(QStringLiteral("cat"));
    // Matching is case sensitive here, so "cat" is found at 0 and at 8. "Cat" at 12 is skipped,
    // and the third search fails with one "not found" message.
    find->chkCase->setChecked(true);
    EXPECT_TRUE(find->findNext());
    EXPECT_EQ(first->textCursor().selectionStart(), 0);
    EXPECT_TRUE(find->findNext());
    EXPECT_EQ(first->textCursor().selectionStart(), 8);
    EXPECT_FALSE(find->findNext());
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("找不到“cat”。"));

    actions.rvActReplace1->trigger();
    EXPECT_EQ(find->windowTitle(), QStringLiteral("替换"));
    EXPECT_FALSE(find->edtReplace->isHidden());
    // Without case sensitivity all three occurrences are replaced and the count is reported. A
    // single undo restores the whole text, so replaceAll counts as one undo step.
    find->chkCase->setChecked(false);
    find->edtReplace->setText(QStringLiteral("bird"));
    EXPECT_EQ(find->replaceAll(), 3);
    EXPECT_EQ(first->toPlainText(), QStringLiteral("bird dog bird bird"));
    EXPECT_EQ(dialogs.messages.last().text, QStringLiteral("已替换 3 处。"));
    first->undo();
    EXPECT_EQ(first->toPlainText(), QStringLiteral("cat dog cat Cat"));

    // The window follows the current editor.
    second->setPlainText(QStringLiteral("dog"));
    // The window stays open but now searches second, the newly current editor.
    actions.setEditor(second);
    find->edtFind->setText(QStringLiteral("dog"));
    second->moveCursor(QTextCursor::Start);
    EXPECT_TRUE(find->findNext());
    EXPECT_EQ(second->textCursor().selectedText(), QStringLiteral("dog"));
}

// The group combo lists every entry of groupNames. On opening, the first cell's symbol is chosen.
TEST(InsertSymbolTest, GroupsFillTheGridAndTheHighlightedOneIsChosen)
{
    TfrmInsertSymbol dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("插入符号"));
    EXPECT_EQ(dialog.cbbGroup->count(), TfrmInsertSymbol::groupNames().size());
    EXPECT_EQ(dialog.symbol(), QStringLiteral("ɑ"));
    // Group 3, cell row 0, column 2 is the highlighted cell, so it decides symbol(). With no
    // current cell, symbol() is empty.
    dialog.cbbGroup->setCurrentIndex(3);
    dialog.grdSymbols->setCurrentCell(0, 2);
    EXPECT_EQ(dialog.symbol(), QStringLiteral("γ"));
    dialog.grdSymbols->setCurrentCell(-1, -1);
    EXPECT_EQ(dialog.symbol(), QString());
}


// Opened from a window reaching past the screen's right edge (a 1024x768
// window on a smaller screen, or one moved aside), the dialog and its grid stay
// whole on the screen, in both skins.
TEST(InsertSymbolTest, TheGridStaysWholeOnTheScreen)
{
    // Each skin file is read from the source tree and applied to the whole application before the
    // window and dialog are built.
    for (const char* skin : {"Metropolis.skinres", "MetropolisDark.skinres"}) {
        QFile file(sourceDir() + QStringLiteral("/resources/custom/") + QLatin1String(skin));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        SetApplicationSkin(*qApp, QString::fromUtf8(file.readAll()));
        QWidget window;
        window.show();
        const QRect area = window.screen()->availableGeometry();
        // The window's left edge sits at the middle of the available area and it is 1024 wide. On
        // any screen narrower than 2048 it reaches past the right edge.
        window.setGeometry(QRect(area.topLeft() + QPoint(area.width() / 2, 0), QSize(1024, 768)));
        TfrmInsertSymbol dialog(&window);
        dialog.show();
        QApplication::processEvents();
        // The dialog's whole frame, title bar included, must lie inside the available area.
        EXPECT_TRUE(area.contains(dialog.frameGeometry())) << skin;
        for (int g = 0; g < dialog.cbbGroup->count(); ++g) {
            dialog.cbbGroup->setCurrentIndex(g);
            QTableWidget* grid = dialog.grdSymbols;
            // The grid's visible part is its viewport in screen coordinates, clipped to the
            // available area. Each cell must fall fully inside it for every group.
            const QRect shown = QRect(grid->viewport()->mapToGlobal(QPoint(0, 0)), grid->viewport()->size()) & area;
            for (int r = 0; r < grid->rowCount(); ++r)
                for (int c = 0; c < grid->columnCount(); ++c) {
                    // visualRect is in viewport coordinates, so its top-left is mapped to the
                    // screen while its size is kept.
                    const QRect cell(grid->viewport()->mapToGlobal(grid->visualRect(grid->model()->index(r, c)).topLeft()),
                                     grid->visualRect(grid->model()->index(r, c)).size());
                    EXPECT_TRUE(shown.contains(cell)) << skin << " group " << g << " cell " << r << "," << c;
                }
        }
    }
    // Restores the style sheet and palette so the last skin does not leak into tests run later in
    // the same process.
    qApp->setStyleSheet(QString());
    qApp->setPalette(qApp->style()->standardPalette());
}
