/*
 * Tests of TfrmSaveOptions driven through QuestionBankFixture. open() builds and shows a fresh
 * dialog. Names typed into input prompts are queued in the fixture's dialogs.inputAnswers before
 * the button that asks for them is clicked. scalar and exec read and seed tb_pack and tb_category
 * directly. Each test then checks three things: the IniOptions current-selection fields, the row
 * under qrySaveJieGou, and the stored rows. The tests cover what confirming, cancelling and Esc do
 * to a combination that is not yet stored.
 */
#include "platform/ini/CommaText.h"
#include "platform/db/Dataset.h"
#include "platform/db/SqlConnection.h"
#include "core/uConst.h"
#include "tests/questionbank/QuestionBankFixture.h"
#include "questionbank/uDBTreeList.h"
#include "core/uDMMain.h"
#include "core/uIniOptions.h"
#include "questionbank/uPackTreeModel.h"
#include "questionbank/uSaveOptions.h"
#include "questionbank/uSaveOptionsApi.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <memory>

namespace {

class SaveOptionsTest : public QuestionBankFixture {
protected:
    // The dialog is shown before it is returned, so visibility checks and key clicks act on a live
    // window; the unique_ptr destroys it when the test ends.
    std::unique_ptr<TfrmSaveOptions> open()
    {
        auto dlg = std::make_unique<TfrmSaveOptions>();
        dlg->show();
        return dlg;
    }
    // The id of the dataset's current row, which is the directory the dialog would hand back on
    // confirmation.
    static QString currentId(TfrmSaveOptions& dlg) { return dlg.qrySaveJieGou()->text("id"); }
    static QString focusedTitle(TfrmSaveOptions& dlg)
    {
        // Display text of the tree's current index, i.e. the title of the focused directory.
        return dlg.treeLstMuLu->currentIndex().data().toString();
    }
    // Adds a directory through the dialog's button with the given answer.
    void addDir(TfrmSaveOptions& dlg, int tag, const QString& name)
    {
        // The answer has to be queued before the click, because the click asks for the name while
        // it runs; tag 0 picks btnAddDir and any other value picks btnAddSubDir.
        dialogs.inputAnswers.append(name);
        (tag == 0 ? dlg.btnAddDir : dlg.btnAddSubDir)->click();
    }
    static int directoriesOf(const QString& cateId)
    {
        // Counts tb_pack rows by cateId alone, so directories of a combination that has no
        // tb_category row are counted too.
        return scalar("select count(*) from tb_pack where cateId=?", {cateId}).toInt();
    }
    static void insertDir(const QString& id, const QString& pid, const QString& cateId, const QString& title)
    {
        // Writes straight into the table, so trees can be seeded before the dialog opens,
        // including ones the dialog could not build itself.
        exec("insert into tb_pack (id, PID, cateId, title) values (?,?,?,?)", {id, pid, cateId, title});
    }
};

} // namespace

// With the fixture's defaults, the dialog selects the stored category and its single directory,
// with cbbXueKe and btnNewXueKe disabled.
TEST_F(SaveOptionsTest, OpensOnTheCurrentCategoryAndDirectory)
{
    auto dlg = open();
    EXPECT_EQ(dlg->cbbNianJi->currentText(), QStringLiteral("初二"));
    EXPECT_EQ(dlg->cbbXueQi->currentText(), QStringLiteral("上学期"));
    EXPECT_EQ(dlg->cbbXueKe->currentText(), QStringLiteral("英语"));
    EXPECT_FALSE(dlg->cbbXueKe->isEnabled());
    EXPECT_FALSE(dlg->btnNewXueKe->isEnabled());
    EXPECT_EQ(IniOptions->ConstCurFenLeiID, QString(DefaultCategoryId));
    EXPECT_EQ(dlg->treeLstMuLu->nodeCount(), 1);
    EXPECT_EQ(currentId(*dlg), QString(DefaultDirectoryId));
    EXPECT_EQ(focusedTitle(*dlg), QStringLiteral("默认目录"));
}

TEST_F(SaveOptionsTest, NewCombinationKeepsItsIdAndIsStoredUnderItOnConfirmation)
{
    auto dlg = open();
    // Changing the combination is expected to assign a new ConstCurFenLeiID at once, with an empty
    // tree, while no tb_category row exists yet.
    dlg->cbbNianJi->setEditText(QStringLiteral("初三"));
    const QString newId = IniOptions->ConstCurFenLeiID;
    EXPECT_NE(newId, QString(DefaultCategoryId));
    EXPECT_EQ(dlg->treeLstMuLu->nodeCount(), 0);

    // On an empty tree "添加下级目录" adds a top-level directory.
    addDir(*dlg, 1, QStringLiteral("第一单元"));
    EXPECT_EQ(dialogs.inputPrompts.last(), QStringLiteral("请输入目录名称"));
    EXPECT_EQ(dialogs.inputDefaults.last(), QStringLiteral("新目录"));
    // PID "-1" marks a top-level directory.
    EXPECT_EQ(scalar("select PID from tb_pack where title=?", {QStringLiteral("第一单元")}).toString(), "-1");

    // Away to a stored category and back: the same id, the same tree.
    dlg->cbbNianJi->setEditText(QStringLiteral("初二"));
    EXPECT_EQ(IniOptions->ConstCurFenLeiID, QString(DefaultCategoryId));
    EXPECT_EQ(focusedTitle(*dlg), QStringLiteral("默认目录"));
    dlg->cbbNianJi->setEditText(QStringLiteral("初三"));
    EXPECT_EQ(IniOptions->ConstCurFenLeiID, newId);
    ASSERT_EQ(dlg->treeLstMuLu->nodeCount(), 1);
    EXPECT_EQ(focusedTitle(*dlg), QStringLiteral("第一单元"));

    addDir(*dlg, 1, QStringLiteral("第一课"));
    EXPECT_EQ(focusedTitle(*dlg), QStringLiteral("第一课"));
    // The surrounding spaces are expected to be trimmed from the stored title.
    dialogs.inputAnswers.append(QStringLiteral("  第一课 改 "));
    dlg->btnEditDir->click();
    EXPECT_EQ(dialogs.inputPrompts.last(), QStringLiteral("请录入新名称"));
    EXPECT_EQ(dialogs.inputDefaults.last(), QStringLiteral("第一课"));
    const QString lessonId = currentId(*dlg);
    EXPECT_EQ(scalar("select title from tb_pack where id=?", {lessonId}).toString(), QStringLiteral("第一课 改"));
    // The category row is written only on confirmation, not when directories are added.
    EXPECT_EQ(scalar("select count(*) from tb_category where id=?", {newId}).toInt(), 0);

    dlg->btnOK->click();
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(dlg->JieGouID(), lessonId);
    // On confirmation the title is the three combo texts joined in order.
    EXPECT_EQ(scalar("select title from tb_category where id=?", {newId}).toString(), QStringLiteral("初三上学期英语"));
    EXPECT_EQ(scalar("select NianJi from tb_category where id=?", {newId}).toString(), QStringLiteral("初三"));
    // Two directories: the top-level one and the lesson added beneath it.
    EXPECT_EQ(directoriesOf(newId), 2);
    EXPECT_EQ(IniOptions->ConstCurNianJi, QStringLiteral("初三"));
    EXPECT_EQ(IniOptions->ConstCurMuLuID, lessonId);
    EXPECT_EQ(IniOptions->ConstCurFenLeiID, newId);
}

// Directories added under a combination the user left before confirming are deleted on OK. The
// stored default category keeps its single directory.
TEST_F(SaveOptionsTest, ConfirmingRemovesDirectoriesOfOtherCombinationsNeverStored)
{
    auto dlg = open();
    dlg->cbbNianJi->setEditText(QStringLiteral("初一"));
    const QString abandoned = IniOptions->ConstCurFenLeiID;
    addDir(*dlg, 0, QStringLiteral("不要的目录"));
    dlg->cbbNianJi->setEditText(QStringLiteral("初二"));
    dlg->btnOK->click();
    ASSERT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(dlg->JieGouID(), QString(DefaultDirectoryId));
    EXPECT_EQ(directoriesOf(abandoned), 0);
    EXPECT_EQ(directoriesOf(DefaultCategoryId), 1);
}

// Cancel restores the id the dialog opened with and drops directories of unstored combinations. A
// directory added under a stored category stays, giving 2 for the default category.
TEST_F(SaveOptionsTest, CancelRestoresTheCategoryIdAndDropsUnstoredDirectories)
{
    auto dlg = open();
    addDir(*dlg, 0, QStringLiteral("初二的新目录")); // under a stored category: stays
    dlg->cbbNianJi->setEditText(QStringLiteral("初三"));
    const QString newId = IniOptions->ConstCurFenLeiID;
    addDir(*dlg, 0, QStringLiteral("初三的目录"));
    ASSERT_EQ(directoriesOf(newId), 1);

    dlg->btnCancel->click();
    EXPECT_EQ(dlg->result(), QDialog::Rejected);
    EXPECT_EQ(IniOptions->ConstCurFenLeiID, QString(DefaultCategoryId));
    EXPECT_EQ(directoriesOf(newId), 0);
    EXPECT_EQ(directoriesOf(DefaultCategoryId), 2);
    EXPECT_EQ(IniOptions->ConstCurNianJi, QStringLiteral("初二"));
    EXPECT_EQ(IniOptions->ConstCurMuLuID, QString(DefaultDirectoryId));
    EXPECT_EQ(scalar("select count(*) from tb_category").toInt(), 1);
}

// Unlike Cancel, Esc leaves ConstCurFenLeiID at the last combination chosen. Unstored directories
// are still removed, and ConstCurNianJi and ConstCurMuLuID keep their opening values.
TEST_F(SaveOptionsTest, EscKeepsTheLastCategoryIdButChangesNothingElse)
{
    auto dlg = open();
    dlg->cbbNianJi->setEditText(QStringLiteral("初一"));
    const QString lastId = IniOptions->ConstCurFenLeiID;
    addDir(*dlg, 0, QStringLiteral("初一的目录"));
    // Focus is set so the key click reaches the tree and travels up to the dialog.
    dlg->treeLstMuLu->setFocus();
    QTest::keyClick(dlg->treeLstMuLu, Qt::Key_Escape);
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(dlg->result(), QDialog::Rejected);
    EXPECT_EQ(IniOptions->ConstCurFenLeiID, lastId);
    EXPECT_EQ(directoriesOf(lastId), 0);
    EXPECT_EQ(IniOptions->ConstCurNianJi, QStringLiteral("初二"));
    EXPECT_EQ(IniOptions->ConstCurMuLuID, QString(DefaultDirectoryId));
}

// For each combo, Esc on the open popup view closes only that popup and shows no message; a second
// Esc on the combo itself closes the dialog.
TEST_F(SaveOptionsTest, EscOnAnOpenDropDownListClosesOnlyTheList)
{
    auto dlg = open();
    dlg->show();
    for (QComboBox* box : {dlg->cbbNianJi, dlg->cbbXueQi, dlg->cbbXueKe}) {
        box->showPopup();
        QWidget* list = box->view();
        ASSERT_TRUE(list->isVisible());
        QTest::keyClick(list, Qt::Key_Escape);
        EXPECT_FALSE(list->isVisible());
        EXPECT_TRUE(dlg->isVisible());
    }
    EXPECT_TRUE(dialogs.messages.isEmpty());
    // With the list closed, Esc closes the dialog as before.
    QTest::keyClick(dlg->cbbXueKe, Qt::Key_Escape);
    EXPECT_FALSE(dlg->isVisible());
}

// A new combination has an empty tree, so OK is refused with an error message; the dialog stays
// open and no category row is written.
TEST_F(SaveOptionsTest, ConfirmingWithoutADirectoryIsRefused)
{
    auto dlg = open();
    dlg->cbbXueQi->setEditText(QStringLiteral("寒假"));
    const QString newId = IniOptions->ConstCurFenLeiID;
    dlg->btnOK->click();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("请指定要保存到的目录！"));
    EXPECT_EQ(dialogs.messages[0].icon, DialogService::Icon::Error);
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(scalar("select count(*) from tb_category where id=?", {newId}).toInt(), 0);
}

// ConstCurMuLuID still points at a directory of the default category, so for C2 the dialog is
// expected to fall back to the first row, D1.
TEST_F(SaveOptionsTest, DirectoryOfAnotherCategoryLeavesTheFirstRowCurrent)
{
    exec("insert into tb_category (id, NianJi, XueQi, XueKe, title) values ('C2','初三','下学期','英语','初三下学期英语')");
    insertDir("D1", "-1", "C2", "第一章");
    insertDir("D2", "-1", "C2", "第二章");
    IniOptions->ConstCurNianJi = QStringLiteral("初三");
    IniOptions->ConstCurXueQi = QStringLiteral("下学期");
    auto dlg = open(); // ConstCurMuLuID still names the default category's directory
    EXPECT_EQ(IniOptions->ConstCurFenLeiID, QStringLiteral("C2"));
    EXPECT_EQ(currentId(*dlg), QStringLiteral("D1"));
    EXPECT_EQ(focusedTitle(*dlg), QStringLiteral("第一章"));
    // "添加目录" on a top-level directory adds a top-level sibling.
    addDir(*dlg, 0, QStringLiteral("第三章"));
    // Adding beside the top-level D1 yields PID -1 and inherits C2 as cateId.
    EXPECT_EQ(dlg->qrySaveJieGou()->text("PID"), QStringLiteral("-1"));
    EXPECT_EQ(dlg->qrySaveJieGou()->text("cateId"), QStringLiteral("C2"));
}

TEST_F(SaveOptionsTest, NewListEntryStaysOneEntryAndLeavesTheBoxText)
{
    // A space, a comma and double quotes test that each entry survives CommaText quoting as
    // exactly one item.
    const QStringList entries = {QStringLiteral("高 一"), QStringLiteral("a,b"), QStringLiteral("say \"hi\"")};
    auto dlg = open();
    for (const QString& entry : entries) {
        const QStringList before = CommaText::parse(IniOptions->ConstNianJi);
        dialogs.inputAnswers.append(entry);
        dlg->btnNewNianJi->click();
        const QStringList after = CommaText::parse(IniOptions->ConstNianJi);
        // The new entry must be appended to IniOptions, to dmMain's items and to the combo list,
        // while the combo's current text stays unchanged.
        EXPECT_EQ(after, before + QStringList{entry}) << entry.toStdString();
        EXPECT_EQ(dmMain->cbbItemNianJi->items().last(), entry);
        EXPECT_EQ(dlg->cbbNianJi->findText(entry), dlg->cbbNianJi->count() - 1);
        EXPECT_EQ(dlg->cbbNianJi->currentText(), QStringLiteral("初二"));
    }
    EXPECT_EQ(dialogs.inputPrompts.last(), QStringLiteral("请输入新增项"));
    EXPECT_EQ(dialogs.inputCaptions.last(), QStringLiteral("输入窗"));
    EXPECT_EQ(IniOptions->ConstCurFenLeiID, QString(DefaultCategoryId));
}

// A blank answer and a cancelled prompt both leave ConstXueQi as it was, yet each click still
// emits changed once, giving a count of 2.
TEST_F(SaveOptionsTest, EmptyNewEntryChangesNothingButStillReloadsTheLists)
{
    auto dlg = open();
    const QString before = IniOptions->ConstXueQi;
    QSignalSpy reloaded(dmMain->cbbItemXueQi, &TComboItems::changed);
    dialogs.inputAnswers.append(QStringLiteral("   "));
    dlg->btnNewXueQi->click();
    dlg->btnNewXueQi->click(); // cancelled
    EXPECT_EQ(IniOptions->ConstXueQi, before);
    EXPECT_EQ(reloaded.count(), 2);
}

// Seeds two chapters, each with a child whose title contains the search text.
TEST_F(SaveOptionsTest, FindNextWalksCollapsedNodesAndRestartsAfterAnEdit)
{
    insertDir("A", "-1", DefaultCategoryId, "第一章");
    insertDir("A1", "A", DefaultCategoryId, "第一节 单元");
    insertDir("B", "-1", DefaultCategoryId, "第二章");
    insertDir("B1", "B", DefaultCategoryId, "第二节 单元");
    auto dlg = open();
    dlg->treeLstMuLu->collapseAll();
    dlg->btnEdtFindMuLu->setText(QStringLiteral("单元"));
    // Button 1 finds the next match in tree order even under collapsed nodes and sets Finding; at
    // the last match a further trigger stays put.
    dlg->btnEdtFindMuLuButtons[1]->trigger();
    EXPECT_EQ(currentId(*dlg), QStringLiteral("A1"));
    EXPECT_TRUE(dlg->Finding);
    dlg->btnEdtFindMuLuButtons[1]->trigger();
    EXPECT_EQ(currentId(*dlg), QStringLiteral("B1"));
    EXPECT_EQ(focusedTitle(*dlg), QStringLiteral("第二节 单元"));
    dlg->btnEdtFindMuLuButtons[1]->trigger(); // nothing further
    EXPECT_EQ(currentId(*dlg), QStringLiteral("B1"));

    dlg->btnEdtFindMuLu->setText(QStringLiteral("单"));
    // Editing the search text clears Finding, so the next search restarts from the top and lands
    // on A1 again.
    EXPECT_FALSE(dlg->Finding);
    // Return in the search box starts a search rather than closing the dialog.
    QTest::keyClick(dlg->btnEdtFindMuLu, Qt::Key_Return);
    EXPECT_EQ(currentId(*dlg), QStringLiteral("A1"));
    EXPECT_TRUE(dlg->isVisible());

    // Button 0 clears the search text.
    dlg->btnEdtFindMuLuButtons[0]->trigger();
    EXPECT_TRUE(dlg->btnEdtFindMuLu->text().isEmpty());
}

TEST_F(SaveOptionsTest, DirectoriesMoveByDragButNeverIntoThemselves)
{
    insertDir("A", "-1", DefaultCategoryId, "A");
    insertDir("A1", "A", DefaultCategoryId, "A1");
    insertDir("A11", "A1", DefaultCategoryId, "A11");
    auto dlg = open();
    TPackTreeModel* model = dlg->treeLstMuLu->treeModel();
    // The caller owns the QMimeData returned by mimeData, so unique_ptr frees it.
    std::unique_ptr<QMimeData> dragA(model->mimeData({model->indexOfId("A")}));
    ASSERT_TRUE(dragA);
    for (const char* target : {"A", "A1", "A11"}) {
        // A may not be dropped on itself or on any descendant: both canDropMimeData and
        // dropMimeData refuse, and A's PID stays -1.
        EXPECT_FALSE(model->canDropMimeData(dragA.get(), Qt::MoveAction, -1, 0, model->indexOfId(target))) << target;
        EXPECT_FALSE(model->dropMimeData(dragA.get(), Qt::MoveAction, -1, 0, model->indexOfId(target))) << target;
    }
    EXPECT_EQ(scalar("select PID from tb_pack where id='A'").toString(), "-1");

    std::unique_ptr<QMimeData> dragA11(model->mimeData({model->indexOfId("A11")}));
    // Dropping on an invalid index moves A11 to the top level, so A11 is no longer a descendant of
    // A.
    EXPECT_TRUE(model->dropMimeData(dragA11.get(), Qt::MoveAction, -1, 0, QModelIndex()));
    EXPECT_EQ(scalar("select PID from tb_pack where id='A11'").toString(), "-1");
    EXPECT_FALSE(model->parent(model->indexOfId("A11")).isValid());
    // A can now go under A11, while A1 stays A's child, so the whole subtree moves.
    EXPECT_TRUE(model->dropMimeData(dragA.get(), Qt::MoveAction, -1, 0, model->indexOfId("A11")));
    EXPECT_EQ(scalar("select PID from tb_pack where id='A'").toString(), "A11");
    EXPECT_EQ(model->idOf(model->parent(model->indexOfId("A1"))), QStringLiteral("A"));
}

// R1 and R2 name each other as parent. The tree still shows both, plus the default directory, for
// 3 nodes: R1 at the top level and R2 under it.
TEST_F(SaveOptionsTest, StoredRingOfDirectoriesStillShows)
{
    insertDir("R1", "R2", DefaultCategoryId, "R1");
    insertDir("R2", "R1", DefaultCategoryId, "R2");
    auto dlg = open();
    TPackTreeModel* model = dlg->treeLstMuLu->treeModel();
    EXPECT_EQ(dlg->treeLstMuLu->nodeCount(), 3);
    EXPECT_FALSE(model->parent(model->indexOfId("R1")).isValid());
    EXPECT_EQ(model->idOf(model->parent(model->indexOfId("R2"))), QStringLiteral("R1"));
}

TEST_F(SaveOptionsTest, WrapperReturnsTheDirectoryOnlyWhenConfirmed)
{
    // whenModal runs the callback once the modal dialog is up. ShowSaveOptions returns an empty
    // string on cancel and the chosen directory id on OK.
    whenModal<TfrmSaveOptions>([](TfrmSaveOptions* dlg) { dlg->btnCancel->click(); });
    EXPECT_TRUE(ShowSaveOptions().isEmpty());
    whenModal<TfrmSaveOptions>([](TfrmSaveOptions* dlg) { dlg->btnOK->click(); });
    EXPECT_EQ(ShowSaveOptions(), QString(DefaultDirectoryId));
}

TEST_F(SaveOptionsTest, ATreeThatCannotBeReadIsReportedAndReadAgainByTheButtons)
{
    // Another program holds the database while the dialog opens.
    SqlConnection other;
    // A second connection opens the same database file with the same key.
    other.open(appPath.file(QString::fromLatin1(DBFileName)), QByteArray(DefaultDatabaseKey));
    // An exclusive transaction there makes the dialog's tree read fail while it opens.
    other.exec("begin exclusive");
    auto dlg = open();
    // The failure is reported once with an error title. The dialog stays open with an empty tree.
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("错误"));
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("数据库被锁定"))) << dialogs.messages[0].text.toStdString();
    EXPECT_EQ(dlg->treeLstMuLu->nodeCount(), 0);
    EXPECT_TRUE(dlg->isVisible());

    // Free again: confirming reads the tree and takes its current directory.
    other.exec("rollback");
    // After the rollback, OK reads the tree again without a new message and accepts with the
    // default directory.
    dlg->btnOK->click();
    EXPECT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(dlg->JieGouID(), QString(DefaultDirectoryId));
}
