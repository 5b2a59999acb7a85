#include "app/uModules.h"
#include "tests/app/LauncherFixture.h"
#include "tests/support/NewDirectoryCases.h"
#include "tests/support/TreeTitles.h"

#include "app/uTileControl.h"
#include "app/uTolvarnMain.h"
#include "core/uDMMain.h"
#include "core/uGridView.h"
#include "platform/db/Dataset.h"
#include "questionbank/uDBTreeList.h"
#include "questionbank/uFraBankList.h"
#include "questionbank/uFraBankNav.h"
#include "questionbank/uFraModuleQuestionBank.h"
#include "questionbank/uFraModuleQuestionInput.h"
#include "questionbank/uFraQuestionItem.h"
#include "questionbank/uSaveOptions.h"
#include "questionbank/uSaveOptionsApi.h"

#include <QApplication>
#include <QComboBox>
#include <QAction>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

QStringList items(const QComboBox* box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

} // namespace

// The save options add directories and categories while the bank is away
// (录入题目 → 保存当前项 → 添加目录 → 确定): the bank shows them the next time
// it is opened, not only after a restart.
TEST(BankTile, WhatTheSaveOptionsAddedShowsTheNextTimeTheBankOpens)
{
    const NewDirectoryCase cases[] = {
        {"", "Unit 1 语法", "初二上学期英语"},
        {"初三", "第一单元", "初三上学期英语"},
    };
    ComposedEnvironment env;
    TfrmTolvarnMain window;
    CreateModules(window);
    window.show();
    auto* bank = qobject_cast<TfraModuleQuestionBank*>(window.detailPage(QStringLiteral("tileItemQuestionBank")));
    ASSERT_NE(bank, nullptr);
    TfraBankNav* nav = bank->fraBankNav;
    // The search page's range, as the pupil left it, stays through every opening.
    window.tileCtrlMain->ActivateDetail(window.tileItemQuestionBank);
    const QString range = nav->cbbRange->currentData().toString();
    ASSERT_FALSE(range.isEmpty());
    window.tileCtrlMain->CloseDetail();

    for (const NewDirectoryCase& c : cases) {
        SCOPED_TRACE(c.directory);
        window.tileCtrlMain->ActivateDetail(window.tileItemQuestionBank);
        ASSERT_FALSE(TreeTitles(nav->treeLstMuLu->model()).contains(QString::fromUtf8(c.directory)));
        window.tileCtrlMain->CloseDetail();

        env.dialogs.inputAnswers = {QString::fromUtf8(c.directory)};
        AnswerSaveOptions(c);
        ASSERT_FALSE(ShowSaveOptions().isEmpty());

        window.tileCtrlMain->ActivateDetail(window.tileItemQuestionBank);
        EXPECT_TRUE(TreeTitles(nav->treeLstMuLu->model()).contains(QString::fromUtf8(c.directory)))
            << TreeTitles(nav->treeLstMuLu->model()).join(QLatin1Char(',')).toStdString();
        EXPECT_EQ(nav->lookupCategory->currentText(), QString::fromUtf8(c.category))
            << items(nav->lookupCategory).join(QLatin1Char(',')).toStdString();
        EXPECT_EQ(nav->cbbRange->currentData().toString(), range);
        window.tileCtrlMain->CloseDetail();
    }
    EXPECT_TRUE(env.dialogs.messages.isEmpty());
}

namespace {

// The question input and the bank of a composed program, with one question
// captured, saved into the current directory and listed in the bank.
class StaleTab {
public:
    explicit StaleTab(ComposedEnvironment& env)
        : m_env(env)
    {
        CreateModules(window);
        window.show();
        input = qobject_cast<TfraModuleQuestionInput*>(window.detailPage(QStringLiteral("tileItemQuestionInput")));
        bank = qobject_cast<TfraModuleQuestionBank*>(window.detailPage(QStringLiteral("tileItemQuestionBank")));
        window.tileCtrlMain->ActivateDetail(window.tileItemQuestionInput);
        input->actInput_New->trigger();
        item()->setDescription(QStringLiteral("采集时的描述"));
        QTimer::singleShot(0, [] {
            auto* options = qobject_cast<TfrmSaveOptions*>(QApplication::activeModalWidget());
            ASSERT_NE(options, nullptr);
            options->btnOK->click();
        });
        input->actInput_SaveAll->trigger();
        id = item()->Id();
    }
    TfraQuestionItem* item() const { return input->CurItem(); }
    QString stored() const
    {
        return dmMain->conMain.scalar(QStringLiteral("select description from tb_question where id=?"), {id}).toString();
    }
    // Types a description into the bank's list and stores the row.
    void editInBank(const QString& text)
    {
        window.tileCtrlMain->ActivateDetail(window.tileItemQuestionBank);
        TfraBankList* list = bank->fraBankList;
        QAbstractItemModel* model = list->grdTiMuList->model();
        int row = 0;
        while (row < model->rowCount() && list->bandViewTiMuList->dataset()->valueAt(
                   list->bandViewTiMuList->recordOfVisibleRow(row), QStringLiteral("id")).toString() != id)
            ++row;
        ASSERT_LT(row, model->rowCount());
        const QModelIndex cell = model->index(row, list->columnOf(QStringLiteral("description")));
        list->grdTiMuList->setCurrentIndex(cell);
        QApplication::processEvents();
        ASSERT_TRUE(model->setData(cell, text));
        bank->actQues_Save->trigger();
        ASSERT_EQ(stored(), text);
    }
    // ✎ on the question's row.
    void pressEdit()
    {
        bank->fraBankList->EditCurrent();
        ASSERT_EQ(window.tileCtrlMain->activeDetail(), window.tileItemQuestionInput);
    }
    // 保存全部, answering the questions asked with `answers` (then OK).
    void saveAll(QList<int> answers)
    {
        m_env.dialogs.messages.clear();
        m_env.dialogs.messageAnswers = answers;
        input->actInput_SaveAll->trigger();
    }

    TfrmTolvarnMain window;
    TfraModuleQuestionInput* input = nullptr;
    TfraModuleQuestionBank* bank = nullptr;
    QString id;

private:
    ComposedEnvironment& m_env;
};

QStringList texts(const QList<FakeDialogs::Message>& messages)
{
    QStringList out;
    for (const FakeDialogs::Message& m : messages)
        out << m.text;
    return out;
}

} // namespace

// A question edited in the bank while its capture is still open in 录入题目:
// ✎ brings the tab forward showing the stored edit, and 保存全部 never
// writes the tab's older content over it without asking.
TEST(BankTile, ATabOpenedBeforeABankEditNeverOverwritesItSilently)
{
    ComposedEnvironment env;
    StaleTab app(env);
    ASSERT_EQ(app.stored(), QStringLiteral("采集时的描述"));

    // The tab holds nothing of its own: ✎ shows what the bank stored.
    ASSERT_NO_FATAL_FAILURE(app.editInBank(QStringLiteral("题库里改的")));
    env.dialogs.messages.clear();
    ASSERT_NO_FATAL_FAILURE(app.pressEdit());
    EXPECT_EQ(app.item()->Description(), QStringLiteral("题库里改的"));
    EXPECT_EQ(app.input->pcItems->count(), 1);
    EXPECT_TRUE(env.dialogs.messages.isEmpty());
    app.saveAll({});
    EXPECT_EQ(texts(env.dialogs.messages), QStringList{QStringLiteral("保存成功！")});
    EXPECT_EQ(app.stored(), QStringLiteral("题库里改的"));

    // The tab holds an edit of its own: ✎ asks before it drops it; keeping
    // it, the save asks before it overwrites, and No keeps the bank's edit.
    app.item()->setDescription(QStringLiteral("本页改的"));
    ASSERT_NO_FATAL_FAILURE(app.editInBank(QStringLiteral("题库里又改了")));
    env.dialogs.messages.clear();
    env.dialogs.messageAnswers = {DialogService::mrNo};
    ASSERT_NO_FATAL_FAILURE(app.pressEdit());
    ASSERT_EQ(env.dialogs.messages.size(), 1);
    EXPECT_TRUE(env.dialogs.messages[0].text.contains(QStringLiteral("是否载入题库中的内容")));
    EXPECT_EQ(app.item()->Description(), QStringLiteral("本页改的"));

    app.saveAll({DialogService::mrNo});
    ASSERT_EQ(env.dialogs.messages.size(), 2);
    EXPECT_TRUE(env.dialogs.messages[0].yesNo);
    EXPECT_TRUE(env.dialogs.messages[0].text.contains(QStringLiteral("题目“本页改的”在题库中已被修改")))
        << env.dialogs.messages[0].text.toStdString();
    EXPECT_EQ(app.stored(), QStringLiteral("题库里又改了"));

    // Yes: the pupil's choice is stored, and the next save asks nothing.
    app.saveAll({DialogService::mrYes});
    EXPECT_EQ(app.stored(), QStringLiteral("本页改的"));
    app.saveAll({});
    EXPECT_EQ(texts(env.dialogs.messages), QStringList{QStringLiteral("保存成功！")});

    // Without ✎, 保存当前项 asks as well.
    ASSERT_NO_FATAL_FAILURE(app.editInBank(QStringLiteral("第三次")));
    app.window.tileCtrlMain->ActivateDetail(app.window.tileItemQuestionInput);
    env.dialogs.messages.clear();
    env.dialogs.messageAnswers = {DialogService::mrNo};
    app.input->actInput_SaveCurItem->trigger();
    ASSERT_EQ(env.dialogs.messages.size(), 1);
    EXPECT_TRUE(env.dialogs.messages[0].text.contains(QStringLiteral("是否用本页的内容覆盖")));
    EXPECT_EQ(app.stored(), QStringLiteral("第三次"));
}
