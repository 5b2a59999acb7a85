#include "tests/questionbank/QuestionBankFixture.h"

#include "core/uDMMain.h"
#include "core/uGridView.h"
#include "core/uIniOptions.h"
#include "core/uTickColumnModel.h"
#include "platform/db/Dataset.h"
#include "platform/richtext/RichEditor.h"
#include "questionbank/uFraBankList.h"
#include "questionbank/uFraBankNav.h"
#include "questionbank/uFraModuleQuestionBank.h"
#include "questionbank/uGridHeader.h"
#include "tests/support/FileBytes.h"

#include <QAction>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTableView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

class BankModuleTest : public QuestionBankFixture {
protected:
    void SetUp() override
    {
        QuestionBankFixture::SetUp();
        for (int i = 1; i <= 3; ++i) {
            QByteArray blob;
            RichEditor editor;
            editor.setPlainText(QStringLiteral("题目 %1").arg(i));
            editor.saveBlob(&blob);
            exec("insert into tb_question (id, packId, posId, lvl, description, question) values (?,?,?,?,?,?)",
                 {QStringLiteral("q%1").arg(i), DefaultDirectoryId, QString::number(i), i, QStringLiteral("描述%1").arg(i),
                  blob});
        }
        IniOptions->ConstCurFenLeiID = DefaultCategoryId;
        IniOptions->ConstCurMuLuID = DefaultDirectoryId;
        module = std::make_unique<TfraModuleQuestionBank>();
        module->resize(1200, 800);
        module->InitModuleLayout();
        module->GetData();
        module->show();
        list = module->fraBankList;
    }
    void TearDown() override
    {
        module.reset();
        QuestionBankFixture::TearDown();
    }
    void tick(const char* id)
    {
        Dataset* q = dmMain->qryQuestion;
        for (int r = 0; r < q->recordCount(); ++r)
            if (q->valueAt(r, "id").toString() == QLatin1String(id))
                list->bandViewTiMuList->tickModel()->setTicked(r, true);
    }
    std::unique_ptr<TfraModuleQuestionBank> module;
    TfraBankList* list = nullptr;
};

} // namespace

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
    list->grdTiMuList->setCurrentIndex(list->bandViewTiMuList->proxy()->index(2, description));
    QApplication::processEvents();
    EXPECT_EQ(list->GetCurTiMuId(), "q3");
    EXPECT_EQ(list->rveQuestion->toPlainText(), QStringLiteral("题目 3"));
}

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
    QSignalSpy edits(module.get(), &TfraModuleQuestionBank::OnEditQuestions);
    tick("q3");
    tick("q1");
    module->actBatch[0]->trigger();
    ASSERT_EQ(edits.size(), 1);
    EXPECT_EQ(edits[0][0].toStringList(), (QStringList{"q1", "q3"}));

    module->actBatch[7]->trigger();
    EXPECT_EQ(dialogs.messages.last().text, QStringLiteral("只能在组卷过程中进行此操作！"));

    dialogs.messageAnswers = {DialogService::mrYes};
    module->actBatch[1]->trigger();
    EXPECT_EQ(dialogs.messages.last().text, QStringLiteral("确认要删除选中的记录吗？"));
    EXPECT_EQ(scalar("select group_concat(id) from tb_question").toString(), "q2");
    EXPECT_EQ(dmMain->qryQuestion->recordCount(), 1);
    EXPECT_EQ(list->GetCurTiMuId(), "q2");
}

TEST_F(BankModuleTest, ClickingATickBoxTicksTheRowWithoutReloading)
{
    QTableView* grid = list->grdTiMuList;
    QSignalSpy resets(dmMain->qryQuestion, &QAbstractItemModel::modelReset);
    for (int row : {1, 2}) {
        const QModelIndex cell = list->bandViewTiMuList->proxy()->index(row, list->grdColSel_TiMu);
        QStyleOptionViewItem option;
        option.rect = grid->visualRect(cell);
        option.features = QStyleOptionViewItem::HasCheckIndicator;
        const QRect box = grid->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, grid);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, box.center());
    }
    EXPECT_FALSE(list->bandViewTiMuList->isTicked(0));
    EXPECT_TRUE(list->bandViewTiMuList->isTicked(1));
    EXPECT_TRUE(list->bandViewTiMuList->isTicked(2));
    EXPECT_EQ(resets.size(), 0);
}

TEST_F(BankModuleTest, LayoutsKeepTheSizesTheUserLeftNotThoseOfAHiddenPage)
{
    module->hide();
    module->resize(120, 60);
    module->StoreLayouts();
    const auto stored = [this](const char* file) {
        return QJsonDocument::fromJson(fileBytes(appPath.file(QLatin1String(file)))).object();
    };
    EXPECT_EQ(stored("LayoutQuestionBank").value("pnlNav.Width").toInt(), 300);
    EXPECT_EQ(stored("LayoutQuestions").value("pnlGrid.Height").toInt(), 300);
    EXPECT_FALSE(stored("LayoutQuestions").value("bandViewTiMuList.Columns").toArray().isEmpty());

    // A new module comes up as stored.
    QJsonObject bank = stored("LayoutQuestionBank");
    bank.insert("pnlNav.Width", 420);
    writeBytes(appPath.file("LayoutQuestionBank"), QJsonDocument(bank).toJson());
    module.reset();
    TfraModuleQuestionBank again;
    again.resize(1200, 800);
    again.InitModuleLayout();
    again.show();
    QApplication::processEvents();
    EXPECT_EQ(again.pnlNav->width(), 420);
}
