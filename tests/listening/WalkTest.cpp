/*
 * Checks the listening modules the way keyboard and screen-reader users meet them. Every window
 * must walk by Tab, and the row buttons of the quick-list and essay lists must be offered through
 * the menu key. The fixture starts from default options, a temporary app path with a new database
 * and a fresh global TdmMain. It stores two quick lists and two essays so the list views have rows
 * with buttons. TearDown waits for any audio jobs the modules started before it deletes TdmMain.
 */
#include "core/uDMMain.h"
#include "core/uIniOptions.h"
#include "listening/uAudioJob.h"
#include "listening/uEmailSendOptions.h"
#include "listening/uFraModuleChi2Eng.h"
#include "listening/uFraModuleShortEssay.h"
#include "listening/uEssayListModel.h"
#include "platform/richtext/RichEditor.h"
#include "tests/support/FakeDialogs.h"
#include "tests/support/TempAppPath.h"
#include "tests/support/WindowWalk.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace {

class ListeningWalk : public ::testing::Test {
protected:
    void SetUp() override
    {
        *IniOptions = TIniOptions();
        app.createDatabase();
        dmMain = new TdmMain;
        dmMain->DataModuleCreate();
        // Two stored lists of each kind, so the lists show rows with their buttons.
        const auto addQuick = [](const char* id, const QString& content, const char* date) {
            dmMain->conMain.exec(
                QStringLiteral("insert into tb_QuickChi2Eng (ID, Title, Content, InsDate) values (?, ?, ?, ?)"),
                {QLatin1String(id), QStringLiteral("听写"), content, QLatin1String(date)});
        };
        // The stored content separates lines with "\r\n", and appending this list later shows them
        // split by "\n".
        addQuick("q1", QStringLiteral("苹果\r\n梨"), "2026-12-02");
        addQuick("q2", QStringLiteral("香蕉\r\n桃"), "2026-12-01");
        const auto addEssay = [](const char* id, const QString& content, const char* date) {
            dmMain->conMain.exec(
                QStringLiteral("insert into tb_ShortEssay (ID, Title, Content, InsDate, Pack) values (?, ?, ?, ?, ?)"),
                {QLatin1String(id), QStringLiteral("My day"), content, QLatin1String(date), QString()});
        };
        addEssay("e1", QStringLiteral("I got up."), "2026-12-02");
        addEssay("e2", QStringLiteral("I went to school."), "2026-12-01");
        // The pack filter covers all packs, so the essay list is not narrowed by pack. Both essays
        // were stored with an empty Pack.
        IniOptions->ShortEssayCurFilterPack = QString::fromUtf16(AllPacksFilter);
    }
    void TearDown() override
    {
        // Waits up to 30 s for audio jobs the modules may have started, so none is still running
        // when TdmMain is deleted. A job that outlasts the wait fails the expectation.
        EXPECT_TRUE(WaitForAudioJobs(30000));
        delete dmMain;
        dmMain = nullptr;
    }

    TempAppPath app;
    FakeDialogs dialogs;
};

} // namespace

TEST_F(ListeningWalk, EveryWindowIsNamedAndWalkedByTab)
{
    // Each entry names a window and builds it. The quick module is filled by GetData(QString())
    // and the essay module by OpenModule before the window is walked.
    WalkWindows({
        {"quick dictation",
            [] {
                auto module = std::make_unique<TfraModuleChi2Eng>();
                module->InitModuleLayout();
                module->GetData(QString());
                module->resize(1300, 700);
                return module;
            }},
        {"short essay",
            [] {
                auto module = std::make_unique<TfraModuleShortEssay>();
                module->InitModuleLayout();
                module->OpenModule();
                module->resize(1300, 700);
                return module;
            }},
        {"mail settings", [] { return std::make_unique<TfrmEmailSendOptions>(nullptr); }},
    });
}

namespace {

// Opens the row menu of a list with the menu key on a row and picks an entry;
// returns the entries offered.
QStringList pickFromRowMenu(QTableView* view, int row, const QString& entry)
{
    // Focus and a current row come first, because a keyboard context-menu event acts on the
    // focused view at its current index.
    view->setFocus();
    view->setCurrentIndex(view->model()->index(row, 1));
    QStringList offered;
    // This zero timer is armed before the menu is requested, so it runs from the event loop once
    // the popup is up. It records each entry's text, makes the wanted entry active and presses
    // Return on it. If no popup is active, the lambda returns and the offered list stays empty,
    // which fails the caller's comparison.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction* action : menu->actions()) {
            offered << action->text();
            if (action->text() == entry)
                menu->setActiveAction(action);
        }
        QTest::keyClick(menu, Qt::Key_Return);
    });
    // What the windowing system makes of the menu key (or Shift+F10) on the focused list.
    const QPoint at = view->visualRect(view->currentIndex()).center();
    // The event has Keyboard as its reason and carries the centre of the current cell in viewport
    // coordinates together with its global position.
    QContextMenuEvent key(QContextMenuEvent::Keyboard, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view, &key);
    // Lets the queued timer and the chosen action run before the offered entries are returned.
    QApplication::processEvents();
    return offered;
}

// What a screen reader says for a cell of a list.
QString cellName(QTableView* view, int row, int column)
{
    // Goes from the view's accessible interface to its table interface and then to the cell. A
    // missing step at any point yields an empty name.
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(view);
    QAccessibleTableInterface* cells = table ? table->tableInterface() : nullptr;
    QAccessibleInterface* cell = cells ? cells->cellAt(row, column) : nullptr;
    return cell ? cell->text(QAccessible::Name) : QString();
}

} // namespace

TEST_F(ListeningWalk, TheRowButtonsAreOfferedByTheMenuKey)
{
    // The row-menu entries in their expected order. The buttons cell reads these same captions
    // out, joined by "、".
    const QStringList buttons{QStringLiteral("打开"), QStringLiteral("追加"), QStringLiteral("删除")};
    {
        TfraModuleChi2Eng module;
        module.InitModuleLayout();
        module.GetData(QString());
        module.resize(1300, 700);
        ASSERT_TRUE(ShowActive(&module));
        // Row 1 holds q2, and appending it puts q2's two lines into the input with "\r\n" read as
        // "\n".
        EXPECT_EQ(pickFromRowMenu(module.tbViewList, 1, QStringLiteral("追加")), buttons);
        EXPECT_EQ(module.richEdtInput->toPlainText(), QStringLiteral("香蕉\n桃"));
        EXPECT_EQ(cellName(module.tbViewList, 0, TEssayListModel::ColButtons), QStringLiteral("打开、追加、删除"));
    }
    {
        TfraModuleShortEssay module;
        module.InitModuleLayout();
        module.OpenModule();
        module.resize(1300, 700);
        ASSERT_TRUE(ShowActive(&module));
        // Appending e2 brings in only its own text. The other essay's text must not appear in the
        // input.
        EXPECT_EQ(pickFromRowMenu(module.tbViewList, 1, QStringLiteral("追加")), buttons);
        EXPECT_TRUE(module.richEdtInput->toPlainText().contains(QStringLiteral("I went to school.")));
        EXPECT_FALSE(module.richEdtInput->toPlainText().contains(QStringLiteral("I got up.")));
        EXPECT_EQ(cellName(module.tbViewList, 0, TEssayListModel::ColButtons), QStringLiteral("打开、追加、删除"));
    }
}
