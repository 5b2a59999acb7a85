/*
 * Tests the question bank module end to end. The fixture stores three questions with rich-text
 * documents in the default directory, points the options at the default category and directory,
 * and opens the module. Each test drives the module's widgets through QTest, real clicks and key
 * presses, or triggers actions directly. Dialogs go through a scripted service that records each
 * message and replays queued answers for message, file and input prompts. Results are checked in
 * three places: the stored tables, read with scalar, the module's query dmMain->qryQuestion, and
 * the widgets themselves.
 */
#include "tests/questionbank/QuestionBankFixture.h"

#include "core/uDMMain.h"
#include "core/uGridView.h"
#include "core/uIniOptions.h"
#include "core/uTickColumnModel.h"
#include "core/uWinPublic.h"
#include "platform/db/Dataset.h"
#include "platform/db/SqlStatement.h"
#include "platform/richtext/RichEditor.h"
#include "questionbank/uFraBankList.h"
#include "questionbank/uDBTreeList.h"
#include "questionbank/uFraBankNav.h"
#include "questionbank/uFraModuleQuestionBank.h"
#include "questionbank/uGridHeader.h"
#include "questionbank/uPackTreeModel.h"
#include "questionbank/uSaveOptions.h"
#include "tests/support/EditKeyCases.h"
#include "tests/support/FakeShell.h"
#include "tests/support/FileBytes.h"
#include "tests/support/NewDirectoryCases.h"
#include "tests/support/TreeTitles.h"

#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

// Each test starts with q1, q2 and q3 in the default directory, with levels 1 to 3, positions "1"
// to "3" and descriptions 描述1 to 描述3. `list` points into `module` and is only meaningful while
// `module` lives.
class BankModuleTest : public QuestionBankFixture {
protected:
    void SetUp() override
    {
        QuestionBankFixture::SetUp();
        // Each question column holds the blob that a RichEditor saves for "题目 i". Later tests can
        // then compare the preview by its plain text.
        for (int i = 1; i <= 3; ++i) {
            QByteArray blob;
            RichEditor editor;
            editor.setPlainText(QStringLiteral("题目 %1").arg(i));
            editor.saveBlob(&blob);
            exec("insert into tb_question (id, packId, posId, lvl, description, question) values (?,?,?,?,?,?)",
                 {QStringLiteral("q%1").arg(i), DefaultDirectoryId, QString::number(i), i, QStringLiteral("描述%1").arg(i),
                  blob});
        }
        // The current category and directory are set before the module opens. The list it loads is
        // therefore the default directory's three questions, and the first test counts 3 rows.
        IniOptions->ConstCurFenLeiID = DefaultCategoryId;
        IniOptions->ConstCurMuLuID = DefaultDirectoryId;
        module = OpenBankModule();
        list = module->fraBankList;
    }
    void TearDown() override
    {
        // The module is destroyed before the base fixture tears down, which is the reverse of the
        // order SetUp built them in.
        module.reset();
        QuestionBankFixture::TearDown();
    }
    // Ticks the row of the given question id in the list's tick column.
    void tick(const char* id) { TickQuestion(list, QLatin1String(id)); }
    std::unique_ptr<TfraModuleQuestionBank> module;
    TfraBankList* list = nullptr;
};

} // namespace

// The list has captioned columns, hides the id column, starts on the first row, and shows the
// focused question's document in the preview.
TEST_F(BankModuleTest, ListShowsItsColumnsAndPreviewsTheFocusedQuestion)
{
    EXPECT_EQ(dmMain->qryQuestion->recordCount(), 3);
    // The list reads no document.
    EXPECT_FALSE(dmMain->qryQuestion->hasField("question"));
    const int description = list->columnOf("description");
    EXPECT_EQ(list->grdHeader->caption(description), QStringLiteral("描述（关键字）"));
    EXPECT_EQ(list->grdHeader->caption(list->columnOf("tmp3")), QStringLiteral("操作"));
    EXPECT_TRUE(list->grdHeader->isSectionHidden(list->columnOf("id")));
    EXPECT_FALSE(list->grdHeader->isSectionHidden(description));
    EXPECT_EQ(list->GetCurTiMuId(), "q1");
    EXPECT_EQ(list->rveQuestion->toPlainText(), QStringLiteral("题目 1"));
    // Row 2 of the proxy is the third question, q3. processEvents lets the change of current row
    // reach the preview before it is read.
    list->grdTiMuList->setCurrentIndex(list->bandViewTiMuList->proxy()->index(2, description));
    QApplication::processEvents();
    EXPECT_EQ(list->GetCurTiMuId(), "q3");
    EXPECT_EQ(list->rveQuestion->toPlainText(), QStringLiteral("题目 3"));
}

// Messages are cleared for each action, so every batch action must show exactly one warning of its
// own. The final count shows that none of them deleted anything.
TEST_F(BankModuleTest, BatchActionsWithNothingTickedWarnFirst)
{
    for (QAction* action : module->actBatch) {
        dialogs.messages.clear();
        action->trigger();
        ASSERT_EQ(dialogs.messages.size(), 1) << action->text().toStdString();
        EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("请选择要处理的题目！"));
    }
    EXPECT_EQ(scalar("select count(*) from tb_question").toInt(), 3);
}

TEST_F(BankModuleTest, BatchEditRaisesTheTickedIdsAndRemovingFromPapersNeedsThePaperPage)
{
    // Records each OnEditQuestions emission with its list of ids.
    QSignalSpy edits(module.get(), &TfraModuleQuestionBank::OnEditQuestions);
    // The ids are ticked as q3 and then q1. The signal still carries q1 before q3, so the order
    // does not follow the order of ticking.
    tick("q3");
    tick("q1");
    module->actBatch[0]->trigger();
    ASSERT_EQ(edits.size(), 1);
    EXPECT_EQ(edits[0][0].toStringList(), (QStringList{"q1", "q3"}));

    // Batch action 7 warns outside paper composition, whatever is ticked.
    module->actBatch[7]->trigger();
    EXPECT_EQ(dialogs.messages.last().text, QStringLiteral("只能在组卷过程中进行此操作！"));

    // The queued Yes answers the delete confirmation of batch action 1. Afterwards only q2 remains
    // in the table and the query, and the current row moves to it.
    dialogs.messageAnswers = {DialogService::mrYes};
    module->actBatch[1]->trigger();
    EXPECT_EQ(dialogs.messages.last().text, QStringLiteral("确认要删除选中的记录吗？"));
    EXPECT_EQ(scalar("select group_concat(id) from tb_question").toString(), "q2");
    EXPECT_EQ(dmMain->qryQuestion->recordCount(), 1);
    EXPECT_EQ(list->GetCurTiMuId(), "q2");
}

// A click on a row's check box ticks that row alone, and the query is not reset by it.
TEST_F(BankModuleTest, ClickingATickBoxTicksTheRowWithoutReloading)
{
    QTableView* grid = list->grdTiMuList;
    QSignalSpy resets(dmMain->qryQuestion, &QAbstractItemModel::modelReset);
    for (int row : {1, 2}) {
        const QModelIndex cell = list->bandViewTiMuList->proxy()->index(row, list->grdColSel_TiMu);
        // The indicator rectangle is computed the way the style lays out a checkable cell. This
        // makes the click land on the box rather than elsewhere in the cell.
        QStyleOptionViewItem option;
        option.rect = grid->visualRect(cell);
        option.features = QStyleOptionViewItem::HasCheckIndicator;
        const QRect box = grid->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, grid);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, box.center());
    }
    EXPECT_FALSE(list->bandViewTiMuList->isTicked(0));
    EXPECT_TRUE(list->bandViewTiMuList->isTicked(1));
    EXPECT_TRUE(list->bandViewTiMuList->isTicked(2));
    // No modelReset means ticking changed no data in the query and did not reload it.
    EXPECT_EQ(resets.size(), 0);
}

// The module is hidden and shrunk before storing. The stored widths must still be 300 and 360, so
// the sizes of a hidden, squeezed page are not what gets written.
TEST_F(BankModuleTest, LayoutsKeepTheSizesTheUserLeftNotThoseOfAHiddenPage)
{
    module->hide();
    module->resize(120, 60);
    module->StoreLayouts();
    // Reads one of the layout files, which are JSON objects keyed by "widget.Property".
    const auto stored = [this](const char* file) {
        return QJsonDocument::fromJson(fileBytes(appPath.file(QLatin1String(file)))).object();
    };
    EXPECT_EQ(stored("LayoutQuestionBank").value("pnlNav.Width").toInt(), 300);
    EXPECT_EQ(stored("LayoutQuestions").value("pnlGrid.Height").toInt(), 360);
    EXPECT_FALSE(stored("LayoutQuestions").value("bandViewTiMuList.Columns").toArray().isEmpty());

    // A new module comes up as stored.
    QJsonObject bank = stored("LayoutQuestionBank");
    // The stored navigation width is changed to 420. A fresh module that runs InitModuleLayout
    // before it is shown must come up at that width.
    bank.insert("pnlNav.Width", 420);
    writeBytes(appPath.file("LayoutQuestionBank"), QJsonDocument(bank).toJson());
    // The first module is destroyed before the second one reads the file.
    module.reset();
    TfraModuleQuestionBank again;
    again.resize(1200, 800);
    again.InitModuleLayout();
    again.show();
    QApplication::processEvents();
    EXPECT_EQ(again.pnlNav->width(), 420);
}

TEST_F(BankModuleTest, NavigationPagesListTheirQuestions)
{
    // Page tag 3 is the numbers page and tag 4 is the search page. Each of them starts with an
    // empty list.
    TfraBankNav* nav = module->fraBankNav;
    const auto listed = [] {
        QStringList ids;
        for (int r = 0; r < dmMain->qryQuestion->recordCount(); ++r)
            ids.append(dmMain->qryQuestion->valueAt(r, "id").toString());
        return ids;
    };
    EXPECT_EQ(listed(), (QStringList{"q1", "q2", "q3"}));

    // Numbers: blanks and line breaks separate; the box's text is remembered on one line.
    nav->setActivePageTag(3);
    EXPECT_TRUE(listed().isEmpty());
    const QString q1 = scalar("select rowid from tb_question where id='q1'").toString();
    const QString q3 = scalar("select rowid from tb_question where id='q3'").toString();
    // Rowids may be separated by a line break or a blank. The remaining tokens match no row, so
    // the result is q1 and q3. That result is in list order, not in the order the numbers were
    // typed.
    nav->mmoBianHao->setPlainText(q3 + "\n" + q1 + " 0) or (1=1");
    nav->btnBianHaoFind->click();
    EXPECT_EQ(listed(), (QStringList{"q1", "q3"}));
    // The remembered text has its line break turned into a blank and keeps every token as typed.
    EXPECT_EQ(IniOptions->ConstCurBianHao, q3 + " " + q1 + " 0) or (1=1");

    // Search: the keyword within the range category.
    nav->setActivePageTag(4);
    EXPECT_TRUE(listed().isEmpty());
    // The keyword filter only applies while its box is checked. "描述2" matches the description of
    // q2 alone.
    nav->chkKeyword->setChecked(true);
    nav->txtKeyword->setText(QStringLiteral("描述2"));
    nav->btnFind->click();
    EXPECT_EQ(listed(), QStringList{"q2"});
}

// Export writes XML and asks the shell to show the file. When the shell cannot show it, a message
// gives the path instead. Deleting the category removes its directories but not their questions.
TEST_F(BankModuleTest, ExportShowsTheNewFileAndDeletingTheCategoryKeepsItsQuestions)
{
    FakeShell desktop;
    TfraBankNav* nav = module->fraBankNav;
    // The answered name has no extension, and the exported file is out.xml. An .xml suffix is
    // therefore added when it is missing.
    dialogs.fileAnswers = {appPath.file("out")};
    nav->actExport->trigger();
    ASSERT_EQ(desktop.shown, QStringList{appPath.file("out.xml")});
    EXPECT_TRUE(fileBytes(appPath.file("out.xml")).contains("<z:row id='q3'"));
    // The dialog service records exactly one pause, of 100, during the export.
    EXPECT_EQ(dialogs.pauses, QList<int>{100});
    // No file manager to show it in: the pupil is told where the file went.
    desktop.works = false;
    dialogs.fileAnswers = {appPath.file("out2.xml")};
    nav->actExport->trigger();
    EXPECT_EQ(dialogs.messages.last().text, QStringLiteral("文件已保存：") + appPath.file("out2.xml"));

    dialogs.messageAnswers = {DialogService::mrYes};
    // Category menu item 1 deletes the current category after a Yes. The category and its packs
    // go, all 3 questions remain, and the list empties.
    nav->CategoryMenuClick(1);
    EXPECT_EQ(dialogs.messages.last().text, QStringLiteral("是否确定要删除当前分类？"));
    EXPECT_EQ(scalar("select count(*) from tb_category where id=?", {DefaultCategoryId}).toInt(), 0);
    EXPECT_EQ(scalar("select count(*) from tb_pack where cateId=?", {DefaultCategoryId}).toInt(), 0);
    EXPECT_EQ(scalar("select count(*) from tb_question").toInt(), 3);
    EXPECT_EQ(dmMain->qryQuestion->recordCount(), 0);
}

namespace {

// Gives the list the keyboard focus inside an active window, as a click would.
void focusList(TfraModuleQuestionBank* module, TfraBankList* list, int row, int column)
{
    // Activation is awaited so that focus changes really take effect. Focus goes to the directory
    // search box first so that focusing the grid is an actual focus change.
    QApplication::setActiveWindow(module);
    ASSERT_TRUE(QTest::qWaitForWindowActive(module));
    module->fraBankNav->txtFindMuLu->setFocus();
    list->grdTiMuList->setFocus();
    list->grdTiMuList->setCurrentIndex(list->bandViewTiMuList->proxy()->index(row, column));
    QApplication::processEvents();
}

// A double-click on the current cell as the window system delivers it.
void doubleClickCurrent(QTableView* grid)
{
    // The double-click is sent to the window handle in window coordinates, which is the path a
    // window-system event takes, not straight to the viewport.
    const QPoint centre = grid->visualRect(grid->currentIndex()).center();
    QTest::mouseDClick(grid->window()->windowHandle(), Qt::LeftButton, {}, grid->viewport()->mapTo(grid->window(), centre));
}

// The editor open on the current cell, or nullptr.
QWidget* openEditor(QTableView* grid)
{
    // indexWidget returns the editor open on that index, or nullptr when none is open.
    return grid->indexWidget(grid->currentIndex());
}

// Opens the current cell by a double-click, types `text` over its content and
// leaves with Enter.
void retypeCurrent(QTableView* grid, const QString& text)
{
    doubleClickCurrent(grid);
    QWidget* editor = openEditor(grid);
    ASSERT_NE(editor, nullptr);
    // Ctrl+A selects the existing text, so the typed text replaces it instead of being inserted.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
}

} // namespace

// A change rejected by the database is reported in an error titled 错误. The message names the
// database's own reason, and the grid reverts to the stored text.
TEST_F(BankModuleTest, AnEditThatCannotBeSavedSaysWhyAndKeepsTheStoredText)
{
    // The database refuses every change of a question, as a damaged or
    // locked one would.
    exec("create trigger refuse before update on tb_question begin select raise(abort, 'refused'); end");
    const int description = list->columnOf("description");
    focusList(module.get(), list, 1, description);
    QTableView* grid = list->grdTiMuList;
    ASSERT_NO_FATAL_FAILURE(retypeCurrent(grid, QStringLiteral("new")));
    // The row is posted when it is left.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, description)).center());
    // The error may only appear after further event processing, so the count is polled for up to 2
    // seconds.
    QTRY_COMPARE_WITH_TIMEOUT(dialogs.messages.size(), 1, 2000);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("错误"));
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("修改没有保存"))) << dialogs.messages[0].text.toStdString();
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("refused"))) << dialogs.messages[0].text.toStdString();
    EXPECT_EQ(scalar("select description from tb_question where id='q2'").toString(), QStringLiteral("描述2"));
    // The model shows 描述2 again, not the rejected "new".
    EXPECT_EQ(grid->model()->index(1, description).data().toString(), QStringLiteral("描述2"));
}

TEST_F(BankModuleTest, F2EditsACellOnlyWhenNoCaptureKeyTakesIt)
{
    // The shared check runs with the directory search box as the widget whose capture keys compete
    // for F2.
    QTableView* grid = list->grdTiMuList;
    focusList(module.get(), list, 0, list->columnOf("description"));
    ExpectF2EditsOnlyWhileNoCaptureKeyTakesIt(grid, module->fraBankNav->txtFindMuLu, grid->currentIndex());
    // The directory tree beside it follows the same rule.
    QTreeView* tree = module->fraBankNav->treeLstMuLu;
    ASSERT_TRUE(tree->currentIndex().isValid());
    // The same check is run on the directory tree, this time with the grid as the other widget.
    ExpectF2EditsOnlyWhileNoCaptureKeyTakesIt(tree, grid, tree->currentIndex());

    // A double-click edits even while a capture key takes F2.
    const struct {
        const char* tiMu;
        const char* daAn;
    } taking[] = {{"F2", "F3"}, {"F9", "F2"}};
    for (const auto& keys : taking) {
        SCOPED_TRACE(testing::Message() << keys.tiMu << " " << keys.daAn);
        IniOptions->HotKeyCapture_TiMu = QLatin1String(keys.tiMu);
        IniOptions->HotKeyCapture_DaAn = QLatin1String(keys.daAn);
        focusList(module.get(), list, 0, list->columnOf("description"));
        doubleClickCurrent(grid);
        QWidget* editor = openEditor(grid);
        ASSERT_NE(editor, nullptr);
        // Escape closes each editor without saving, so q1 keeps 描述1 after both cases.
        QTest::keyClick(editor, Qt::Key_Escape);
    }
    EXPECT_EQ(scalar("select description from tb_question where id='q1'").toString(), QStringLiteral("描述1"));
}

// Enter moves along the editable columns and wraps to the next row. An edit left with Enter stays
// in the model until the row is left. The rowid column never becomes current.
TEST_F(BankModuleTest, EnterGoesOnToTheNextCellAndTheNumberIsNeverFocused)
{
    QTableView* grid = list->grdTiMuList;
    const int level = list->columnOf("lvl");
    const int description = list->columnOf("description");
    const int type = list->columnOf("quesType");
    const int number = list->columnOf("rowid");
    // Returns the current cell as (row, column) so it can be compared in one step.
    const auto at = [grid] { return std::pair(grid->currentIndex().row(), grid->currentIndex().column()); };

    // Without an editor: 层级 → 描述 → 题型 (出错原因 is hidden, 编号 never
    // focused) → the first cell of the next row.
    focusList(module.get(), list, 0, level);
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(at(), std::pair(0, description));
    QTest::keyClick(grid, Qt::Key_Enter);
    EXPECT_EQ(at(), std::pair(0, type));
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(at().first, 1);
    // After the last editable cell, the current cell is the first visible column of row 1,
    // whatever its logical index.
    EXPECT_EQ(grid->horizontalHeader()->visualIndex(at().second), 0);

    // Out of an editor: the text stays with its row and the focus goes on;
    // leaving the row stores it.
    focusList(module.get(), list, 2, description);
    ASSERT_NO_FATAL_FAILURE(retypeCurrent(grid, QStringLiteral("third one")));
    // Focus moves to the type column once the editor has closed, which may take some events, so it
    // is polled.
    QTRY_COMPARE_WITH_TIMEOUT(grid->currentIndex().column(), type, 2000);
    EXPECT_EQ(at(), std::pair(2, type));
    EXPECT_EQ(openEditor(grid), nullptr);
    EXPECT_EQ(grid->model()->index(2, description).data().toString(), QStringLiteral("third one"));
    // Key_Up leaves row 2, and only then does the table hold "third one".
    QTest::keyClick(grid, Qt::Key_Up);
    EXPECT_EQ(scalar("select description from tb_question where id='q3'").toString(), QStringLiteral("third one"));

    // A click on 编号 focuses its row, not the number; the arrow keys do not reach it.
    const QRect numberCell = grid->visualRect(grid->model()->index(1, number));
    ASSERT_TRUE(numberCell.isValid());
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, numberCell.center());
    EXPECT_EQ(grid->currentIndex().row(), 1);
    // The click selects row 1 but keeps the column that was current, which is the type column.
    // Right then leaves the current cell where it is.
    EXPECT_EQ(grid->currentIndex().column(), type);
    QTest::keyClick(grid, Qt::Key_Right);
    EXPECT_EQ(at(), std::pair(1, type));
    // None of these moves raised a dialog.
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

namespace {

// The ids of the rows the question query currently holds, in query order.
QStringList listedIds()
{
    QStringList ids;
    for (int r = 0; r < dmMain->qryQuestion->recordCount(); ++r)
        ids.append(dmMain->qryQuestion->valueAt(r, "id").toString());
    return ids;
}

// Clicks a directory of the tree as the pupil does.
void clickDirectory(TDBTreeList* tree, const QString& id)
{
    // The tree is scrolled to the item so its visual rectangle is on screen. The final check
    // confirms that the click focused that directory.
    const QModelIndex index = tree->treeModel()->indexOfId(id);
    ASSERT_TRUE(index.isValid()) << id.toStdString();
    tree->scrollTo(index);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(index).center());
    QApplication::processEvents();
    ASSERT_EQ(tree->focusedId(), id);
}

// Adds a tree under the default directory: u, with g below it and t below g, and r beside u. q2 is
// filed in g and q3 in t, while q1 stays in the default directory. GetFenLeiData reloads the
// navigation so the tree shows these rows.
class BankDirectoryTest : public BankModuleTest {
protected:
    void SetUp() override
    {
        BankModuleTest::SetUp();
        // 默认 > 单元 > 语法 > 时态, and 阅读 beside 单元.
        exec("insert into tb_pack (id, PID, cateId, title) values ('u', ?, ?, '单元'), ('g', 'u', ?, '语法'),"
             " ('t', 'g', ?, '时态'), ('r', ?, ?, '阅读')",
             {DefaultDirectoryId, DefaultCategoryId, DefaultCategoryId, DefaultCategoryId, DefaultDirectoryId,
              DefaultCategoryId});
        exec("update tb_question set packId='g' where id='q2'");
        exec("update tb_question set packId='t' where id='q3'");
        module->fraBankNav->GetFenLeiData();
        nav = module->fraBankNav;
        tree = nav->treeLstMuLu;
    }
    // The category's directory ids from the table, sorted by id so lists compare as equal.
    QStringList storedDirectories()
    {
        QStringList ids;
        SqlStatement rows(dmMain->conMain, "select id from tb_pack where cateId=? order by id");
        rows.bindAll({DefaultCategoryId});
        while (rows.next())
            ids.append(rows.value(0).toString());
        return ids;
    }
    TfraBankNav* nav = nullptr;
    TDBTreeList* tree = nullptr;
};

} // namespace

// Deleting u first warns to back up and then asks for confirmation. It removes u, g and t
// together, or none of them when the database refuses, and it leaves their questions filed as they
// were.
TEST_F(BankDirectoryTest, DeletingADirectoryDeletesThoseBelowItAndKeepsTheirQuestions)
{
    const QString defaultTitle = TreeTitles(tree->model()).first();
    ASSERT_EQ(TreeTitles(tree->model()), (QStringList{defaultTitle, "单元", "语法", "时态", "阅读"}));
    const QStringList before = storedDirectories();
    struct Case {
        int confirm;
        // The trigger is created before the case runs and dropped after it, so only this case is
        // refused.
        const char* refuse; // a directory the database will not let go, or nullptr
        QStringList titles;
    };
    const Case cases[] = {
        // No to the confirmation: nothing changes.
        {DialogService::mrNo, nullptr, {defaultTitle, "单元", "语法", "时态", "阅读"}},
        // The database refuses 单元, deleted last: its sub-directories stay too.
        {DialogService::mrYes, "u", {defaultTitle, "单元", "语法", "时态", "阅读"}},
        {DialogService::mrYes, nullptr, {defaultTitle, "阅读"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.titles.join(",").toStdString());
        if (c.refuse)
            exec(QString("create trigger refuse before delete on tb_pack when old.id='%1'"
                         " begin select raise(abort, 'refused'); end").arg(QLatin1String(c.refuse)));
        ASSERT_NO_FATAL_FAILURE(clickDirectory(tree, "u"));
        // u holds no question of its own. Its list is empty even though q2 and q3 sit in
        // directories below it.
        EXPECT_EQ(listedIds(), QStringList{});
        dialogs.messages.clear();
        // The first answer acknowledges the backup warning and the second answers the
        // confirmation.
        dialogs.messageAnswers = {DialogService::mrOk, c.confirm};
        nav->actDeleteMuLu->trigger();
        // A refused delete adds a third message carrying the database's reason. A plain Yes or No
        // shows only the two prompts.
        ASSERT_GE(dialogs.messages.size(), 2);
        EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("强烈建议删除目录前备份数据!"));
        EXPECT_EQ(dialogs.messages[1].text, QStringLiteral("是否确认要删除当前记录?"));
        if (c.refuse) {
            ASSERT_EQ(dialogs.messages.size(), 3);
            EXPECT_TRUE(dialogs.messages[2].text.contains("refused")) << dialogs.messages[2].text.toStdString();
            exec("drop trigger refuse");
        } else {
            EXPECT_EQ(dialogs.messages.size(), 2);
        }
        EXPECT_EQ(TreeTitles(tree->model()), c.titles);
    }
    // Only u, g and t may be gone from the stored directories, and every other directory must
    // remain.
    QStringList kept = before;
    for (const char* gone : {"u", "g", "t"})
        kept.removeAll(QLatin1String(gone));
    EXPECT_EQ(storedDirectories(), kept);
    // The questions stay where they were filed.
    EXPECT_EQ(scalar("select group_concat(packId, ',') from (select packId from tb_question order by id)").toString(),
              QString(DefaultDirectoryId) + ",g,t");
    // The list shows the directory now focused.
    EXPECT_FALSE(tree->focusedId().isEmpty());
    // After the deletion the tree focuses a directory that still exists.
    EXPECT_TRUE(storedDirectories().contains(tree->focusedId()));
}

// An export of g (only q2) is imported twice into new directories. Each import switches to the
// case's category and shows its directory, focused, with the imported questions.
TEST_F(BankDirectoryTest, DirectoriesTheImportMadeShowWithTheImportedQuestions)
{
    const NewDirectoryCase cases[] = {
        {"", "导入一", "初二上学期英语"},
        {"初三", "导入二", "初三上学期英语"},
    };
    // Exporting with g focused writes only q2, as the listed ids confirm.
    ASSERT_NO_FATAL_FAILURE(clickDirectory(tree, "g"));
    dialogs.fileAnswers = {appPath.file("g.xml")};
    nav->actExport->trigger();
    ASSERT_EQ(listedIds(), QStringList{"q2"});
    for (const NewDirectoryCase& c : cases) {
        SCOPED_TRACE(c.directory);
        // The queued input answers the prompt for the new directory's name.
        dialogs.inputAnswers = {QString::fromUtf8(c.directory)};
        dialogs.fileAnswers = {appPath.file("g.xml")};
        AnswerSaveOptions(c);
        nav->actImportExecute();
        EXPECT_EQ(nav->lookupCategory->currentText(), QString::fromUtf8(c.category));
        EXPECT_TRUE(TreeTitles(tree->model()).contains(QString::fromUtf8(c.directory)))
            << TreeTitles(tree->model()).join(",").toStdString();
        EXPECT_EQ(tree->currentIndex().data().toString(), QString::fromUtf8(c.directory));
        EXPECT_EQ(listedIds(), QStringList{"q2"});
    }
    // A directory added before the dialog was cancelled shows as well.
    dialogs.inputAnswers = {QStringLiteral("未用")};
    AnswerSaveOptions({"", "未用", ""}, false);
    nav->actImportExecute();
    EXPECT_TRUE(TreeTitles(tree->model()).contains(QStringLiteral("未用")));
}

// Hiding the module and opening it again keeps the range category, the keyword box, the current
// category and the two selected directories. The tree also picks up a directory added in the
// meantime.
TEST_F(BankDirectoryTest, TheSearchPageAndTheSelectedDirectoriesStayWhenTheBankOpensAgain)
{
    exec("insert into tb_category (id, NianJi, XueQi, XueKe, title) values ('c2', '初三', '上学期', '英语', '初三上学期英语')");
    // A root directory (PID '-1') is added, and TileOpened makes the tree show it before any
    // clicking.
    exec("insert into tb_pack (id, PID, cateId, title) values ('new', '-1', ?, '新目录')", {DefaultCategoryId});
    module->TileOpened();
    // Two directories chosen on the directory page, another category for the search.
    ASSERT_NO_FATAL_FAILURE(clickDirectory(tree, "g"));
    // A Ctrl-click adds t to the selection, and the list then shows the questions of both
    // directories.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      tree->visualRect(tree->treeModel()->indexOfId("t")).center());
    QApplication::processEvents();
    EXPECT_EQ(listedIds(), (QStringList{"q2", "q3"}));
    // The search range is set to the second category, c2, while the directory page stays active.
    nav->cbbRange->setCurrentIndex(nav->cbbRange->findData("c2"));
    nav->chkKeyword->setChecked(true);
    nav->txtKeyword->setText(QStringLiteral("描述"));

    module->hide();
    exec("insert into tb_pack (id, PID, cateId, title) values ('later', '-1', ?, '后加目录')", {DefaultCategoryId});
    module->TileOpened();
    module->show();
    EXPECT_TRUE(TreeTitles(tree->model()).contains(QStringLiteral("后加目录")));
    EXPECT_EQ(nav->cbbRange->currentData().toString(), "c2");
    EXPECT_TRUE(nav->chkKeyword->isChecked());
    EXPECT_EQ(nav->lookupCategory->currentData().toString(), DefaultCategoryId);
    QStringList selected;
    for (const QModelIndex& index : tree->selectionModel()->selectedRows())
        selected.append(tree->treeModel()->idOf(index));
    selected.sort();
    EXPECT_EQ(selected, (QStringList{"g", "t"}));
    EXPECT_EQ(listedIds(), (QStringList{"q2", "q3"}));
    // The search page searches the category the pupil chose there.
    nav->setActivePageTag(4);
    EXPECT_EQ(listedIds(), QStringList{});
    exec("insert into tb_pack (id, PID, cateId, title) values ('c2d', '-1', 'c2', '三')");
    exec("update tb_question set packId='c2d' where id='q1'");
    nav->btnFind->click();
    EXPECT_EQ(listedIds(), QStringList{"q1"});
}

// The question count sits below the grid and starts at, and is as wide as, the description column.
// It follows that column when another column is resized. The tabs have fixed sizes.
TEST_F(BankModuleTest, TheCountStandsUnderTheDescriptionAndTheTabsHaveTheirSizes)
{
    QApplication::processEvents();
    QTableView* grid = list->grdTiMuList;
    const int description = list->columnOf("description");
    // Places in the module's coordinates.
    const auto at = [this](const QWidget* widget, QPoint point) { return widget->mapTo(module.get(), point); };
    // Returns (left offset, width difference) between the footer and the description column, which
    // is (0, 0) when the two line up.
    const auto underDescription = [&] {
        const int left = at(grid->viewport(), QPoint(grid->horizontalHeader()->sectionViewportPosition(description), 0)).x();
        return std::pair(at(list->lblFooter, QPoint(0, 0)).x() - left,
                         list->lblFooter->width() - grid->horizontalHeader()->sectionSize(description));
    };
    EXPECT_EQ(list->lblFooter->text(), QStringLiteral("3题"));
    EXPECT_TRUE(list->lblFooter->isVisible());
    // The footer's top is at or below the bottom of the grid's viewport.
    EXPECT_GT(at(list->lblFooter, QPoint(0, 0)).y(), at(grid->viewport(), QPoint(0, grid->viewport()->height())).y() - 1);
    EXPECT_EQ(underDescription(), std::pair(0, 0));
    // It follows the column.
    grid->horizontalHeader()->resizeSection(list->columnOf("lvl"), 150);
    EXPECT_EQ(underDescription(), std::pair(0, 0));
    // Page 3 starts empty, so the count reads 0题.
    module->fraBankNav->setActivePageTag(3);
    EXPECT_EQ(list->lblFooter->text(), QStringLiteral("0题"));

    // The navigation's tabs at the bottom, 32 wide and 28 high; the preview's
    // beside its pages, 38 across.
    QTabBar* nav = module->fraBankNav->pcNav->tabBar();
    for (int i = 0; i < nav->count(); ++i)
        EXPECT_EQ(nav->tabRect(i).size(), QSize(32, 28)) << nav->tabText(i).toStdString();
    QTabBar* preview = list->pcPreview->tabBar();
    for (int i = 0; i < preview->count(); ++i)
        EXPECT_EQ(preview->tabRect(i).width(), 38) << preview->tabText(i).toStdString();
}

// Clicking a paper's name in the plan grid makes that row current but puts the focus on the tick
// column, never on the name cell.
TEST_F(BankModuleTest, APaperNameIsReadNeverFocused)
{
    exec("insert into tb_plan (Id, MingCheng, RiQi, IDS) values ('p1', '期中', '2024-01-01', ''),"
         " ('p2', '期末', '2024-01-02', '')");
    TfraBankNav* nav = module->fraBankNav;
    nav->setActivePageTag(1);
    // The plan query is reopened so that it loads the two plans inserted above.
    ReOpenQuery(*dmMain->qryPlan, dmMain->qryPlan->sql());
    QApplication::processEvents();
    QTableView* grid = nav->tbViewJiHua;
    const int name = nav->tbViewJiHuaGrid->columnOfField("MingCheng");
    const QModelIndex cell = grid->model()->index(1, name);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
    EXPECT_EQ(grid->currentIndex().row(), 1);
    EXPECT_EQ(grid->currentIndex().column(), nav->tbViewJiHuaGrid->tickColumn());
}

// Level, description and type edited in the grid stay with their row until
// it is posted, and no way of leaving the list loses them.
TEST_F(BankModuleTest, GridEditsReachTheTableWhenTheRowIsPosted)
{
    // Each way of leaving writes a new description and level into row 0 and then checks the table.
    // n makes every round's values distinct, from 改过1 with 101 upwards.
    QSignalSpy edits(module.get(), &TfraModuleQuestionBank::OnEditQuestions);
    const struct {
        const char* way;
        std::function<void()> post;
    } ways[] = {
        {"保存修改内容", [this] { module->actQues_Save->trigger(); }},
        {"another row", [this] { list->grdTiMuList->setCurrentIndex(list->grdTiMuList->model()->index(1, list->columnOf("lvl"))); }},
        {"another navigation page", [this] { module->fraBankNav->setActivePageTag(3); }},
        {"another page of the program", [this] { module->hide(); }},
        {"编辑当前题目", [this] { list->EditCurrent(); }},
        {"批量提升层级", [this] { module->actBatch[4]->trigger(); }},
    };
    int n = 0;
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        module->show();
        module->fraBankNav->setActivePageTag(0);
        QTableView* grid = list->grdTiMuList;
        QAbstractItemModel* model = grid->model();
        grid->setCurrentIndex(model->index(0, list->columnOf("description")));
        QApplication::processEvents();
        ASSERT_EQ(list->GetCurTiMuId(), "q1");
        const QString text = QStringLiteral("改过%1").arg(++n);
        ASSERT_TRUE(model->setData(model->index(0, list->columnOf("description")), text));
        ASSERT_TRUE(model->setData(model->index(0, list->columnOf("lvl")), 100 + n));
        EXPECT_EQ(model->index(0, list->columnOf("description")).data().toString(), text);
        // Before posting, the table still holds the previous round's text, or 描述1 in the first
        // round.
        EXPECT_EQ(scalar("select description from tb_question where id='q1'").toString(),
                  n == 1 ? QStringLiteral("描述1") : QStringLiteral("改过%1").arg(n - 1));
        way.post();
        EXPECT_EQ(scalar("select description from tb_question where id='q1'").toString(), text);
        // The check uses at least, not equal, because one of the ways is a batch level raise.
        EXPECT_GE(scalar("select lvl from tb_question where id='q1'").toInt(), 100 + n);
    }
    // Only EditCurrent raises the edit signal, and it does so once.
    EXPECT_EQ(edits.size(), 1);
    // Nothing was ticked for the batch action: it posted, then said so.
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("请选择要处理的题目！"));
}
