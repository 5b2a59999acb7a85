#include "tests/app/LauncherFixture.h"
#include "core/uConst.h"
#include "core/uDMMain.h"
#include "app/uTileControl.h"
#include "app/uTolvarnMain.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

class LauncherAccessTest : public ::testing::Test {
protected:
    LauncherEnvironment env;
};

QString accessibleName(QObject* object)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
    return iface ? iface->text(QAccessible::Name) : QString();
}

QAccessible::Role accessibleRole(QObject* object)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
    return iface ? iface->role() : QAccessible::NoRole;
}

void showActive(QWidget& window)
{
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

// Widgets reached by pressing key from start until the focus comes back to it.
QList<QWidget*> focusCycle(QWidget* start, Qt::Key key)
{
    start->setFocus(Qt::TabFocusReason);
    QList<QWidget*> reached;
    for (int i = 0; i < 100; ++i) {
        QTest::keyClick(QApplication::focusWidget(), key);
        QWidget* now = QApplication::focusWidget();
        if (!now || now == start)
            break;
        reached.append(now);
    }
    return reached;
}

} // namespace

TEST_F(LauncherAccessTest, TilesReadAsButtonsNamedByTheirTextsAndTheWindowAsAWindow)
{
    TfrmTolvarnMain window;
    EXPECT_EQ(accessibleRole(&window), QAccessible::Window);
    EXPECT_EQ(accessibleName(&window), window.windowTitle());

    const QList<TTileItem*> tiles = window.tileCtrlMain->items();
    ASSERT_FALSE(tiles.isEmpty());
    for (TTileItem* tile : tiles) {
        SCOPED_TRACE(tile->objectName().toStdString());
        EXPECT_EQ(accessibleRole(tile), QAccessible::Button);
        ASSERT_FALSE(tile->texts().isEmpty());
        EXPECT_TRUE(accessibleName(tile).contains(tile->texts().first()->text().simplified()));
        EXPECT_TRUE(tile->focusPolicy() & Qt::TabFocus);
    }
    // Texts in reading order, whatever order they were added in.
    const std::pair<TTileItem*, const char*> names[] = {
        { window.tileItemBackup, "备份数据" },
        { window.tileItemRestore, "数据 还原" },
        { window.tileItemQuestionBank, "我的题库 恒 日复一日…… 一天搞会一道题" },
    };
    for (const auto& [tile, name] : names)
        EXPECT_EQ(accessibleName(tile), QString::fromUtf8(name));
    // A text changed later is what the name says.
    window.tileItemBackup->texts().first()->setText(QStringLiteral("备份"));
    EXPECT_EQ(accessibleName(window.tileItemBackup), QStringLiteral("备份"));

    // The picture buttons are named by their hints.
    EXPECT_EQ(accessibleName(window.btnMinimize), QStringLiteral("最小化"));
    EXPECT_EQ(accessibleName(window.btnClose), QStringLiteral("关闭"));
    auto* back = window.tileCtrlMain->findChild<QToolButton*>(QStringLiteral("tileDetailBack"));
    ASSERT_TRUE(back);
    EXPECT_EQ(accessibleName(back), QStringLiteral("返回"));

    // The accessible press opens the tile like a click.
    window.show();
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(window.tileItemNoteMgr);
    ASSERT_TRUE(iface->actionInterface());
    iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(window.tileCtrlMain->activeDetail(), window.tileItemNoteMgr);
}

TEST_F(LauncherAccessTest, TabReachesEveryTileTheTitleItemsAndTheCornerButtons)
{
    TfrmTolvarnMain window;
    showActive(window);
    const QList<QWidget*> reached = focusCycle(window.tileItemNoteMgr, Qt::Key_Tab);
    QSet<QWidget*> expected;
    for (TTileItem* tile : window.tileCtrlMain->items())
        expected.insert(tile);
    for (QToolButton* item : window.tileCtrlMain->actionItems())
        if (item->isVisible()) // one of the two skin items is hidden
            expected.insert(item);
    expected.insert(window.btnMinimize);
    expected.insert(window.btnClose);
    expected.remove(window.tileItemNoteMgr);
    for (QWidget* widget : expected)
        EXPECT_TRUE(reached.contains(widget)) << widget->objectName().toStdString();
    // Shift+Tab walks the same ring backwards.
    const QList<QWidget*> back = focusCycle(window.tileItemNoteMgr, Qt::Key_Backtab);
    EXPECT_EQ(QList<QWidget*>(back.rbegin(), back.rend()), reached);
}

TEST_F(LauncherAccessTest, ArrowsMoveToTheNeighbouringTileAndEnterOrSpaceOpensIt)
{
    TfrmTolvarnMain window;
    showActive(window);
    const QList<TTileItem*> tiles = window.tileCtrlMain->items();
    TTileItem* start = window.tileItemNoteMgr;
    start->setFocus();

    // Right leads to a tile to the right on the same row, Left back again.
    QTest::keyClick(start, Qt::Key_Right);
    auto* right = qobject_cast<TTileItem*>(QApplication::focusWidget());
    ASSERT_TRUE(right);
    ASSERT_NE(right, start);
    EXPECT_GT(right->geometry().center().x(), start->geometry().center().x());
    EXPECT_LT(std::abs(right->geometry().top() - start->geometry().top()), start->height());
    QTest::keyClick(right, Qt::Key_Left);
    EXPECT_EQ(QApplication::focusWidget(), start);

    // Down goes lower; at the top edge Up keeps the focus where it is.
    QTest::keyClick(start, Qt::Key_Down);
    auto* below = qobject_cast<TTileItem*>(QApplication::focusWidget());
    ASSERT_TRUE(below);
    EXPECT_GT(below->geometry().top(), start->geometry().top());
    TTileItem* top = *std::min_element(tiles.begin(), tiles.end(),
        [](TTileItem* a, TTileItem* b) { return a->geometry().top() < b->geometry().top(); });
    top->setFocus();
    QTest::keyClick(top, Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), top);

    // Enter opens a tile; on its page Tab reaches the back button, Space on it
    // returns to the tiles; Space opens a tile too.
    start->setFocus();
    QTest::keyClick(start, Qt::Key_Return);
    EXPECT_EQ(window.tileCtrlMain->activeDetail(), start);
    auto* back = window.tileCtrlMain->findChild<QToolButton*>(QStringLiteral("tileDetailBack"));
    back->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), back);
    QTest::keyClick(back, Qt::Key_Space);
    EXPECT_EQ(window.tileCtrlMain->activeDetail(), nullptr);
    window.tileItemQuestionBank->setFocus();
    QTest::keyClick(window.tileItemQuestionBank, Qt::Key_Space);
    EXPECT_EQ(window.tileCtrlMain->activeDetail(), window.tileItemQuestionBank);
    QTest::keyClick(window.tileItemQuestionBank, Qt::Key_Enter, Qt::KeypadModifier);
}

// After a dialog of a tile, or a module page, the keyboard is back on the tile
// it was opened from, not on whatever Qt chose while the tiles were hidden.
TEST_F(LauncherAccessTest, KeyboardReturnsToTheTileAfterItsDialogOrPage)
{
    TfrmTolvarnMain window;
    showActive(window);
    window.tileItemHotKey->setFocus(Qt::TabFocusReason);
    QWidget* seenDuringDialog = nullptr;
    QTimer::singleShot(0, &window, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_TRUE(dialog);
        seenDuringDialog = window.focusWidget();
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    QTest::keyClick(window.tileItemHotKey, Qt::Key_Return);
    EXPECT_NE(seenDuringDialog, window.tileItemHotKey); // the tiles were hidden meanwhile
    EXPECT_EQ(window.focusWidget(), window.tileItemHotKey);

    window.tileItemQuestionBank->setFocus(Qt::TabFocusReason);
    QTest::keyClick(window.tileItemQuestionBank, Qt::Key_Return);
    ASSERT_EQ(window.tileCtrlMain->activeDetail(), window.tileItemQuestionBank);
    auto* back = window.tileCtrlMain->findChild<QToolButton*>(QStringLiteral("tileDetailBack"));
    back->setFocus(Qt::TabFocusReason);
    QTest::keyClick(back, Qt::Key_Space);
    EXPECT_EQ(window.focusWidget(), window.tileItemQuestionBank);
}

TEST_F(LauncherAccessTest, FocusedTileShowsAFrameInEverySkin)
{
    for (const char* skin : SkinFiles) {
        SCOPED_TRACE(skin);
        ApplySkin(QString::fromLatin1(skin));
        TfrmTolvarnMain window;
        showActive(window);
        TTileItem* tile = window.tileItemBackup;
        window.tileItemNoteMgr->setFocus();
        const QImage plain = tile->grab().toImage();
        tile->setFocus();
        const QImage focused = tile->grab().toImage();
        // The frame runs along the edge and leaves the middle as it was.
        const QPoint edge(plain.width() / 2, 1);
        const QPoint middle(plain.width() / 2, plain.height() / 2 + plain.height() / 4);
        EXPECT_NE(plain.pixelColor(edge), focused.pixelColor(edge));
        EXPECT_EQ(plain.pixelColor(middle), focused.pixelColor(middle));
    }
}
