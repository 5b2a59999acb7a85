#include "tests/support/FakeDialogs.h"
#include "tests/support/FakeSharedVoice.h"
#include "tests/support/FakeShell.h"
#include "tests/support/FileBytes.h"
#include "listening/uAudioJob.h"
#include "tests/support/TempAppPath.h"
#include "core/uDMMain.h"
#include "core/uIniOptions.h"
#include "listening/uEssayListModel.h"
#include "listening/uExternalText.h"
#include "listening/uFraModuleShortEssay.h"
#include "listening/uRowButtonsDelegate.h"
#include "platform/richtext/RichEditor.h"
#include "platform/error/UserError.h"

#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <gtest/gtest.h>

namespace {

const QString All = QString::fromUtf16(AllPacksFilter);

class ShortEssayModuleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        *IniOptions = TIniOptions();
        appPath.createDatabase();
        dmMain = new TdmMain;
        dmMain->DataModuleCreate();
        IniOptions->ShortEssayCurFilterPack = All;
        dialogs.messages.clear();
    }
    void TearDown() override
    {
        module.reset();
        delete dmMain;
        dmMain = nullptr;
    }

    TfraModuleShortEssay& open()
    {
        module = std::make_unique<TfraModuleShortEssay>();
        module->InitModuleLayout();
        module->OpenModule();
        return *module;
    }
    static void insert(const QString& id, const QString& title, const QString& date, const QString& pack)
    {
        dmMain->conMain.exec(QStringLiteral("insert into tb_ShortEssay (ID, Title, Content, InsDate, Pack) "
                                            "values (?, ?, ?, ?, ?)"),
            {id, title, title + QStringLiteral(" one\r\n") + title + QStringLiteral(" two"), date, pack});
    }
    static QStringList listed(const QString& field = QStringLiteral("ID"))
    {
        Dataset* q = dmMain->qryShortEssay;
        QStringList values;
        for (int row = 0; row < q->recordCount(); ++row)
            values << q->valueAt(row, field).toString();
        return values;
    }
    QString writeFile(const QString& name, const QByteArray& bytes) const
    {
        const QString path = appPath.file(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    QStringList editorLines() const { return module->richEdtInput->toPlainText().split(QLatin1Char('\n')); }
    QStringList messages() const
    {
        QStringList texts;
        for (const auto& m : dialogs.messages)
            texts << m.text;
        return texts;
    }

    TempAppPath appPath;
    FakeDialogs dialogs;
    std::unique_ptr<TfraModuleShortEssay> module;
};

TEST_F(ShortEssayModuleTest, FilterAllListsEveryEssayNewestFirstAndAPackOnlyItsOwnBoundAsAValue)
{
    insert(QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("2026-01-05"), QStringLiteral("户外活动"));
    insert(QStringLiteral("b"), QStringLiteral("B"), QStringLiteral("2026-03-01"), QStringLiteral("It's 'quoted'"));
    insert(QStringLiteral("c"), QStringLiteral("C"), QStringLiteral("2026-02-10"), QString());
    dmMain->cbbItemEssayPack->setItems({QStringLiteral("It's 'quoted'"), QStringLiteral("户外活动"), QStringLiteral("默认")});
    TfraModuleShortEssay& m = open();
    EXPECT_EQ(m.baritemEssayPack->itemText(0), All);
    EXPECT_EQ(listed(), (QStringList{"b", "c", "a"}));

    m.baritemEssayPack->setCurrentText(QStringLiteral("It's 'quoted'"));
    EXPECT_EQ(listed(), QStringList{"b"});
    EXPECT_EQ(IniOptions->ShortEssayCurFilterPack, QStringLiteral("It's 'quoted'"));
    m.baritemEssayPack->setCurrentText(QStringLiteral("户外活动"));
    EXPECT_EQ(listed(), QStringList{"a"});

    QVariantList params;
    EXPECT_EQ(ShortEssayListSql(All, &params), QStringLiteral("select * from tb_ShortEssay  order by insDate Desc"));
    EXPECT_TRUE(params.isEmpty());
    // An empty filter value is the empty pack, not every pack.
    m.GetData(ShortEssayListSql(QString(), &params), params);
    EXPECT_EQ(listed(), QStringList{"c"});
    // A quote that would end an SQL literal is only data.
    m.GetData(ShortEssayListSql(QStringLiteral("x' or '1'='1"), &params), params);
    EXPECT_TRUE(listed().isEmpty());
}

TEST_F(ShortEssayModuleTest, SaveStoresTrimmedTitlePlainTextTodayAndPackAndAnEmptyPackOnlyUnderAll)
{
    TfraModuleShortEssay& m = open();
    m.actInput_Save->trigger();
    EXPECT_EQ(messages(), QStringList{"没有内容！"});

    m.richEdtInput->setPlainText(QStringLiteral("First line.\nSecond line."));
    m.txtEdtTitle->setText(QStringLiteral("   "));
    m.actInput_Save->trigger();
    EXPECT_EQ(messages().last(), QStringLiteral("请填入短文标题！"));
    EXPECT_TRUE(listed().isEmpty());

    m.txtEdtTitle->setText(QStringLiteral("  My day  "));
    m.cbbPack->setCurrentIndex(-1);
    m.actInput_Save->trigger();
    ASSERT_EQ(listed().size(), 1);
    Dataset* q = dmMain->qryShortEssay;
    EXPECT_EQ(q->text(QStringLiteral("Title")), QStringLiteral("My day"));
    EXPECT_EQ(q->text(QStringLiteral("ID")).size(), 30);
    EXPECT_EQ(dmMain->conMain.scalar(QStringLiteral("select Content from tb_ShortEssay")).toString(),
        QStringLiteral("First line.\r\nSecond line."));
    EXPECT_EQ(dmMain->conMain.scalar(QStringLiteral("select InsDate from tb_ShortEssay")).toString(),
        QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    EXPECT_EQ(dmMain->conMain.scalar(QStringLiteral("select Pack from tb_ShortEssay")).toString(), QString());

    for (int i = 0; i < m.baritemEssayPack->count(); ++i) {
        m.baritemEssayPack->setCurrentIndex(i);
        EXPECT_EQ(listed().size(), m.baritemEssayPack->currentText() == All ? 1 : 0)
            << m.baritemEssayPack->currentText().toStdString();
    }
}

TEST_F(ShortEssayModuleTest, UpdateOverwritesTheCurrentEssayAfterAskingOrSavesANewOneIntoAnEmptyList)
{
    TfraModuleShortEssay& m = open();
    m.richEdtInput->setPlainText(QStringLiteral("text"));
    m.txtEdtTitle->setText(QString());
    m.actInput_Update->trigger(); // empty list: saving, with its title check
    EXPECT_EQ(messages(), QStringList{"请填入短文标题！"});

    insert(QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("2026-01-05"), QStringLiteral("户外活动"));
    m.GetData();
    dialogs.messageAnswers = {DialogService::mrNo, DialogService::mrYes};
    m.actInput_Update->trigger();
    EXPECT_EQ(dmMain->conMain.scalar(QStringLiteral("select Title from tb_ShortEssay")).toString(), QStringLiteral("A"));
    m.cbbPack->setCurrentText(QStringLiteral("景色描写"));
    m.actInput_Update->trigger();
    EXPECT_EQ(messages().last(), QStringLiteral("确定要覆盖当前记录内容吗？"));
    const QVariantList row = {dmMain->conMain.scalar(QStringLiteral("select Title from tb_ShortEssay")),
        dmMain->conMain.scalar(QStringLiteral("select Content from tb_ShortEssay")),
        dmMain->conMain.scalar(QStringLiteral("select Pack from tb_ShortEssay")),
        dmMain->conMain.scalar(QStringLiteral("select InsDate from tb_ShortEssay"))};
    EXPECT_EQ(row, (QVariantList{QString(), QStringLiteral("text"), QStringLiteral("景色描写"), QStringLiteral("2026-01-05")}));
}

TEST_F(ShortEssayModuleTest, OpenAppendAndDeleteWorkOnTheRowOfTheButton)
{
    insert(QStringLiteral("a"), QStringLiteral("Alpha"), QStringLiteral("2026-01-05"), QStringLiteral("景色描写"));
    insert(QStringLiteral("b"), QStringLiteral("Beta"), QStringLiteral("2026-03-01"), QStringLiteral("户外活动"));
    TfraModuleShortEssay& m = open();
    m.resize(1200, 700);
    m.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m));

    const auto press = [&](int button, int row) {
        const QModelIndex cell = m.listModel->index(row, TEssayListModel::ColButtons);
        const QRect rect = m.listButtons->buttonRect(m.tbViewList->visualRect(cell), button);
        QTest::mouseClick(m.tbViewList->viewport(), Qt::LeftButton, {}, rect.center());
    };

    // "追加" onto the empty editor: a blank line, then the content.
    press(1, 1);
    EXPECT_EQ(editorLines(), (QStringList{"", "Alpha one", "Alpha two"}));
    EXPECT_TRUE(dialogs.messages.isEmpty());

    // "打开" asks first when the editor holds lines; No keeps them.
    dialogs.messageAnswers = {DialogService::mrNo};
    press(0, 0);
    EXPECT_EQ(messages(), QStringList{"打开记录将清除掉编辑框内现有内容，是否继续？"});
    EXPECT_EQ(editorLines().size(), 3);
    press(0, 0);
    EXPECT_EQ(editorLines(), (QStringList{"Beta one", "Beta two"}));
    EXPECT_EQ(m.txtEdtTitle->text(), QStringLiteral("Beta"));
    EXPECT_EQ(m.cbbPack->currentText(), QStringLiteral("户外活动"));
    EXPECT_EQ(IniOptions->ShortEssayCurPack, QStringLiteral("户外活动"));

    // "追加" twice adds the content twice, each after a blank line.
    press(1, 0);
    EXPECT_EQ(editorLines(), (QStringList{"Beta one", "Beta two", "", "Beta one", "Beta two"}));

    dialogs.messageAnswers = {DialogService::mrYes};
    press(2, 1);
    EXPECT_EQ(listed(), QStringList{"b"});
    EXPECT_EQ(dmMain->conMain.scalar(QStringLiteral("select count(*) from tb_ShortEssay")).toInt(), 1);
}

TEST_F(ShortEssayModuleTest, AddingAPackSortsItIntoBothListsAndSelectsItAnExistingOneOnlySelects)
{
    TfraModuleShortEssay& m = open();
    const QStringList packsBefore = dmMain->cbbItemEssayPack->items();
    dialogs.inputAnswers = {QString()};
    m.btnAddEssayPack->click(); // cancelled
    EXPECT_EQ(dmMain->cbbItemEssayPack->items(), packsBefore);

    dialogs.inputAnswers = {QStringLiteral("  作文  ")};
    m.btnAddEssayPack->click();
    QStringList expected = packsBefore;
    expected << QStringLiteral("作文");
    EXPECT_EQ(dmMain->cbbItemEssayPack->items().size(), expected.size());
    EXPECT_TRUE(dmMain->cbbItemEssayPack->items().contains(QStringLiteral("作文")));
    EXPECT_EQ(m.cbbPack->currentText(), QStringLiteral("作文"));
    EXPECT_EQ(m.baritemEssayPack->currentText(), QStringLiteral("作文"));
    EXPECT_EQ(m.baritemEssayPack->count(), expected.size() + 1);
    EXPECT_EQ(IniOptions->ShortEssayCurFilterPack, QStringLiteral("作文"));
    TComboItems sorted;
    sorted.setItems(dmMain->cbbItemEssayPack->items());
    sorted.sort();
    EXPECT_EQ(dmMain->cbbItemEssayPack->items(), sorted.items());

    const QStringList packs = dmMain->cbbItemEssayPack->items();
    const int filterCount = m.baritemEssayPack->count();
    m.baritemEssayPack->setCurrentText(All);
    dialogs.inputAnswers = {QStringLiteral("默认")};
    m.btnAddEssayPack->click();
    EXPECT_EQ(dmMain->cbbItemEssayPack->items(), packs);
    EXPECT_EQ(m.baritemEssayPack->count(), filterCount);
    EXPECT_EQ(m.cbbPack->currentText(), QStringLiteral("默认"));
    EXPECT_EQ(m.baritemEssayPack->currentText(), QStringLiteral("默认"));
}

TEST_F(ShortEssayModuleTest, SetUpResetsAVoiceBeyondTheInstalledOnesAndShowsTheStoredChoices)
{
    FakeSharedVoice voices(2);
    dmMain->cbbItemVoices->setItems({QStringLiteral("甲"), QStringLiteral("乙")});
    IniOptions->ShortEssayVoice = 4;
    IniOptions->ShortEssayRate = -3;
    IniOptions->ShortEssayCurPack = QStringLiteral("景色描写");
    IniOptions->ShortEssayCurFilterPack = QStringLiteral("户外活动");
    IniOptions->EmailRec = QStringLiteral("parent@example.com");
    TfraModuleShortEssay& m = open();
    EXPECT_EQ(IniOptions->ShortEssayVoice, 0);
    EXPECT_EQ(m.cbbVoice->currentIndex(), 0);
    EXPECT_EQ(m.spinEdtRate->value(), -3);
    EXPECT_EQ(m.cbbPack->currentText(), QStringLiteral("景色描写"));
    EXPECT_EQ(m.baritemEssayPack->currentText(), QStringLiteral("户外活动"));
    EXPECT_EQ(m.baritemEmailRec->text(), QStringLiteral("parent@example.com"));
    EXPECT_EQ(m.txtEdtTitle->text(), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 短文"));

    m.cbbVoice->setCurrentIndex(1);
    m.spinEdtRate->setValue(5);
    EXPECT_EQ(IniOptions->ShortEssayVoice, 1);
    EXPECT_EQ(IniOptions->ShortEssayRate, 5);

    m.StoreLayout();
    QFile layout(appPath.file(QStringLiteral("LayoutShortEssay")));
    ASSERT_TRUE(layout.open(QIODevice::ReadOnly));
    const QByteArray stored = layout.readAll();
    // The module was never shown: no made-up pane width or columns.
    EXPECT_FALSE(stored.contains("\"pcInput.Width\"")) << stored.constData();
    EXPECT_FALSE(stored.contains("tbViewList")) << stored.constData();
}

TEST_F(ShortEssayModuleTest, ReadAloudSpeaksTheEditorLinesAsOneTextOnTheSharedVoice)
{
    FakeSharedVoice voice;
    IniOptions->ShortEssayVoice = 1;
    TfraModuleShortEssay& m = open();
    m.actSpeech_Dictate->trigger();
    EXPECT_EQ(messages(), QStringList{"请录入听写内容！"});
    m.richEdtInput->setPlainText(QStringLiteral("It is.\nGo."));
    m.actSpeech_Dictate->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return voice.fake->log().size() == 1; }, 10000));
    EXPECT_EQ(voice.heard(), QStringLiteral("1000ms|v2:It is.Go."));
}

TEST_F(ShortEssayModuleTest, AFileReplacesTheEditorTextAndAnRtfIsStoredAsItsPlainText)
{
    TfraModuleShortEssay& m = open();
    m.richEdtInput->setPlainText(QStringLiteral("old"));
    m.txtEdtTitle->setText(QStringLiteral("T"));
    dialogs.fileAnswers = {fixturePath(QStringLiteral("rtf/gbk_ansicpg936.rtf"))};
    m.actInput_Open->trigger();
    EXPECT_EQ(editorLines(), (QStringList{"你好, world", "我们爱"}));
    EXPECT_EQ(m.txtEdtTitle->text(), QStringLiteral("T"));
    // The editor shows the file's formatting: the last character is red.
    QTextCursor red(m.richEdtInput->document());
    red.movePosition(QTextCursor::End);
    EXPECT_EQ(red.charFormat().foreground().color(), QColor(255, 0, 0));
    red.movePosition(QTextCursor::StartOfBlock);
    red.movePosition(QTextCursor::Right);
    EXPECT_FALSE(red.charFormat().foreground().style() != Qt::NoBrush
                 && red.charFormat().foreground().color() == QColor(255, 0, 0));
    m.actInput_Save->trigger();
    EXPECT_EQ(dmMain->conMain.scalar(QStringLiteral("select Content from tb_ShortEssay")).toString(),
        QStringLiteral("你好, world\r\n我们爱"));

    // A text file in the Chinese code page, with Windows line ends.
    dialogs.fileAnswers = {writeFile(QStringLiteral("essay.txt"), "\xB6\xCC\xCE\xC4\r\nline 2\r\n")};
    m.actInput_Open->trigger();
    EXPECT_EQ(editorLines(), (QStringList{"短文", "line 2"}));

    // A broken file is reported and the editor keeps its text.
    dialogs.fileAnswers = {writeFile(QStringLiteral("fake.rtf"), "not rtf at all")};
    m.actInput_Open->trigger();
    EXPECT_EQ(messages().last(), QStringLiteral("文件“fake.rtf”不是有效的 RTF 文档，无法载入！"));
    EXPECT_EQ(editorLines().size(), 2);

    // Every paragraph keeps the input spacing, also what came from the file.
    for (QTextBlock b = m.richEdtInput->document()->begin(); b.isValid(); b = b.next())
        EXPECT_EQ(b.blockFormat().lineHeight(), 200);
}

TEST(ExternalText, TextFilesAreReadByTheirMarkElseUtf8ElseGb18030)
{
    const struct {
        QByteArray bytes;
        QString text;
    } cases[] = {
        {QByteArray("\xEF\xBB\xBF") + QStringLiteral("短文 essay").toUtf8(), QStringLiteral("短文 essay")},
        {QByteArray("\xFF\xFE\xed\x77\x87\x65", 6), QStringLiteral("短文")},
        {QByteArray("\xFE\xFF\x77\xed\x65\x87", 6), QStringLiteral("短文")},
        {QStringLiteral("短文 café").toUtf8(), QStringLiteral("短文 café")},
        {QByteArray("\xB6\xCC\xCE\xC4 essay"), QStringLiteral("短文 essay")}, // GBK
        {QByteArray("\x81\x30\x8B\x37"), QStringLiteral("ÿ")},                // a GB18030 four-byte form
        {QByteArray(), QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeTextFile(c.bytes), c.text) << c.bytes.toHex().constData();
}

TEST(ExternalText, LinesEndAsAStringListHoldsThem)
{
    EXPECT_EQ(TextLines(QString()), QStringList());
    EXPECT_EQ(TextLines(QStringLiteral("a\r\nb\rc\nd\n")), (QStringList{"a", "b", "c", "d"}));
    EXPECT_EQ(TextLines(QStringLiteral("\n")), QStringList{""});
    EXPECT_EQ(TextLines(QStringLiteral("a\n\n")), (QStringList{"a", ""}));

    TempAppPath app;
    const QString missing = app.file(QStringLiteral("missing.txt"));
    EXPECT_THROW(LoadExternalText(missing), UserError);
    const QString big = app.file(QStringLiteral("big.txt"));
    QFile file(big);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(MaxExternalTextSize + 1));
    file.close();
    EXPECT_THROW(LoadExternalText(big), UserError);
}

} // namespace

namespace {

TEST_F(ShortEssayModuleTest, Mp3ActionRendersTheEssayIntoTheChosenFile)
{
    FakeShell shell;
    TfraModuleShortEssay& m = open();
    m.richEdtInput->setPlainText(QStringLiteral("It is."));
    const QString chosen = appPath.file(QStringLiteral("essay"));
    dialogs.fileAnswers = {chosen};
    m.actSpeech_CreateMp3->trigger();
    ASSERT_TRUE(WaitForAudioJobs(30000));
    EXPECT_EQ(shell.shown, QStringList({chosen + QStringLiteral(".mp3")}));
    EXPECT_TRUE(fileBytes(chosen + QStringLiteral(".mp3")).startsWith("\xff"));
    EXPECT_FALSE(QFile::exists(appPath.file(QStringLiteral("tmp/tmp.wav"))));

    // A cancelled save dialog starts nothing.
    m.actSpeech_CreateMp3Email->trigger();
    ASSERT_TRUE(WaitForAudioJobs(30000));
    EXPECT_EQ(shell.shown.size(), 1);
}

} // namespace
