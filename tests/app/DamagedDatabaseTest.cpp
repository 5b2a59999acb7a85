// Every window and dialog opened the way the program opens it, on the real
// encrypted database with the one table it reads dropped: the pupil is told
// what is wrong, nothing crashes, and the database file is not written.
#include "app/uModules.h"
#include "tests/app/LauncherFixture.h"
#include "tests/support/FileBytes.h"

#include "app/uTileControl.h"
#include "app/uTolvarnMain.h"
#include "core/uConst.h"
#include "core/uDMMain.h"
#include "core/uGuard.h"
#include "core/uIniOptions.h"
#include "notes/uDictionary.h"
#include "notes/uEditBasicWords.h"
#include "notes/uEditNote.h"
#include "notes/uSelNote.h"
#include "questionbank/uQuestionAnalyze.h"
#include "questionbank/uSaveOptions.h"
#include "questionbank/uSaveOptionsApi.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Closes the next modal dialog once the event loop runs, after `use` has
// worked it; nothing happens when no dialog opened.
void closeWhenModal(std::function<void(QDialog*)> use = {})
{
    QTimer::singleShot(0, [use] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        if (use)
            use(dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
}

struct Case {
    const char* window;
    const char* table;
    // Opens the window as the program does, inside the guard of the handler
    // that opens it there.
    std::function<void(TfrmTolvarnMain&)> open;
};

void openTile(TfrmTolvarnMain& window, TTileItem* tile)
{
    window.tileCtrlMain->ActivateDetail(tile);
}

void guarded(const std::function<void()>& open, std::function<void(QDialog*)> use = {})
{
    closeWhenModal(std::move(use));
    RunGuarded(open);
}

const Case Cases[] = {
    // The bank is built and loaded when its tile first opens.
    {"我的题库（首次打开）", "tb_question", [](TfrmTolvarnMain& w) { openTile(w, w.tileItemQuestionBank); }},
    {"我的题库", "tb_pack", [](TfrmTolvarnMain& w) { openTile(w, w.tileItemQuestionBank); }},
    {"我的题库", "tb_category", [](TfrmTolvarnMain& w) { openTile(w, w.tileItemQuestionBank); }},
    {"笔记管理", "tb_note", [](TfrmTolvarnMain& w) { openTile(w, w.tileItemNoteMgr); }},
    {"快速听写", "tb_QuickChi2Eng", [](TfrmTolvarnMain& w) { openTile(w, w.tileItemChi2Eng); }},
    {"短文听写", "tb_ShortEssay", [](TfrmTolvarnMain& w) { openTile(w, w.tileItemShortEssay); }},
    // These two read the word bank when asked to search.
    {"编辑原始词库", "tb_word", [](TfrmTolvarnMain& w) {
        guarded([&] { w.commands.editBasicWords(&w); },
            [](QDialog* dialog) { qobject_cast<TfrmEditBasicWords*>(dialog)->actSearch->trigger(); });
    }},
    {"小字典", "tb_word", [](TfrmTolvarnMain& w) {
        guarded([&] { w.commands.dictionary(&w); }, [](QDialog* dialog) {
            auto* dictionary = qobject_cast<TfrmDictionary*>(dialog);
            dictionary->btnEdtFind->setText(QStringLiteral("apple"));
            dictionary->actFind->trigger();
        });
    }},
    {"编辑笔记", "tb_noteWord", [](TfrmTolvarnMain& w) { guarded([&] { TfrmEditNote::Execute(QStringLiteral("n1"), &w); }); }},
    {"选择笔记", "tb_note", [](TfrmTolvarnMain& w) {
        guarded([&] {
            QString chosen;
            TfrmSelNote::Execute(chosen, &w);
        });
    }},
    {"试卷管理", "tb_plan", [](TfrmTolvarnMain& w) { guarded([&] { ShowJiHuaMgr(&w); }); }},
    {"题目辨析", "tb_question", [](TfrmTolvarnMain& w) {
        guarded([&] { ShowQuestionAnalyze(&w, {QStringLiteral("q1")}, QStringLiteral("q1")); });
    }},
    // The tree cannot be read: the buttons that need it say so instead of
    // working on nothing; the dialog still closes.
    {"保存选项", "tb_pack", [](TfrmTolvarnMain&) {
        closeWhenModal([](QDialog* dialog) {
            auto* options = qobject_cast<TfrmSaveOptions*>(dialog);
            ASSERT_NE(options, nullptr);
            options->btnOK->click();
            options->btnAddDir->click();
            options->btnEditDir->click();
            options->btnCancel->click();
        });
        RunGuarded([] { ShowSaveOptions(); });
    }},
};

class DamagedDatabaseTest : public ::testing::TestWithParam<Case> { };

} // namespace

TEST_P(DamagedDatabaseTest, TheWindowSaysWhatIsWrongAndWritesNothing)
{
    const Case& c = GetParam();
    ComposedEnvironment env;
    dmMain->conMain.exec(QStringLiteral("insert into tb_question (id, packId, posId, lvl, description) values ('q1', ?, '1', 1, 'q')"),
        {IniOptions->ConstCurMuLuID});
    dmMain->conMain.exec(QStringLiteral("drop table ") + QLatin1String(c.table));
    const QString database = dmMain->conMain.fileName();
    const QByteArray before = fileBytes(database);
    env.dialogs.inputAnswers = {QStringLiteral("新目录"), QStringLiteral("改名")};
    env.dialogs.messages.clear();

    qsizetype composed = 0;
    {
        TfrmTolvarnMain window;
        RunGuarded([&] { CreateModules(window); });
        window.show();
        composed = env.dialogs.messages.size();
        c.open(window);
        // An error that reached the last resort shows once back in the loop.
        QTest::qWait(50);
        QApplication::processEvents();
    }

    QStringList errors;
    for (const FakeDialogs::Message& m : env.dialogs.messages) {
        if (m.title == QStringLiteral("错误"))
            errors << m.text;
    }
    ASSERT_FALSE(errors.isEmpty()) << "no message";
    for (const QString& text : errors)
        EXPECT_TRUE(text.contains(QLatin1String(c.table), Qt::CaseInsensitive)) << text.toStdString();
    if (QLatin1String(c.window) == QLatin1String("保存选项")) {
        // Its opening, then 确定, 添加目录 and 修改目录名称 each.
        EXPECT_EQ(env.dialogs.messages.size() - composed, 4) << errors.join(QStringLiteral("\n---\n")).toStdString();
        EXPECT_TRUE(env.dialogs.inputPrompts.isEmpty()) << "asked for a name it could not store";
    }
    EXPECT_EQ(fileBytes(database), before) << "the database was written";
}

INSTANTIATE_TEST_SUITE_P(EachWindow, DamagedDatabaseTest, ::testing::ValuesIn(Cases),
    [](const ::testing::TestParamInfo<Case>& info) {
        return "case" + std::to_string(info.index) + "_" + info.param.table;
    });
