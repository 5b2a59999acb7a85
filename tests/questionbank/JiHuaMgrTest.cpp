/*
 * Tests the paper manager dialog TfrmJiHuaMgr against the tb_plan table through the shared
 * dmMain->qryPlan dataset. Covered: creating, renaming and deleting papers, the 100-newest limit,
 * the single visible grid column, the name column's filter menu, focus drawing, and the
 * ShowJiHuaMgr wrapper and its placement. The fixture's dialogs object feeds queued answers to
 * input and message boxes and records their captions, prompts, defaults and texts for checking.
 * Buttons are clicked programmatically; the modal wrapper is driven through whenModal callbacks.
 */
#include "platform/db/Dataset.h"
#include "tests/questionbank/QuestionBankFixture.h"
#include "platform/db/SqlTransaction.h"
#include "questionbank/uCaptionProxyModel.h"
#include "core/uDMMain.h"
#include "questionbank/uGridHeader.h"
#include "questionbank/uJiHuaMgr.h"
#include "questionbank/uSaveOptionsApi.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QHeaderView>
#include <QMenu>
#include <QStyledItemDelegate>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QPushButton>
#include <QTableView>
#include <memory>

namespace {

class JiHuaMgrTest : public QuestionBankFixture {
protected:
    // Every paper gets date 2024-01-01 and an empty IDS, so a rename that stamps today's date, and
    // a NULL IDS on a new paper, can both be told apart.
    static void insertPaper(const QString& id, const QString& name)
    {
        exec("insert into tb_plan (Id, MingCheng, RiQi, IDS) values (?,?,?,'')", {id, name, QStringLiteral("2024-01-01")});
    }
    // Formatted like the RiQi column so the two compare as strings.
    static QString today() { return QDate::currentDate().toString("yyyy-MM-dd"); }
};

} // namespace

TEST_F(JiHuaMgrTest, NewPaperWithQuotesIsStoredAsTyped)
{
    TfrmJiHuaMgr dlg;
    EXPECT_TRUE(dmMain->qryPlan->isOpen());
    // An apostrophe, double quotes and a comma check that the name reaches the table verbatim, not
    // split or escaped.
    const QString name = QStringLiteral("Tom's \"期中\" 试卷, 第1套");
    // Queued before the click so the input box returns it.
    dialogs.inputAnswers.append(name);
    dlg.btnJiHua_New->click();
    EXPECT_EQ(dialogs.inputCaptions.last(), QStringLiteral("输入框"));
    EXPECT_EQ(dialogs.inputPrompts.last(), QStringLiteral("请输入试卷名称"));
    EXPECT_EQ(dialogs.inputDefaults.last(), QStringLiteral("新试卷") + today());

    dlg.btnOK->click();
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    const QString id = dlg.JiHuaID();
    // A generated id is 30 characters long.
    EXPECT_EQ(id.size(), 30);
    EXPECT_EQ(scalar("select MingCheng from tb_plan where Id=?", {id}).toString(), name);
    EXPECT_EQ(scalar("select RiQi from tb_plan where Id=?", {id}).toString(), today());
    // A new paper stores IDS as NULL, unlike the empty string insertPaper writes.
    EXPECT_TRUE(scalar("select IDS from tb_plan where Id=?", {id}).isNull());

    // The shared list reads it back unchanged.
    dmMain->qryPlan->refresh();
    ASSERT_TRUE(dmMain->qryPlan->locate("Id", id));
    EXPECT_EQ(dmMain->qryPlan->text("MingCheng"), name);
}

TEST_F(JiHuaMgrTest, RenameOffersTheNewPaperNameAndEditsTheFocusedPaper)
{
    insertPaper("2020", QStringLiteral("旧试卷"));
    insertPaper("2021", QStringLiteral("另一份"));
    TfrmJiHuaMgr dlg;
    dlg.show();
    // Newest first: 2021, then 2020. Focus the second row in the grid.
    const int nameColumn = dlg.tbViewJiHuaModel->columnOfField("MingCheng");
    // Row 1 of the grid is paper 2020. Making it current also moves qryPlan's cursor, as the next
    // check shows.
    dlg.tbViewJiHua->setCurrentIndex(dlg.tbViewJiHuaModel->index(1, nameColumn));
    EXPECT_EQ(dmMain->qryPlan->text("Id"), QStringLiteral("2020"));

    dialogs.inputAnswers.append(QStringLiteral("期末"));
    dlg.btnJiHua_Rename->click();
    // Rename offers the same default as a new paper, not the current name.
    EXPECT_EQ(dialogs.inputDefaults.last(), QStringLiteral("新试卷") + today());
    EXPECT_EQ(scalar("select MingCheng from tb_plan where Id='2020'").toString(), QStringLiteral("期末"));
    // A rename also sets the paper's date to today; the other paper keeps its name.
    EXPECT_EQ(scalar("select RiQi from tb_plan where Id='2020'").toString(), today());
    EXPECT_EQ(scalar("select MingCheng from tb_plan where Id='2021'").toString(), QStringLiteral("另一份"));

    // An empty answer counts as cancelling, so the name stays.
    dialogs.inputAnswers.append(QString()); // cancelled
    dlg.btnJiHua_Rename->click();
    EXPECT_EQ(scalar("select MingCheng from tb_plan where Id='2020'").toString(), QStringLiteral("期末"));
}

TEST_F(JiHuaMgrTest, DeleteAsksAndRemovesOnlyThePaper)
{
    insertPaper("2020", QStringLiteral("试卷"));
    exec("insert into tb_question (id, lvl) values ('Q1', 1)");
    // IDS refers to question Q1 by its quoted id, so deleting the paper could reach the question
    // if it followed IDS.
    exec("update tb_plan set IDS=? where Id='2020'", {QStringLiteral("'Q1'")});
    TfrmJiHuaMgr dlg;
    dialogs.messageAnswers = {DialogService::mrNo};
    // The queued No keeps the paper; the next confirmation, with no answer left queued, is taken
    // as Yes.
    dlg.btnJiHua_Del->click();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text,
              QStringLiteral("删除试卷不会删除试卷中包含的题目\n是否确认要删除当前试卷？"));
    EXPECT_TRUE(dialogs.messages[0].yesNo);
    EXPECT_EQ(scalar("select count(*) from tb_plan").toInt(), 1);

    dlg.btnJiHua_Del->click(); // Yes
    EXPECT_EQ(scalar("select count(*) from tb_plan").toInt(), 0);
    EXPECT_EQ(scalar("select count(*) from tb_question").toInt(), 1);

    // With no paper left, OK shows an error and the dialog stays unaccepted.
    dlg.btnOK->click();
    EXPECT_EQ(dialogs.messages.last().text, QStringLiteral("请指定试卷！"));
    EXPECT_EQ(dialogs.messages.last().icon, DialogService::Icon::Error);
    EXPECT_NE(dlg.result(), QDialog::Accepted);
}

TEST_F(JiHuaMgrTest, OnlyTheNewestHundredPapersAreListed)
{
    {
        // The 105 inserts commit together.
        SqlTransaction transaction(dmMain->conMain);
        for (int i = 1; i <= 105; ++i)
            insertPaper(QStringLiteral("2024%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("试卷%1").arg(i));
        transaction.commit();
    }
    TfrmJiHuaMgr dlg;
    dlg.show();
    Dataset* plan = dmMain->qryPlan;
    // Only papers 105 down to 6 are listed; 1 to 5 fall outside the newest hundred.
    EXPECT_EQ(plan->recordCount(), 100);
    EXPECT_EQ(dlg.tbViewJiHuaModel->rowCount(), 100);
    const int nameColumn = dlg.tbViewJiHuaModel->columnOfField("MingCheng");
    EXPECT_EQ(dlg.tbViewJiHuaModel->index(0, nameColumn).data().toString(), QStringLiteral("试卷105"));
    EXPECT_EQ(dlg.tbViewJiHuaModel->index(99, nameColumn).data().toString(), QStringLiteral("试卷6"));
    // Right after opening, the cursor is on the newest paper.
    EXPECT_EQ(plan->text("Id"), QStringLiteral("20240105"));
    EXPECT_TRUE(plan->locate("Id", QStringLiteral("20240006")));
    EXPECT_FALSE(plan->locate("Id", QStringLiteral("20240005")));
    // Returns to the first row so OK hands back 20240105.
    plan->first();
    dlg.btnOK->click();
    EXPECT_EQ(dlg.JiHuaID(), QStringLiteral("20240105"));
}

TEST_F(JiHuaMgrTest, GridShowsOnlyTheCaptionedNameColumn)
{
    insertPaper("2020", QStringLiteral("试卷"));
    TfrmJiHuaMgr dlg;
    dlg.show();
    int visible = 0;
    for (int c = 0; c < dlg.tbViewJiHuaModel->columnCount(); ++c) {
        if (dlg.tbViewJiHua->isColumnHidden(c))
            continue;
        ++visible;
        EXPECT_EQ(dlg.tbViewJiHuaModel->headerData(c, Qt::Horizontal).toString(), QStringLiteral("试卷名称"));
        // The one visible column carries the caption and a width of 240.
        EXPECT_EQ(dlg.tbViewJiHua->columnWidth(c), 240);
    }
    EXPECT_EQ(visible, 1);
}

TEST_F(JiHuaMgrTest, WrapperReturnsThePaperOnlyWhenConfirmed)
{
    insertPaper("2020", QStringLiteral("试卷"));
    // whenModal handles the next TfrmJiHuaMgr shown modally. Cancel must give an empty id and OK
    // the only paper.
    whenModal<TfrmJiHuaMgr>([](TfrmJiHuaMgr* dlg) { dlg->btnCancel->click(); });
    EXPECT_TRUE(ShowJiHuaMgr().isEmpty());
    whenModal<TfrmJiHuaMgr>([](TfrmJiHuaMgr* dlg) { dlg->btnOK->click(); });
    EXPECT_EQ(ShowJiHuaMgr(), QStringLiteral("2020"));
    EXPECT_TRUE(dmMain->qryPlan->isOpen());
}

TEST_F(JiHuaMgrTest, OpensCentredOnTheMainWindowWhateverElseShows)
{
    // A sliding alert stands at the corner of the screen while the paper dialog opens.
    QWidget alert(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    alert.setGeometry(1300, 900, 280, 90);
    alert.show();
    QWidget mainWindow;
    mainWindow.setGeometry(100, 80, 900, 600);
    auto* page = new QWidget(&mainWindow);
    mainWindow.show();
    QPoint centre;
    whenModal<TfrmJiHuaMgr>([&](TfrmJiHuaMgr* dlg) {
        centre = dlg->frameGeometry().center();
        dlg->btnCancel->click();
    });
    // Passes a child widget, so the dialog must find the main window through it. The tolerance of
    // 4 is a Manhattan distance between the two centres.
    ShowJiHuaMgr(page);
    // Both centres round down: a pixel or two either way.
    EXPECT_LE((centre - mainWindow.frameGeometry().center()).manhattanLength(), 4)
        << centre.x() << "," << centre.y();
}

namespace {

QStringList shownNames(const TfrmJiHuaMgr& dlg)
{
    QStringList names;
    const int column = dlg.tbViewJiHuaModel->columnOfField("MingCheng");
    for (int r = 0; r < dlg.tbViewJiHuaModel->rowCount(); ++r)
        names.append(dlg.tbViewJiHuaModel->index(r, column).data().toString());
    return names;
}

// Clicks the filter button of the name column and, once the menu is up,
// chooses the entry with that text; returns the entries offered.
QStringList chooseFilter(TfrmJiHuaMgr& dlg, const QString& entry)
{
    QStringList offered;
    // Queued before the header click, because the filter popup runs its own loop; the timer fires
    // there once the menu is up. ASSERT_NE in the lambda only leaves the lambda.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction* action : menu->actions()) {
            if (!action->isSeparator())
                offered.append(action->text());
        }
        // Picks the entry by making it active and pressing Return. If no entry matches, the menu
        // is closed so the click returns.
        for (QAction* action : menu->actions()) {
            if (action->text() == entry) {
                menu->setActiveAction(action);
                QTest::keyClick(menu, Qt::Key_Return);
                return;
            }
        }
        menu->close();
    });
    QHeaderView* header = dlg.tbViewJiHua->horizontalHeader();
    const int column = dlg.tbViewJiHuaModel->columnOfField("MingCheng");
    // The last pixel of the name section in viewport coordinates. The click lands 4 pixels left of
    // it at half the header height; for a section from 0 with width 240, right is 239 and the
    // click is at x=235.
    const int right = header->sectionViewportPosition(column) + header->sectionSize(column) - 1;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(right - 4, header->height() / 2));
    return offered;
}

} // namespace

TEST_F(JiHuaMgrTest, TheNameColumnFiltersAndIsNeverFocused)
{
    insertPaper("2020", QStringLiteral("期中"));
    insertPaper("2021", QStringLiteral("期末"));
    insertPaper("2022", QStringLiteral("期中"));
    TfrmJiHuaMgr dlg;
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    EXPECT_EQ(shownNames(dlg).size(), 3);
    // Entries are offered as "（全部）" followed by the names, with 期中 once though two papers carry
    // it.
    EXPECT_EQ(chooseFilter(dlg, QStringLiteral("期末")),
              (QStringList{QStringLiteral("（全部）"), QStringLiteral("期中"), QStringLiteral("期末")}));
    EXPECT_EQ(shownNames(dlg), QStringList{QStringLiteral("期末")});
    dlg.btnOK->click();
    // With the filter on, OK returns the one remaining paper.
    EXPECT_EQ(dlg.JiHuaID(), "2021");
    // OK hid the dialog, so it is shown again to reset the filter.
    dlg.show();
    chooseFilter(dlg, QStringLiteral("（全部）"));
    EXPECT_EQ(shownNames(dlg).size(), 3);

    // The focused row shows no focused cell: with a plain delegate the style
    // draws the focus there, with the grid's own the row looks as it does
    // when the grid holds no focus.
    QTableView* grid = dlg.tbViewJiHua;
    const int column = dlg.tbViewJiHuaModel->columnOfField("MingCheng");
    // The window is active and the grid focused so that the style would draw a focus mark at all.
    QApplication::setActiveWindow(&dlg);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    grid->setFocus();
    ASSERT_TRUE(grid->hasFocus());
    grid->setCurrentIndex(dlg.tbViewJiHuaModel->index(1, column));
    const QRect cell = grid->visualRect(grid->currentIndex());
    // Grabs the cell with the current index set or cleared; NoUpdate leaves the selection
    // untouched, so only the focus can differ between the two images.
    const auto look = [&](bool focused) {
        grid->selectionModel()->setCurrentIndex(focused ? dlg.tbViewJiHuaModel->index(1, column) : QModelIndex(),
                                                QItemSelectionModel::NoUpdate);
        return grid->viewport()->grab(cell).toImage();
    };
    QAbstractItemDelegate* own = grid->itemDelegateForColumn(column);
    ASSERT_NE(own, nullptr);
    QStyledItemDelegate plain;
    // The plain delegate first shows that the style does draw focus; without that, equal images
    // below would prove nothing. The grid's own delegate is restored before plain goes out of
    // scope.
    grid->setItemDelegateForColumn(column, &plain);
    const bool styleDrawsFocus = look(true) != look(false);
    grid->setItemDelegateForColumn(column, own);
    EXPECT_EQ(look(true), look(false));
    EXPECT_TRUE(styleDrawsFocus);
}

// A paper without a name (NULL or empty) is listed under "（空白）", and that
// entry shows those papers only.
TEST_F(JiHuaMgrTest, TheBlankEntryShowsThePapersWithoutAName)
{
    insertPaper("2020", QStringLiteral("期中"));
    // Paper 2022 has a NULL name and paper 2021 an empty one; both must fall under the blank
    // entry.
    exec("insert into tb_plan (Id, MingCheng, RiQi, IDS) values ('2022', NULL, '2024-01-01', ''),"
         " ('2021', '', '2024-01-01', '')");
    TfrmJiHuaMgr dlg;
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    EXPECT_EQ(chooseFilter(dlg, QStringLiteral("（空白）")),
              (QStringList{QStringLiteral("（全部）"), QStringLiteral("（空白）"), QStringLiteral("期中")}));
    // A null QString compares equal to an empty one, so both blank rows match QString().
    EXPECT_EQ(shownNames(dlg), (QStringList{QString(), QString()}));
    // The header reports the name column as filtered while the blank entry is chosen.
    EXPECT_TRUE(dlg.tbViewJiHuaHeader->isFiltered(dlg.tbViewJiHuaModel->columnOfField("MingCheng")));
    chooseFilter(dlg, QStringLiteral("（全部）"));
    EXPECT_EQ(shownNames(dlg).size(), 3);
}
