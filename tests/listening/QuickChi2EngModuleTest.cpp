#include "listening/uFraModuleChi2Eng.h"

#include "core/uActionList.h"
#include "core/uDMMain.h"
#include "core/uIniOptions.h"
#include "listening/uAudioJob.h"
#include "listening/uQuickChi2EngList.h"
#include "listening/uRowButtonsDelegate.h"
#include "platform/db/Dataset.h"
#include "tests/support/FakeDialogs.h"
#include "tests/support/FakeShell.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempAppPath.h"

#include "docexport/uFraModuleExportLocal.h"
#include "docexport/uPrintPreview.h"
#include "docexport/ufraRTFDoc.h"
#include "platform/richtext/RtDocument.h"

#include <QAction>
#include <QApplication>
#include <QTextTable>
#include <QTimer>
#include <QFile>
#include <QGroupBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableView>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

class QuickChi2EngModuleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        *IniOptions = TIniOptions();
        app.createDatabase();
        dmMain = new TdmMain;
        dmMain->DataModuleCreate();
        dialogs.messages.clear();
    }
    void TearDown() override
    {
        EXPECT_TRUE(WaitForAudioJobs(30000));
        module.reset();
        delete dmMain;
        dmMain = nullptr;
    }
    TfraModuleChi2Eng& open()
    {
        module = std::make_unique<TfraModuleChi2Eng>();
        module->InitModuleLayout();
        module->GetData(QString());
        return *module;
    }
    QVariant scalar(const QString& sql) { return dmMain->conMain.scalar(sql, {}); }
    QStringList messages()
    {
        QStringList texts;
        for (const auto& m : dialogs.messages)
            texts.append(m.text);
        dialogs.messages.clear();
        return texts;
    }

    TempAppPath app;
    FakeDialogs dialogs;
    FakeShell shell;
    std::unique_ptr<TfraModuleChi2Eng> module;
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
};

TEST_F(QuickChi2EngModuleTest, SetUpResetsABadVoiceShowsTodayAndWritesSettingsThrough)
{
    IniOptions->QuickChi2EngVoice = VoiceTokens.Count();
    IniOptions->QuickChi2EngRepeat = 3;
    IniOptions->EmailRec = QStringLiteral("parent@example.org");
    // No help text in this program folder: the pane stays empty, set-up goes on.
    TfraModuleChi2Eng& m = open();
    EXPECT_EQ(IniOptions->QuickChi2EngVoice, 0);
    EXPECT_EQ(m.cbbVoice->count(), VoiceTokens.Count());
    EXPECT_TRUE(m.richEdtDescriptionQuick->toPlainText().isEmpty());
    EXPECT_EQ(m.txtEdtTitle->text(), today + QStringLiteral(" 快速听写"));
    EXPECT_EQ(m.spinEdtRepeat->value(), 3);
    EXPECT_EQ(m.baritemEmailRec->text(), QStringLiteral("parent@example.org"));
    EXPECT_TRUE(m.baritemEmailRec->isReadOnly());
    EXPECT_TRUE(m.actSpeech_Dictate->isVisible());

    m.cbbVoice->setCurrentIndex(1);
    m.spinEdtWait->setValue(7);
    m.spinEdtRate->setValue(-2);
    EXPECT_EQ(IniOptions->QuickChi2EngVoice, 1);
    EXPECT_EQ(IniOptions->QuickChi2EngSilence, 7);
    EXPECT_EQ(IniOptions->QuickChi2EngRate, -2);

    writeBytes(app.file(QStringLiteral("custom/QuickDescription.txt")), "使用说明");
    module.reset();
    EXPECT_EQ(open().richEdtDescriptionQuick->toPlainText(), QStringLiteral("使用说明"));
}

// The module is built at start-up and stored on quitting, opened or not.
TEST_F(QuickChi2EngModuleTest, ANeverShownModuleStoresItsPaneWidthsAndGetsThemBack)
{
    open().StoreLayout();
    QFile layout(app.file(QStringLiteral("LayoutQuickChi2Eng")));
    ASSERT_TRUE(layout.open(QIODevice::ReadOnly));
    const QJsonObject stored = QJsonDocument::fromJson(layout.readAll()).object();
    // Panes never shown were never laid out: the file gets no width for them.
    EXPECT_FALSE(stored.contains(QStringLiteral("pcInput.Width")));
    EXPECT_FALSE(stored.contains(QStringLiteral("grpDes.Width")));

    module.reset();
    TfraModuleChi2Eng& again = open();
    again.resize(1366, 700);
    again.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&again));
    EXPECT_EQ(again.pcInput->width(), 420);
    EXPECT_EQ(again.grpDes->width(), 330);
}

TEST_F(QuickChi2EngModuleTest, SaveUpdateOpenAppendAndDelete)
{
    TfraModuleChi2Eng& m = open();
    // Nothing typed: every input action says so.
    m.actInput_Save->trigger();
    m.actSpeech_CreateMp3->trigger();
    EXPECT_EQ(messages(), QStringList({QStringLiteral("没有内容！"), QStringLiteral("请录入听写内容！")}));

    m.richEdtInput->setPlainText(QStringLiteral("苹果\n香蕉"));
    m.txtEdtTitle->setText(QStringLiteral("   "));
    m.actInput_Save->trigger();
    EXPECT_EQ(messages(), QStringList({QStringLiteral("请填入标题！")}));
    // "更新" on an empty list saves a new row, with the same title check.
    m.actInput_Update->trigger();
    EXPECT_EQ(messages(), QStringList({QStringLiteral("请填入标题！")}));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from tb_QuickChi2Eng")).toInt(), 0);

    m.txtEdtTitle->setText(QStringLiteral(" 第一课 "));
    m.actInput_Update->trigger();
    EXPECT_EQ(scalar(QStringLiteral("select Title from tb_QuickChi2Eng")).toString(), QStringLiteral("第一课"));
    EXPECT_EQ(scalar(QStringLiteral("select Content from tb_QuickChi2Eng")).toString(), QStringLiteral("苹果\r\n香蕉"));
    EXPECT_EQ(scalar(QStringLiteral("select InsDate from tb_QuickChi2Eng")).toString(), today);
    EXPECT_EQ(scalar(QStringLiteral("select length(ID) from tb_QuickChi2Eng")).toInt(), 30);
    EXPECT_EQ(m.tbViewList->model()->rowCount(), 1);
    EXPECT_TRUE(messages().isEmpty());

    // An update of the row asks, and accepts a blank title; date and id stay.
    const QString id = scalar(QStringLiteral("select ID from tb_QuickChi2Eng")).toString();
    m.txtEdtTitle->setText(QStringLiteral("  "));
    m.richEdtInput->setPlainText(QStringLiteral("橘子"));
    dialogs.messageAnswers = {DialogService::mrNo};
    m.actInput_Update->trigger();
    EXPECT_EQ(scalar(QStringLiteral("select Content from tb_QuickChi2Eng")).toString(), QStringLiteral("苹果\r\n香蕉"));
    m.actInput_Update->trigger();
    EXPECT_EQ(messages(), QStringList({QStringLiteral("确定要覆盖当前记录内容吗？"), QStringLiteral("确定要覆盖当前记录内容吗？")}));
    EXPECT_EQ(scalar(QStringLiteral("select Title from tb_QuickChi2Eng")).toString(), QString());
    EXPECT_EQ(scalar(QStringLiteral("select Content from tb_QuickChi2Eng")).toString(), QStringLiteral("橘子"));
    EXPECT_EQ(scalar(QStringLiteral("select ID from tb_QuickChi2Eng")).toString(), id);

    // "追加" twice adds the content twice, without asking.
    m.actList_Append->trigger();
    m.actList_Append->trigger();
    EXPECT_EQ(m.InputLines(), QStringList({QStringLiteral("橘子"), QStringLiteral("橘子"), QStringLiteral("橘子")}));
    // "打开" asks when the editor holds lines; No keeps them.
    dialogs.messageAnswers = {DialogService::mrNo};
    m.actList_Open->trigger();
    EXPECT_EQ(m.InputLines().size(), 3);
    m.actList_Open->trigger();
    EXPECT_EQ(messages().size(), 2);
    EXPECT_EQ(m.InputLines(), QStringList({QStringLiteral("橘子")}));
    // On an empty editor it asks nothing.
    m.richEdtInput->clear();
    m.actList_Open->trigger();
    EXPECT_TRUE(messages().isEmpty());

    // "清除" asks; the title stays.
    m.txtEdtTitle->setText(QStringLiteral("标题"));
    m.actInput_Clear->trigger();
    EXPECT_EQ(messages(), QStringList({QStringLiteral("确认要清除所有编辑内容吗？")}));
    EXPECT_TRUE(m.InputLines().isEmpty());
    EXPECT_EQ(m.txtEdtTitle->text(), QStringLiteral("标题"));

    m.actList_Del->trigger();
    EXPECT_EQ(messages(), QStringList({QStringLiteral("是否确认要删除当前记录?")}));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from tb_QuickChi2Eng")).toInt(), 0);
    EXPECT_EQ(m.tbViewList->model()->rowCount(), 0);
}

// The buttons drawn in a row of the list run "打开", "追加" and "删除" on that row.
TEST_F(QuickChi2EngModuleTest, RowButtonsAppendAndDeleteTheirRow)
{
    TfraModuleChi2Eng& m = open();
    m.resize(1200, 700);
    m.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m));
    m.richEdtInput->setPlainText(QStringLiteral("苹果"));
    m.actInput_Save->trigger();
    ASSERT_EQ(m.tbViewList->model()->rowCount(), 1);
    const auto press = [&](int button) {
        const QModelIndex cell = m.tbViewList->model()->index(0, TQuickChi2EngListModel::ColButtons);
        const QRect rect = m.listButtons->buttonRect(m.tbViewList->visualRect(cell), button);
        QTest::mouseClick(m.tbViewList->viewport(), Qt::LeftButton, {}, rect.center());
    };

    press(1);
    EXPECT_EQ(m.InputLines(), QStringList({QStringLiteral("苹果"), QStringLiteral("苹果")}));
    press(2);
    EXPECT_EQ(messages(), QStringList({QStringLiteral("是否确认要删除当前记录?")}));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from tb_QuickChi2Eng")).toInt(), 0);
}

TEST_F(QuickChi2EngModuleTest, Mp3ActionRendersTheListIntoTheChosenFile)
{
    TfraModuleChi2Eng& m = open();
    m.spinEdtRepeat->setValue(1);
    m.spinEdtWait->setValue(1);
    m.richEdtInput->setPlainText(QStringLiteral("apple"));
    const QString chosen = app.file(QStringLiteral("dictation"));
    dialogs.fileAnswers = {chosen};
    m.actSpeech_CreateMp3->trigger();
    ASSERT_TRUE(WaitForAudioJobs(30000));
    EXPECT_EQ(shell.shown, QStringList({chosen + QStringLiteral(".mp3")}));
    EXPECT_TRUE(fileBytes(chosen + QStringLiteral(".mp3")).startsWith("\xff"));
    EXPECT_FALSE(QFile::exists(app.file(QStringLiteral("tmp/tmp.wav"))));

    // A cancelled save dialog starts nothing.
    m.actSpeech_CreateMp3Email->trigger();
    ASSERT_TRUE(WaitForAudioJobs(30000));
    EXPECT_EQ(shell.shown.size(), 1);
}

TEST_F(QuickChi2EngModuleTest, ExportLaysTheListOutInTwiceWordPerRowColumns)
{
    IniOptions->PrintWordPerRow = 3;
    TfraModuleChi2Eng& m = open();
    m.txtEdtTitle->setText(QStringLiteral("  第一单元  "));
    m.richEdtInput->setPlainText(QStringLiteral("苹果\n梨\n桃"));
    QString shown;
    int columns = 0;
    QTimer::singleShot(0, [&] {
        auto* preview = qobject_cast<TfrmPrintPreview*>(QApplication::activeModalWidget());
        ASSERT_NE(preview, nullptr);
        ASSERT_NE(fraModuleExportLocal, nullptr);
        RtDocument* doc = preview->ExportFrame()->findChild<TfraRTFDoc*>()->Document();
        shown = doc->toPlainText();
        for (QTextFrame* frame : doc->rootFrame()->childFrames())
            if (auto* table = qobject_cast<QTextTable*>(frame))
                columns = table->columns();
        preview->reject();
    });
    m.actInput_Export->trigger();
    EXPECT_TRUE(shown.contains(QStringLiteral("第一单元"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("桃"))) << shown.toStdString();
    EXPECT_EQ(columns, 6);
    EXPECT_EQ(fraModuleExportLocal, nullptr);
}

TEST_F(QuickChi2EngModuleTest, PauseTogglesAndStopKeepsThePauseState)
{
    TfraModuleChi2Eng& m = open();
    m.actSpeech_PauseResume->trigger();
    EXPECT_EQ(m.actSpeech_PauseResume->text(), QStringLiteral("播放"));
    EXPECT_EQ(TActionList::tag(m.actSpeech_PauseResume), 1);
    m.actSpeech_Stop->trigger();
    EXPECT_EQ(m.actSpeech_PauseResume->text(), QStringLiteral("播放"));
    m.actSpeech_PauseResume->trigger();
    EXPECT_EQ(m.actSpeech_PauseResume->text(), QStringLiteral("暂停"));
    EXPECT_EQ(TActionList::tag(m.actSpeech_PauseResume), 0);

    QStringList dictated;
    m.setLiveDictation([&](const QStringList& lines) { dictated = lines; });
    m.richEdtInput->setPlainText(QStringLiteral("a\n\nb"));
    m.actSpeech_Dictate->trigger();
    EXPECT_EQ(dictated, QStringList({"a", "", "b"}));
}

} // namespace
