#include "app/uModules.h"
#include "tests/app/LauncherFixture.h"

#include "app/uTileControl.h"
#include "app/uTolvarnMain.h"
#include "questionbank/uDBTreeList.h"
#include "questionbank/uFraBankNav.h"
#include "questionbank/uFraModuleQuestionBank.h"
#include "questionbank/uSaveOptions.h"
#include "questionbank/uSaveOptionsApi.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

QStringList titles(const QAbstractItemModel* model, const QModelIndex& parent = {})
{
    QStringList out;
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        out << index.data().toString() << titles(model, index);
    }
    return out;
}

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
    struct Case {
        const char* grade; // empty: the current category
        const char* directory;
        const char* category;
    };
    const Case cases[] = {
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

    for (const Case& c : cases) {
        SCOPED_TRACE(c.directory);
        window.tileCtrlMain->ActivateDetail(window.tileItemQuestionBank);
        ASSERT_FALSE(titles(nav->treeLstMuLu->model()).contains(QString::fromUtf8(c.directory)));
        window.tileCtrlMain->CloseDetail();

        env.dialogs.inputAnswers = {QString::fromUtf8(c.directory)};
        QTimer::singleShot(0, [&] {
            auto* options = qobject_cast<TfrmSaveOptions*>(QApplication::activeModalWidget());
            ASSERT_NE(options, nullptr);
            if (*c.grade)
                options->cbbNianJi->setEditText(QString::fromUtf8(c.grade));
            options->btnAddDir->click();
            options->btnOK->click();
        });
        ASSERT_FALSE(ShowSaveOptions().isEmpty());

        window.tileCtrlMain->ActivateDetail(window.tileItemQuestionBank);
        EXPECT_TRUE(titles(nav->treeLstMuLu->model()).contains(QString::fromUtf8(c.directory)))
            << titles(nav->treeLstMuLu->model()).join(QLatin1Char(',')).toStdString();
        EXPECT_EQ(nav->lookupCategory->currentText(), QString::fromUtf8(c.category))
            << items(nav->lookupCategory).join(QLatin1Char(',')).toStdString();
        EXPECT_EQ(nav->cbbRange->currentData().toString(), range);
        window.tileCtrlMain->CloseDetail();
    }
    EXPECT_TRUE(env.dialogs.messages.isEmpty());
}
