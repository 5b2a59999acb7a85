#include "listening/uFraModuleChi2Eng.h"

#include "core/uActionList.h"
#include "core/uDMMain.h"
#include "core/uIniOptions.h"
#include "listening/uAudioJob.h"
#include "listening/uEditorLines.h"
#include "listening/uEssayListModel.h"
#include "listening/uMemoPopup.h"
#include "listening/uRowButtonsDelegate.h"
#include "platform/db/Dataset.h"
#include "tests/listening/ToolbarCaptions.h"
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
#include <QClipboard>
#include <QTextTable>
#include <QTimer>
#include <QFile>
#include <QGroupBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTextBlock>
#include <QFrame>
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
    // Shows the module at that size; true once it is exposed and laid out
    // (its panes are fitted a turn of the event loop after the showing).
    static bool shown(TfraModuleChi2Eng& m, int width, int height)
    {
        m.resize(width, height);
        m.show();
        if (!QTest::qWaitForWindowExposed(&m))
            return false;
        QTest::qWait(50);
        return true;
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

// The module is built at start-up and stored on quitting, opened or not: a
// module never shown stores no pane widths, one shown gets its own back.
TEST_F(QuickChi2EngModuleTest, ANeverShownModuleStoresNoPaneWidthsAShownOneGetsThemBack)
{
    const auto stored = [&] {
        QFile layout(app.file(QStringLiteral("LayoutQuickChi2Eng")));
        EXPECT_TRUE(layout.open(QIODevice::ReadOnly));
        return QJsonDocument::fromJson(layout.readAll()).object();
    };
    open().StoreLayout();
    EXPECT_FALSE(stored().contains(QStringLiteral("pcInput.Width")));
    EXPECT_FALSE(stored().contains(QStringLiteral("grpDes.Width")));

    module.reset();
    TfraModuleChi2Eng& first = open();
    ASSERT_TRUE(shown(first, 1366, 700));
    first.split1->setSizes({500, 300, 566});
    const int input = first.pcInput->width();
    const int settings = first.grpDes->width();
    first.StoreLayout();
    EXPECT_EQ(stored().value(QStringLiteral("pcInput.Width")).toInt(), input);

    // Stored but not shown again: what was stored is kept.
    module.reset();
    open().StoreLayout();
    EXPECT_EQ(stored().value(QStringLiteral("grpDes.Width")).toInt(), settings);

    module.reset();
    TfraModuleChi2Eng& again = open();
    ASSERT_TRUE(shown(again, 1366, 700));
    EXPECT_EQ(again.pcInput->width(), input);
    EXPECT_EQ(again.grpDes->width(), settings);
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

// A stored list goes into the editor line for line as plain text, however
// much its first line looks like markup, and "更新" stores it back unchanged.
TEST_F(QuickChi2EngModuleTest, OpenAndAppendAddTheStoredLinesAsPlainText)
{
    const QString lists[] = {
        QStringLiteral("I like <i>tea</i>\r\nok"),
        QStringLiteral("a &lt; b\r\nline2"),
        QStringLiteral("<p>苹果</p>\r\n<br>\r\n  <b>pear</b>  "),
        QStringLiteral("<table><tr><td>x"),
    };
    for (const QString& stored : lists) {
        SCOPED_TRACE(stored.toStdString());
        dmMain->conMain.exec(QStringLiteral("delete from tb_QuickChi2Eng"));
        dmMain->conMain.exec(QStringLiteral("insert into tb_QuickChi2Eng (ID, Title, Content, InsDate) values (?, ?, ?, ?)"),
            {QStringLiteral("1"), QStringLiteral("t"), stored, today});
        TfraModuleChi2Eng& m = open();
        const QStringList lines = stored.split(QStringLiteral("\r\n"));

        m.actList_Append->trigger();
        EXPECT_EQ(m.InputLines(), lines);
        m.actInput_Update->trigger();
        EXPECT_EQ(scalar(QStringLiteral("select Content from tb_QuickChi2Eng")).toString(), stored);

        m.actList_Append->trigger();
        EXPECT_EQ(m.InputLines(), lines + lines);
        m.actInput_Update->trigger();
        EXPECT_EQ(scalar(QStringLiteral("select Content from tb_QuickChi2Eng")).toString(), stored + QStringLiteral("\r\n") + stored);

        m.actList_Open->trigger();
        EXPECT_EQ(m.InputLines(), lines + lines);
        EXPECT_EQ(m.richEdtInput->toPlainText(), QString(stored + QStringLiteral("\r\n") + stored).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        dialogs.messages.clear();
    }
}

// On a small screen the list still shows its content and its row buttons,
// with no stored layout and with one stored on a large screen; captions in
// the toolbar stay on the line of what they name.
TEST_F(QuickChi2EngModuleTest, ThePageFitsASmallScreenWithOrWithoutAStoredLayout)
{
    dmMain->conMain.exec(QStringLiteral("insert into tb_QuickChi2Eng (ID, Title, Content, InsDate) values (?, ?, ?, ?)"),
        {QStringLiteral("1"), QStringLiteral("第一课"), QStringLiteral("苹果\r\n梨"), today});
    const auto showAt = [&](int width, int height) -> TfraModuleChi2Eng& {
        module.reset();
        TfraModuleChi2Eng& m = open();
        EXPECT_TRUE(shown(m, width, height));
        return m;
    };
    const auto checkFits = [&](TfraModuleChi2Eng& m) {
        QTableView* list = m.tbViewList;
        const QRect viewport = list->viewport()->rect();
        for (int column : {TEssayListModel::ColXH, TEssayListModel::ColInsDate, TEssayListModel::ColTitle,
                 TEssayListModel::ColContent, TEssayListModel::ColButtons}) {
            SCOPED_TRACE(column);
            const QRect cell = list->visualRect(list->model()->index(0, column));
            EXPECT_TRUE(viewport.contains(cell)) << cell.x() << "+" << cell.width() << " in " << viewport.width();
        }
        EXPECT_TRUE(list->isColumnHidden(TEssayListModel::ColId));
        EXPECT_TRUE(list->isColumnHidden(TEssayListModel::ColRemark));
        const QRect buttons = list->visualRect(list->model()->index(0, TEssayListModel::ColButtons));
        const QStringList captions = TEssayListModel::ButtonCaptions();
        for (int b = 0; b < captions.size(); ++b)
            EXPECT_GE(m.listButtons->buttonRect(buttons, b).width(), list->fontMetrics().horizontalAdvance(captions[b]));
        const QRect date = list->visualRect(list->model()->index(0, TEssayListModel::ColInsDate));
        EXPECT_GE(date.width(), list->fontMetrics().horizontalAdvance(today));
        EXPECT_TRUE(m.rect().contains(QRect(list->mapTo(&m, QPoint()), list->size())));

        ExpectCaptionsBesideTheirControls(&m);
        for (QAction* action : {m.actSpeech_Dictate, m.actSpeech_CreateMp3, m.actInput_Save, m.actInput_Export, m.actEmail_Set})
            EXPECT_FALSE(action->icon().isNull()) << action->text().toStdString();
    };

    {
        SCOPED_TRACE("no stored layout");
        checkFits(showAt(1024, 700));
    }
    showAt(1600, 940).StoreLayout();
    {
        SCOPED_TRACE("stored at 1600");
        TfraModuleChi2Eng& m = showAt(1024, 700);
        checkFits(m);
        // The input pane still keeps most of its stored share.
        EXPECT_GT(m.pcInput->width(), 200);
    }
}

// The list as the grid of the module shows it: the content opens in a memo
// pop-up of its own size, a double-click opens the row, the columns share the
// width in the grid's proportions, and both editors are double spaced.
TEST_F(QuickChi2EngModuleTest, ContentPopUpDoubleClickWidthsAndSpacing)
{
    dmMain->conMain.exec(QStringLiteral("insert into tb_QuickChi2Eng (ID, Title, Content, InsDate) values (?, ?, ?, ?)"),
        {QStringLiteral("1"), QStringLiteral("第一课"), QStringLiteral("苹果\r\n<b>梨</b>"), today});
    writeBytes(app.file(QStringLiteral("custom/QuickDescription.txt")), "说明\n第二行");
    TfraModuleChi2Eng& m = open();
    ASSERT_TRUE(shown(m, 1600, 900));
    QTableView* list = m.tbViewList;

    // Wide enough for the grid's own widths: title and date keep their ratio.
    const double ratio = double(list->columnWidth(TEssayListModel::ColTitle)) / list->columnWidth(TEssayListModel::ColInsDate);
    EXPECT_NEAR(ratio, 149.0 / 67.0, 0.1);

    // A double-click anywhere but on the buttons opens the row ("打开").
    const QRect title = list->visualRect(list->model()->index(0, TEssayListModel::ColTitle));
    int doubleClicks = 0;
    QObject::connect(list, &QAbstractItemView::doubleClicked, [&] { ++doubleClicks; });
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, title.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, title.center());
    EXPECT_EQ(doubleClicks, 1);
    EXPECT_EQ(m.InputLines(), QStringList({QStringLiteral("苹果"), QStringLiteral("<b>梨</b>")}));
    EXPECT_EQ(m.txtEdtTitle->text(), QStringLiteral("第一课"));

    const QModelIndex content = list->model()->index(0, TEssayListModel::ColContent);
    const QRect cell = list->visualRect(content);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, m.contentPopup->buttonRect(cell).center());
    QFrame* popup = m.contentPopup->popup();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->size(), QSize(256, 380));
    auto* memo = popup->findChild<QPlainTextEdit*>();
    ASSERT_NE(memo, nullptr);
    EXPECT_TRUE(memo->isReadOnly());
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("苹果\n<b>梨</b>"));
    popup->close();
    QTest::qWait(10);
    // From the keyboard too: F4 on the row.
    list->setFocus();
    QTest::keyClick(list, Qt::Key_F4);
    ASSERT_NE(m.contentPopup->popup(), nullptr);
    m.contentPopup->popup()->close();

    // Typed or loaded, every line of both editors is double spaced.
    QTest::keyClicks(m.richEdtInput, QStringLiteral("x"));
    QTest::keyClick(m.richEdtInput, Qt::Key_Return);
    QTest::keyClicks(m.richEdtInput, QStringLiteral("y"));
    for (QTextEdit* editor : {m.richEdtInput, m.richEdtDescriptionQuick}) {
        SCOPED_TRACE(editor->objectName().toStdString());
        ASSERT_GE(editor->document()->blockCount(), 2);
        for (QTextBlock b = editor->document()->begin(); b.isValid(); b = b.next()) {
            EXPECT_EQ(b.blockFormat().lineHeightType(), int(QTextBlockFormat::ProportionalHeight));
            EXPECT_EQ(b.blockFormat().lineHeight(), 200);
        }
    }
}

// Typed, pasted or loaded, every line of the input is double spaced, and the
// spacing is no editing step of its own: each Ctrl+Z takes back what it takes
// back in a plain editor given the same keys, down to the same empty start,
// and the caret stands where it stands there.
TEST_F(QuickChi2EngModuleTest, InputStaysDoubleSpacedWithoutUndoStepsOfItsOwn)
{
    TfraModuleChi2Eng& m = open();
    m.resize(1200, 700);
    m.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m));
    QTextEdit plain;
    plain.setAcceptRichText(false);
    QTextEdit* input = m.richEdtInput;
    const auto unspaced = [](QTextEdit* editor) {
        int n = 0;
        for (QTextBlock b = editor->document()->begin(); b.isValid(); b = b.next())
            n += b.blockFormat().lineHeightType() != QTextBlockFormat::ProportionalHeight || b.blockFormat().lineHeight() != 200;
        return n;
    };
    const auto same = [&](const char* step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(unspaced(input), 0);
        EXPECT_EQ(input->toPlainText(), plain.toPlainText());
        EXPECT_EQ(input->document()->isUndoAvailable(), plain.document()->isUndoAvailable());
        EXPECT_EQ(input->textCursor().position(), plain.textCursor().position());
    };
    const auto both = [&](const std::function<void(QTextEdit*)>& act) {
        act(input);
        act(&plain);
    };
    same("cleared");

    both([](QTextEdit* e) {
        QTest::keyClicks(e, QStringLiteral("apple pie"));
        QTest::keyClick(e, Qt::Key_Return);
        QTest::keyClicks(e, QStringLiteral("pear "));
    });
    same("typed");
    QApplication::clipboard()->setText(QStringLiteral("one\ntwo\nthree"));
    both([](QTextEdit* e) { QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier); });
    same("pasted");
    // Typing inside a line keeps the caret after what was typed.
    both([](QTextEdit* e) {
        QTextCursor c = e->textCursor();
        c.setPosition(3);
        e->setTextCursor(c);
        QTest::keyClicks(e, QStringLiteral("XY"));
        QTest::keyClick(e, Qt::Key_Return);
    });
    same("typed inside");
    ASSERT_GE(input->document()->blockCount(), 5);

    for (int step = 0; plain.document()->isUndoAvailable(); ++step) {
        SCOPED_TRACE(testing::Message() << "undo " << step);
        both([](QTextEdit* e) { QTest::keyClick(e, Qt::Key_Z, Qt::ControlModifier); });
        same("undone");
    }
    EXPECT_TRUE(input->toPlainText().isEmpty());

    // Loaded lines.
    both([](QTextEdit* e) { AddEditorLines(e, {QStringLiteral("a"), QStringLiteral("b")}); });
    same("loaded");
    EXPECT_EQ(input->document()->blockCount(), 2);
    // Cleared ("清除录入内容"), the empty editor is spaced as it was at first.
    both([](QTextEdit* e) { e->clear(); });
    same("cleared again");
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
        const QModelIndex cell = m.tbViewList->model()->index(0, TEssayListModel::ColButtons);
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
    TfraModuleChi2Eng& m = open();
    m.txtEdtTitle->setText(QStringLiteral("  第一单元  "));
    m.richEdtInput->setPlainText(QStringLiteral("苹果\n梨\n桃"));
    // A hand-edited configuration is clamped to what the print options allow.
    const struct {
        int stored;
        int columns;
    } cases[] = {{3, 6}, {1, 2}, {10, 20}, {0, 2}, {-4, 2}, {5000, 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        IniOptions->PrintWordPerRow = c.stored;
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
        EXPECT_EQ(columns, c.columns);
        EXPECT_EQ(fraModuleExportLocal, nullptr);
        // The setting itself is left as the file has it.
        EXPECT_EQ(IniOptions->PrintWordPerRow, c.stored);
    }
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

// A saved list goes in as the first record, newest on top, and is the current
// one: the grid shows it chosen and "更新" writes it.
TEST_F(QuickChi2EngModuleTest, ASavedListIsInsertedOnTopAndIsTheOneUpdateWrites)
{
    for (const char* id : {"1", "2"})
        dmMain->conMain.exec(QStringLiteral("insert into tb_QuickChi2Eng (ID, Title, Content, InsDate) values (?, ?, ?, ?)"),
            {QString::fromLatin1(id), QStringLiteral("旧的"), QStringLiteral("苹果"), QStringLiteral("2026-01-0") + QLatin1String(id)});
    TfraModuleChi2Eng& m = open();
    ASSERT_TRUE(shown(m, 1600, 900));
    QTableView* list = m.tbViewList;
    // The pupil has the older list chosen.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
        list->visualRect(list->model()->index(1, TEssayListModel::ColTitle)).center());
    ASSERT_EQ(dmMain->qryQuickChi2Eng->text(QStringLiteral("ID")), QStringLiteral("1"));

    m.txtEdtTitle->setText(QStringLiteral("新的"));
    m.richEdtInput->setPlainText(QStringLiteral("香蕉"));
    m.actInput_Save->trigger();
    Dataset* q = dmMain->qryQuickChi2Eng;
    ASSERT_EQ(q->recordCount(), 3);
    EXPECT_EQ(q->valueAt(0, QStringLiteral("Title")).toString(), QStringLiteral("新的"));
    EXPECT_EQ(q->recNo(), 0);
    EXPECT_EQ(list->currentIndex().row(), 0);
    EXPECT_EQ(list->model()->index(0, TEssayListModel::ColTitle).data().toString(), QStringLiteral("新的"));

    m.richEdtInput->setPlainText(QStringLiteral("香蕉\n梨"));
    dialogs.messageAnswers = {DialogService::mrYes};
    m.actInput_Update->trigger();
    EXPECT_EQ(scalar(QStringLiteral("select Content from tb_QuickChi2Eng where Title = '新的'")).toString(),
        QStringLiteral("香蕉\r\n梨"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from tb_QuickChi2Eng where Content = '苹果'")).toInt(), 2);
}
