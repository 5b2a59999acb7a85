/*
 * Checks the short-essay module against a temporary database, with dialogs, shell and voice
 * replaced by fakes. Before each test the fixture resets the global options, creates the database
 * and the data module, and sets the filter to all packs. The tests drive the module through its
 * actions, combo boxes and grid clicks. Dialog answers are queued ahead of time in FakeDialogs and
 * consumed in order. Results are read back from dmMain's essay query or straight from
 * tb_ShortEssay. Free-standing tests cover the helpers that decode and split text files loaded
 * into the editor.
 */
#include "core/uSkin.h"
#include "tests/listening/ToolbarCaptions.h"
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
#include "listening/uMemoPopup.h"
#include "listening/uRowButtonsDelegate.h"
#include "platform/richtext/RichEditor.h"
#include "platform/error/UserError.h"

#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <gtest/gtest.h>

namespace {

// The filter entry that stands for every pack; the tests compare the filter combo's text against
// it rather than against a literal.
const QString All = QString::fromUtf16(AllPacksFilter);

class ShortEssayModuleTest : public ::testing::Test {
protected:
    // IniOptions is reset before the database and data module exist, so nothing set by an earlier
    // test reaches this one. Clearing the messages means every test's messages() starts empty.
    void SetUp() override
    {
        *IniOptions = TIniOptions();
        appPath.createDatabase();
        dmMain = new TdmMain;
        dmMain->DataModuleCreate();
        IniOptions->ShortEssayCurFilterPack = All;
        dialogs.messages.clear();
    }
    // The module works on dmMain's query and lists, so it is destroyed before dmMain is deleted.
    // The pointer is nulled so nothing reaches the freed data module afterwards.
    void TearDown() override
    {
        module.reset();
        delete dmMain;
        dmMain = nullptr;
    }

    // Replaces any module a test already opened. The layout is built before OpenModule loads the
    // data. Without openShown the module is never shown, which the StoreLayout check relies on.
    TfraModuleShortEssay& open()
    {
        module = std::make_unique<TfraModuleShortEssay>();
        module->InitModuleLayout();
        module->OpenModule();
        return *module;
    }
    // The module opened and shown at that size; false when it never showed.
    bool openShown(const QSize& size = QSize(1200, 700))
    {
        TfraModuleShortEssay& m = open();
        m.resize(size);
        m.show();
        // Tests ASSERT on this result, so clicks computed from visual rectangles only run on a
        // grid that is actually laid out.
        return QTest::qWaitForWindowExposed(&m);
    }
    // Values are bound, so quotes and non-ASCII text in a pack are stored as they are. Content is
    // two CRLF-joined lines built from the title: title "A" gives "A one\r\nA two", which the
    // editor later shows as two lines.
    static void insert(const QString& id, const QString& title, const QString& date, const QString& pack)
    {
        dmMain->conMain.exec(QStringLiteral("insert into tb_ShortEssay (ID, Title, Content, InsDate, Pack) "
                                            "values (?, ?, ?, ?, ?)"),
            {id, title, title + QStringLiteral(" one\r\n") + title + QStringLiteral(" two"), date, pack});
    }
    // Reads the module's own query in row order, so the result reflects the current filter and
    // sort order, not the whole table.
    static QStringList listed(const QString& field = QStringLiteral("ID"))
    {
        Dataset* q = dmMain->qryShortEssay;
        QStringList values;
        for (int row = 0; row < q->recordCount(); ++row)
            values << q->valueAt(row, field).toString();
        return values;
    }
    // A failed open is recorded with EXPECT, not ASSERT, so the path is still returned and the
    // test goes on to report the later failures.
    QString writeFile(const QString& name, const QByteArray& bytes) const
    {
        const QString path = appPath.file(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // An empty editor splits to one empty string, which is why appending onto an empty editor
    // shows a leading "" line.
    QStringList editorLines() const { return module->richEdtInput->toPlainText().split(QLatin1Char('\n')); }
    // Texts of every message shown through FakeDialogs since SetUp, in the order they were shown.
    QStringList messages() const
    {
        QStringList texts;
        for (const auto& m : dialogs.messages)
            texts << m.text;
        return texts;
    }

    // Temporary application folder holding the database, the written files and the stored layout.
    TempAppPath appPath;
    FakeDialogs dialogs;
    std::unique_ptr<TfraModuleShortEssay> module;
};

TEST_F(ShortEssayModuleTest, FilterAllListsEveryEssayNewestFirstAndAPackOnlyItsOwnBoundAsAValue)
{
    // Dates run a, then c, then b, so newest-first order is b, c, a. The packs are non-ASCII text,
    // text with quotes, and empty.
    insert(QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("2026-01-05"), QStringLiteral("户外活动"));
    insert(QStringLiteral("b"), QStringLiteral("B"), QStringLiteral("2026-03-01"), QStringLiteral("It's 'quoted'"));
    insert(QStringLiteral("c"), QStringLiteral("C"), QStringLiteral("2026-02-10"), QString());
    // The pack list holds neither the empty pack nor any literal form of All; the filter combo is
    // built from this list.
    dmMain->cbbItemEssayPack->setItems({QStringLiteral("It's 'quoted'"), QStringLiteral("户外活动"), QStringLiteral("默认")});
    TfraModuleShortEssay& m = open();
    // The all-packs entry comes first, ahead of the packs.
    EXPECT_EQ(m.baritemEssayPack->itemText(0), All);
    EXPECT_EQ(listed(), (QStringList{"b", "c", "a"}));

    // Picking a filter re-queries at once and stores the choice in IniOptions.
    m.baritemEssayPack->setCurrentText(QStringLiteral("It's 'quoted'"));
    EXPECT_EQ(listed(), QStringList{"b"});
    EXPECT_EQ(IniOptions->ShortEssayCurFilterPack, QStringLiteral("It's 'quoted'"));
    m.baritemEssayPack->setCurrentText(QStringLiteral("户外活动"));
    EXPECT_EQ(listed(), QStringList{"a"});

    QVariantList params;
    // All yields a query with no condition and no bound values, sorted by insert date descending.
    EXPECT_EQ(ShortEssayListSql(All, &params), QStringLiteral("select * from tb_ShortEssay  order by insDate Desc"));
    EXPECT_TRUE(params.isEmpty());
    // An empty filter value is the empty pack, not every pack.
    m.GetData(ShortEssayListSql(QString(), &params), params);
    // Only essay c has an empty pack.
    EXPECT_EQ(listed(), QStringList{"c"});
    // A quote that would end an SQL literal is only data.
    m.GetData(ShortEssayListSql(QStringLiteral("x' or '1'='1"), &params), params);
    EXPECT_TRUE(listed().isEmpty());
}

TEST_F(ShortEssayModuleTest, SaveStoresTrimmedTitlePlainTextTodayAndPackAndAnEmptyPackOnlyUnderAll)
{
    TfraModuleShortEssay& m = open();
    // With an empty editor the content check fires before the title check.
    m.actInput_Save->trigger();
    EXPECT_EQ(messages(), QStringList{"没有内容！"});

    m.richEdtInput->setPlainText(QStringLiteral("First line.\nSecond line."));
    // A title of spaces counts as empty after trimming, so nothing is stored.
    m.txtEdtTitle->setText(QStringLiteral("   "));
    m.actInput_Save->trigger();
    EXPECT_EQ(messages().last(), QStringLiteral("请填入短文标题！"));
    EXPECT_TRUE(listed().isEmpty());

    m.txtEdtTitle->setText(QStringLiteral("  My day  "));
    // Index -1 leaves the pack combo with no text, so the essay is stored with an empty pack.
    m.cbbPack->setCurrentIndex(-1);
    m.actInput_Save->trigger();
    ASSERT_EQ(listed().size(), 1);
    Dataset* q = dmMain->qryShortEssay;
    EXPECT_EQ(q->text(QStringLiteral("Title")), QStringLiteral("My day"));
    // The generated ID is 30 characters long.
    EXPECT_EQ(q->text(QStringLiteral("ID")).size(), 30);
    // The editor separates lines with '\n'; the stored content separates them with CRLF.
    EXPECT_EQ(dmMain->conMain.scalar(QStringLiteral("select Content from tb_ShortEssay")).toString(),
        QStringLiteral("First line.\r\nSecond line."));
    EXPECT_EQ(dmMain->conMain.scalar(QStringLiteral("select InsDate from tb_ShortEssay")).toString(),
        QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    EXPECT_EQ(dmMain->conMain.scalar(QStringLiteral("select Pack from tb_ShortEssay")).toString(), QString());

    // Walks every filter entry: an essay with an empty pack is listed under All and under no named
    // pack.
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
    // Re-queries so the inserted row is in the list and current, which turns Update from saving
    // into overwriting.
    m.GetData();
    // The first Update is answered No and leaves the row alone; the second is answered Yes.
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
    // The overwrite stores the editor's title, content and pack as they stand, including the empty
    // title, while InsDate keeps the row's original value.
    EXPECT_EQ(row, (QVariantList{QString(), QStringLiteral("text"), QStringLiteral("景色描写"), QStringLiteral("2026-01-05")}));
}

TEST_F(ShortEssayModuleTest, OpenAppendAndDeleteWorkOnTheRowOfTheButton)
{
    insert(QStringLiteral("a"), QStringLiteral("Alpha"), QStringLiteral("2026-01-05"), QStringLiteral("景色描写"));
    insert(QStringLiteral("b"), QStringLiteral("Beta"), QStringLiteral("2026-03-01"), QStringLiteral("户外活动"));
    // The row buttons are hit by position, so the grid has to be shown and laid out.
    ASSERT_TRUE(openShown());
    TfraModuleShortEssay& m = *module;

    // Clicks the centre of one button in the buttons column. From the uses below, 0 opens, 1
    // appends and 2 deletes. Rows follow the newest-first order: row 0 is Beta, row 1 is Alpha.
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
    // Answering No leaves the blank line and both appended lines in place.
    EXPECT_EQ(editorLines().size(), 3);
    // With no queued answer left, this press replaces the editor with the row's content.
    press(0, 0);
    EXPECT_EQ(editorLines(), (QStringList{"Beta one", "Beta two"}));
    EXPECT_EQ(m.txtEdtTitle->text(), QStringLiteral("Beta"));
    EXPECT_EQ(m.cbbPack->currentText(), QStringLiteral("户外活动"));
    // Opening an essay also stores its pack as the current pack option.
    EXPECT_EQ(IniOptions->ShortEssayCurPack, QStringLiteral("户外活动"));

    // "追加" twice adds the content twice, each after a blank line.
    press(1, 0);
    EXPECT_EQ(editorLines(), (QStringList{"Beta one", "Beta two", "", "Beta one", "Beta two"}));

    dialogs.messageAnswers = {DialogService::mrYes};
    // Deletes row 1, Alpha, after a Yes; both the list and the table are left with b alone.
    press(2, 1);
    EXPECT_EQ(listed(), QStringList{"b"});
    EXPECT_EQ(dmMain->conMain.scalar(QStringLiteral("select count(*) from tb_ShortEssay")).toInt(), 1);
}

TEST_F(ShortEssayModuleTest, AddingAPackSortsItIntoBothListsAndSelectsItAnExistingOneOnlySelects)
{
    TfraModuleShortEssay& m = open();
    const QStringList packsBefore = dmMain->cbbItemEssayPack->items();
    // An empty answer counts as a cancel and leaves the shared pack list unchanged.
    dialogs.inputAnswers = {QString()};
    m.btnAddEssayPack->click(); // cancelled
    EXPECT_EQ(dmMain->cbbItemEssayPack->items(), packsBefore);

    // The answer is trimmed before it is added. Both combos then select the new pack, and the
    // filter holds one more entry than the pack list, for All.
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
    // A sorted copy of the list must equal the list itself, so the new pack was inserted in sort
    // order, not appended.
    TComboItems sorted;
    sorted.setItems(dmMain->cbbItemEssayPack->items());
    sorted.sort();
    EXPECT_EQ(dmMain->cbbItemEssayPack->items(), sorted.items());

    const QStringList packs = dmMain->cbbItemEssayPack->items();
    const int filterCount = m.baritemEssayPack->count();
    m.baritemEssayPack->setCurrentText(All);
    // A pack already in the list adds nothing. It is only selected in both combos, moving the
    // filter off All.
    dialogs.inputAnswers = {QStringLiteral("默认")};
    m.btnAddEssayPack->click();
    EXPECT_EQ(dmMain->cbbItemEssayPack->items(), packs);
    EXPECT_EQ(m.baritemEssayPack->count(), filterCount);
    EXPECT_EQ(m.cbbPack->currentText(), QStringLiteral("默认"));
    EXPECT_EQ(m.baritemEssayPack->currentText(), QStringLiteral("默认"));
}

TEST_F(ShortEssayModuleTest, SetUpResetsAVoiceBeyondTheInstalledOnesAndShowsTheStoredChoices)
{
    // Two voices are installed, so the stored index 4 is out of range.
    FakeSharedVoice voices(2);
    dmMain->cbbItemVoices->setItems({QStringLiteral("甲"), QStringLiteral("乙")});
    IniOptions->ShortEssayVoice = 4;
    IniOptions->ShortEssayRate = -3;
    IniOptions->ShortEssayCurPack = QStringLiteral("景色描写");
    IniOptions->ShortEssayCurFilterPack = QStringLiteral("户外活动");
    IniOptions->EmailRec = QStringLiteral("parent@example.com");
    TfraModuleShortEssay& m = open();
    // The out-of-range voice falls back to index 0, and that fallback is written back to the
    // options.
    EXPECT_EQ(IniOptions->ShortEssayVoice, 0);
    EXPECT_EQ(m.cbbVoice->currentIndex(), 0);
    // The rate is shown as stored, negative value included.
    EXPECT_EQ(m.spinEdtRate->value(), -3);
    EXPECT_EQ(m.cbbPack->currentText(), QStringLiteral("景色描写"));
    EXPECT_EQ(m.baritemEssayPack->currentText(), QStringLiteral("户外活动"));
    EXPECT_EQ(m.baritemEmailRec->text(), QStringLiteral("parent@example.com"));
    // The default title is today's date in yyyy-MM-dd followed by " 短文".
    EXPECT_EQ(m.txtEdtTitle->text(), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 短文"));

    // Changing the voice or the rate writes the options at once, with no save step.
    m.cbbVoice->setCurrentIndex(1);
    m.spinEdtRate->setValue(5);
    EXPECT_EQ(IniOptions->ShortEssayVoice, 1);
    EXPECT_EQ(IniOptions->ShortEssayRate, 5);

    // Writes the layout file under the application folder.
    m.StoreLayout();
    QFile layout(appPath.file(QStringLiteral("LayoutShortEssay")));
    ASSERT_TRUE(layout.open(QIODevice::ReadOnly));
    const QByteArray stored = layout.readAll();
    // Never shown: nothing laid out to store.
    EXPECT_FALSE(stored.contains("\"pcInput.Width\"")) << stored.constData();
    EXPECT_FALSE(stored.contains("tbViewList")) << stored.constData();
}

TEST_F(ShortEssayModuleTest, ReadAloudSpeaksTheEditorLinesAsOneTextOnTheSharedVoice)
{
    FakeSharedVoice voice;
    IniOptions->ShortEssayVoice = 1;
    TfraModuleShortEssay& m = open();
    // An empty editor only shows a message; nothing is spoken.
    m.actSpeech_Dictate->trigger();
    EXPECT_EQ(messages(), QStringList{"请录入听写内容！"});
    m.richEdtInput->setPlainText(QStringLiteral("It is.\nGo."));
    m.actSpeech_Dictate->trigger();
    // Speech runs asynchronously, so the test waits up to ten seconds for the voice's log to hold
    // one entry.
    EXPECT_TRUE(QTest::qWaitFor([&] { return voice.fake->log().size() == 1; }, 10000));
    // The editor's two lines reach the voice as one text with nothing between them.
    EXPECT_EQ(voice.heard(), QStringLiteral("1000ms|v2:It is.Go."));
}

TEST_F(ShortEssayModuleTest, AFileReplacesTheEditorTextAndAnRtfIsStoredAsItsPlainText)
{
    TfraModuleShortEssay& m = open();
    m.richEdtInput->setPlainText(QStringLiteral("old"));
    m.txtEdtTitle->setText(QStringLiteral("T"));
    // The fixture is an RTF file in a Chinese code page.
    dialogs.fileAnswers = {fixturePath(QStringLiteral("rtf/gbk_ansicpg936.rtf"))};
    m.actInput_Open->trigger();
    EXPECT_EQ(editorLines(), (QStringList{"你好, world", "我们爱"}));
    // Loading a file replaces the editor text but leaves the title alone.
    EXPECT_EQ(m.txtEdtTitle->text(), QStringLiteral("T"));
    // The editor shows the file's formatting: the last character is red.
    QTextCursor red(m.richEdtInput->document());
    red.movePosition(QTextCursor::End);
    EXPECT_EQ(red.charFormat().foreground().color(), QColor(255, 0, 0));
    // The start of the last line is checked as well, so the red is confined to the last character
    // and does not cover the whole line.
    red.movePosition(QTextCursor::StartOfBlock);
    red.movePosition(QTextCursor::Right);
    EXPECT_FALSE(red.charFormat().foreground().style() != Qt::NoBrush
                 && red.charFormat().foreground().color() == QColor(255, 0, 0));
    // Saving stores only the plain text, with lines joined by CRLF.
    m.actInput_Save->trigger();
    EXPECT_EQ(dmMain->conMain.scalar(QStringLiteral("select Content from tb_ShortEssay")).toString(),
        QStringLiteral("你好, world\r\n我们爱"));

    // A text file in the Chinese code page, with Windows line ends.
    dialogs.fileAnswers = {writeFile(QStringLiteral("essay.txt"), "\xB6\xCC\xCE\xC4\r\nline 2\r\n")};
    m.actInput_Open->trigger();
    EXPECT_EQ(editorLines(), (QStringList{"短文", "line 2"}));

    // A broken file is reported and the editor keeps its text.
    dialogs.fileAnswers = {writeFile(QStringLiteral("fake.rtf"), "not rtf at all")};
    // A ".rtf" name whose content is not RTF is refused with a message that names the file.
    m.actInput_Open->trigger();
    EXPECT_EQ(messages().last(), QStringLiteral("文件“fake.rtf”不是有效的 RTF 文档，无法载入！"));
    EXPECT_EQ(editorLines().size(), 2);

    // Every paragraph keeps the input spacing, also what came from the file.
    for (QTextBlock b = m.richEdtInput->document()->begin(); b.isValid(); b = b.next())
        EXPECT_EQ(b.blockFormat().lineHeight(), 200);
}

// The limit falls on the text an essay holds, not on the file: an RTF file
// with a photograph and a few words loads; a text too long to edit is refused
// with a message, as is a file beyond what the RTF reader takes, and the
// editor keeps its text.
TEST_F(ShortEssayModuleTest, TheTextNotTheFileIsLimited)
{
    TfraModuleShortEssay& m = open();
    // A photograph of 1.4 MB in the file, 40 characters of text.
    const QByteArray photo = QByteArray(700 * 1024, '\xA5').toHex();
    const QByteArray words = "Forty characters of text in this essay..";
    ASSERT_EQ(words.size(), 40);
    const QString withPhoto = writeFile(QStringLiteral("photo.rtf"),
        "{\\rtf1\\ansi {\\pict\\jpegblip\\picw800\\pich600\n" + photo + "}\\par " + words + "\\par}");
    ASSERT_GT(QFileInfo(withPhoto).size(), 1400 * 1024);
    dialogs.fileAnswers = {withPhoto};
    m.actInput_Open->trigger();
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
    // The picture's paragraph becomes an empty first line.
    EXPECT_EQ(editorLines(), (QStringList {QString(), QString::fromLatin1(words)}));

    m.richEdtInput->setPlainText(QStringLiteral("mine"));
    const QByteArray head = "{\\rtf1 ", tail = "}";
    // "word " repeated (MaxExternalTextLength / 5 + 1) times is at least MaxExternalTextLength
    // characters; truncating it leaves exactly the limit. The space after "{\rtf1" ends the
    // control word and is not text, so the extra "a" puts the text one character over.
    QByteArray body = QByteArray("word ").repeated(MaxExternalTextLength / 5 + 1);
    body.truncate(MaxExternalTextLength);
    dialogs.fileAnswers = {writeFile(QStringLiteral("long.rtf"), head + body + "a" + tail)};
    m.actInput_Open->trigger();
    EXPECT_EQ(messages().last(), QStringLiteral("文件“long.rtf”的文字太长（超过 1048576 个字符），无法载入！"));
    EXPECT_EQ(editorLines(), QStringList {"mine"});

    // Resizing pads the file with zero bytes past MaxExternalFileSize. The message reports the
    // size limit rather than a parse failure.
    const QString huge = appPath.file(QStringLiteral("huge.rtf"));
    QFile file(huge);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{\\rtf1 x}");
    ASSERT_TRUE(file.resize(MaxExternalFileSize + 1));
    file.close();
    dialogs.fileAnswers = {huge};
    m.actInput_Open->trigger();
    EXPECT_EQ(messages().last(), QStringLiteral("文件“huge.rtf”太大（超过 32 MB），无法载入！"));
    // After both refusals the editor still holds its previous text.
    EXPECT_EQ(editorLines(), QStringList {"mine"});

    // The longest text accepted loads.
    dialogs.fileAnswers = {writeFile(QStringLiteral("longest.rtf"), head + body + tail)};
    m.actInput_Open->trigger();
    EXPECT_EQ(m.richEdtInput->toPlainText().size(), MaxExternalTextLength);
}

// The editor shows an RTF file as it looks: its fonts (the Chinese one
// behind the Western one), alignment, indents and tab stops, with the input
// spacing; the essay stores only the text.
TEST_F(ShortEssayModuleTest, AnRtfFileShowsItsFontsAlignmentIndentsAndTabStops)
{
    TfraModuleShortEssay& m = open();
    dialogs.fileAnswers = {fixturePath(QStringLiteral("rtf/libreoffice_paragraphs.rtf"))};
    m.actInput_Open->trigger();
    ASSERT_EQ(editorLines(),
        (QStringList {"Centered title", "Hanging indent", "Right aligned", "a\tb\tc", "Mixed 中文 end"}));
    QTextDocument* doc = m.richEdtInput->document();
    // Reads the paragraph format of block n in document order.
    const auto block = [&](int n) { return doc->findBlockByNumber(n).blockFormat(); };
    EXPECT_EQ(block(0).alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(block(1).alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    // Twips as layout pixels of 1/96 inch: an inch is 96, half an inch 48.
    EXPECT_DOUBLE_EQ(block(1).leftMargin(), 96);
    // Left margin 96 and first-line indent -48: the first line begins half an inch left of the
    // rest.
    EXPECT_DOUBLE_EQ(block(1).textIndent(), -48);
    EXPECT_EQ(block(2).alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_DOUBLE_EQ(block(2).rightMargin(), 48);
    const QList<QTextOption::Tab> tabs = block(3).tabPositions();
    ASSERT_EQ(tabs.size(), 3);
    // Tab stops at 192, 384 and 480 layout pixels are 2, 4 and 5 inches.
    EXPECT_EQ(tabs[0], QTextOption::Tab(192, QTextOption::LeftTab));
    EXPECT_EQ(tabs[1], QTextOption::Tab(384, QTextOption::RightTab));
    EXPECT_EQ(tabs[2], QTextOption::Tab(480, QTextOption::CenterTab));
    EXPECT_EQ(block(4).alignment() & Qt::AlignHorizontal_Mask, Qt::AlignJustify);
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        EXPECT_EQ(b.blockFormat().lineHeight(), 200);

    // Puts the cursor one character into the text, because charFormat reports the character just
    // before the cursor, here the first character of the text.
    const auto charAt = [&](const QString& text) {
        QTextCursor cursor(doc);
        cursor.setPosition(doc->toPlainText().indexOf(text) + 1);
        return cursor.charFormat();
    };
    EXPECT_EQ(charAt(QStringLiteral("Centered")).fontFamilies().toStringList().value(0), QStringLiteral("Courier New"));
    EXPECT_EQ(charAt(QStringLiteral("Centered")).fontPointSize(), 14);
    EXPECT_EQ(charAt(QStringLiteral("Hanging")).fontFamilies().toStringList().value(0), QStringLiteral("Times New Roman"));
    // Mixed text carries both families, the Western one first and the Chinese one as fallback.
    EXPECT_EQ(charAt(QStringLiteral("中文")).fontFamilies().toStringList(),
        (QStringList {QStringLiteral("Times New Roman"), QStringLiteral("宋体")}));

    m.txtEdtTitle->setText(QStringLiteral("T"));
    m.actInput_Save->trigger();
    // Only the text is stored: formatting is dropped, tabs are kept and lines are joined with
    // CRLF.
    EXPECT_EQ(dmMain->conMain.scalar(QStringLiteral("select Content from tb_ShortEssay")).toString(),
        QStringLiteral("Centered title\r\nHanging indent\r\nRight aligned\r\na\tb\tc\r\nMixed 中文 end"));
}

// Whether a file is RTF is told by what it holds: RTF named ".txt" (or with
// a UTF-8 mark in front) is read as RTF, plain text named ".txt" as text.
TEST_F(ShortEssayModuleTest, RtfIsToldByTheContent)
{
    TfraModuleShortEssay& m = open();
    // Each case names a file, gives its bytes, and states the plain text and whether the first
    // character is bold.
    const struct {
        QString name;
        QByteArray bytes;
        QString text;
        bool bold;
    } cases[] = {
        {QStringLiteral("rtf.txt"), "{\\rtf1\\ansi {\\b bold} words}", QStringLiteral("bold words"), true},
        {QStringLiteral("marked.rtf"), "\xEF\xBB\xBF {\\rtf1 {\\b bold} words}", QStringLiteral("bold words"), true},
        {QStringLiteral("plain.txt"), "RTF starts with {\\rtf1", QStringLiteral("RTF starts with {\\rtf1"), false},
        {QStringLiteral("noext"), "\r\n{\\rtf1 {\\b bold}}", QStringLiteral("bold"), true},
    };
    // The cases cover RTF named ".txt", RTF behind a UTF-8 mark and a space, text that contains
    // "{\rtf1" after its start, and RTF after a leading CRLF with no extension.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        dialogs.fileAnswers = {writeFile(c.name, c.bytes)};
        m.actInput_Open->trigger();
        EXPECT_EQ(m.richEdtInput->toPlainText(), c.text);
        QTextCursor cursor(m.richEdtInput->document());
        // Position 1 reads the format of the first character.
        cursor.setPosition(1);
        EXPECT_EQ(cursor.charFormat().fontWeight() == QFont::Bold, c.bold);
    }
    // No case, RTF or text, produces a message.
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
}

// A file's colours stay where they can be read on the editor's ground; black
// text of a file is not painted black on the dark skin.
TEST_F(ShortEssayModuleTest, AFilesColoursThatTheGroundWouldHideAreLeftOut)
{
    TfraModuleShortEssay& m = open();
    const QString file = writeFile(QStringLiteral("colours.rtf"),
        "{\\rtf1\\ansi{\\colortbl;\\red0\\green0\\blue0;\\red255\\green0\\blue0;}\\cf1 dark\\cf2 red}");
    const struct {
        QColor ground;
        bool blackKept;
    } cases[] = {{QColor(0x1f, 0x22, 0x26), false}, {QColor(Qt::white), true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ground.name().toStdString());
        // The ground is the editor's Base colour, set before each load so the file's colours are
        // judged against it.
        QPalette palette = m.richEdtInput->palette();
        palette.setColor(QPalette::Base, c.ground);
        m.richEdtInput->setPalette(palette);
        dialogs.fileAnswers = {file};
        m.actInput_Open->trigger();
        ASSERT_EQ(editorLines(), QStringList{"darkred"});
        QTextCursor cursor(m.richEdtInput->document());
        cursor.setPosition(2);
        const QTextCharFormat dark = cursor.charFormat();
        // On the dark ground the black is dropped altogether, with no foreground property set, so
        // the editor's own text colour shows; on white it is kept.
        EXPECT_EQ(dark.hasProperty(QTextFormat::ForegroundBrush), c.blackKept);
        cursor.movePosition(QTextCursor::End);
        // Red is kept on both grounds.
        EXPECT_EQ(cursor.charFormat().foreground().color(), QColor(255, 0, 0));
    }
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
    // The order tried is a byte-order mark first (UTF-8, UTF-16 little or big endian), then valid
    // UTF-8, then GB18030. No bytes give an empty string.
    for (const auto& c : cases)
        EXPECT_EQ(DecodeTextFile(c.bytes), c.text) << c.bytes.toHex().constData();
}

TEST(ExternalText, LinesEndAsAStringListHoldsThem)
{
    EXPECT_EQ(TextLines(QString()), QStringList());
    // CRLF, CR and LF each end a line, and a final line end adds no empty last line.
    EXPECT_EQ(TextLines(QStringLiteral("a\r\nb\rc\nd\n")), (QStringList{"a", "b", "c", "d"}));
    EXPECT_EQ(TextLines(QStringLiteral("\n")), QStringList{""});
    // Only a line end at the very end of the text is dropped, so "a\n\n" keeps one empty line.
    EXPECT_EQ(TextLines(QStringLiteral("a\n\n")), (QStringList{"a", ""}));

    TempAppPath app;
    const QString missing = app.file(QStringLiteral("missing.txt"));
    // A missing file and a file over MaxExternalFileSize are both reported by throwing UserError.
    EXPECT_THROW(LoadExternalText(missing), UserError);
    const QString big = app.file(QStringLiteral("big.txt"));
    QFile file(big);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(MaxExternalFileSize + 1));
    file.close();
    EXPECT_THROW(LoadExternalText(big), UserError);
}

} // namespace

namespace {

TEST_F(ShortEssayModuleTest, Mp3ActionRendersTheEssayIntoTheChosenFile)
{
    // Records the paths the module asks the shell to show, instead of opening them.
    FakeShell shell;
    TfraModuleShortEssay& m = open();
    m.richEdtInput->setPlainText(QStringLiteral("It is."));
    const QString chosen = appPath.file(QStringLiteral("essay"));
    // The chosen name has no extension; the module adds ".mp3".
    dialogs.fileAnswers = {chosen};
    m.actSpeech_CreateMp3->trigger();
    // Rendering runs as a background audio job, so the test waits up to 30 seconds for every job
    // to finish.
    ASSERT_TRUE(WaitForAudioJobs(30000));
    EXPECT_EQ(shell.shown, QStringList({chosen + QStringLiteral(".mp3")}));
    // The first byte 0xFF matches the start of an MP3 frame header; the temporary WAV is gone
    // afterwards.
    EXPECT_TRUE(fileBytes(chosen + QStringLiteral(".mp3")).startsWith("\xff"));
    EXPECT_FALSE(QFile::exists(appPath.file(QStringLiteral("tmp/tmp.wav"))));

    // A cancelled save dialog starts nothing.
    m.actSpeech_CreateMp3Email->trigger();
    ASSERT_TRUE(WaitForAudioJobs(30000));
    // No second file was shown, so nothing was rendered.
    EXPECT_EQ(shell.shown.size(), 1);
}

} // namespace

// The editor takes the skin's colours like the other inputs, and the toolbar's
// captions stay beside what they name on a large and on a small screen.
TEST_F(ShortEssayModuleTest, TheEditorFollowsTheSkinAndCaptionsStayWithTheirControls)
{
    const struct {
        const char* file;
        bool dark;
    } skins[] = {{"MetropolisDark.skinres", true}, {"Metropolis.skinres", false}};
    for (const auto& skin : skins) {
        SCOPED_TRACE(skin.file);
        // The skin sheets come from the source tree's resources and are applied to the whole
        // application.
        QFile sheet(sourceDir() + QStringLiteral("/resources/custom/") + QLatin1String(skin.file));
        ASSERT_TRUE(sheet.open(QIODevice::ReadOnly));
        SetApplicationSkin(*qApp, QString::fromUtf8(sheet.readAll()));
        for (const QSize size : {QSize(1600, 940), QSize(1024, 700)}) {
            // The module is rebuilt for each skin and size, so it is laid out under the skin in
            // force.
            module.reset();
            TfraModuleShortEssay& m = open();
            m.resize(size);
            m.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&m));
            ExpectCaptionsBesideTheirControls(&m);
            const QImage shot = m.richEdtInput->viewport()->grab().toImage();
            // The editor's centre pixel is taken as dark below lightness 128, which shows the
            // editor's ground follows the skin.
            const int lightness = shot.pixelColor(shot.rect().center()).lightness();
            EXPECT_EQ(lightness < 128, skin.dark) << lightness;
            // Each of these toolbar actions has an icon under either skin.
            for (QAction* action : {m.actSpeech_Dictate, m.actSpeech_CreateMp3, m.actInput_Save, m.actEmail_Set})
                EXPECT_FALSE(action->icon().isNull()) << action->text().toStdString();
        }
    }
    // Clears the skin so the tests that follow run unskinned.
    SetApplicationSkin(*qApp, QString());
}

namespace {

// Reads Title, Content and Pack of the essay with that ID, one query per column with the ID bound,
// and returns them in that order.
QStringList storedRow(const QString& id)
{
    QStringList row;
    for (const char* column : {"Title", "Content", "Pack"})
        row << dmMain->conMain.scalar(QStringLiteral("select %1 from tb_ShortEssay where ID = ?").arg(QLatin1String(column)), {id})
                   .toString();
    return row;
}

} // namespace

// Saved under a filter its pack does not match, an essay stays on top of the
// open list and current, so that "更新" right after writes that essay and no
// other.
TEST_F(ShortEssayModuleTest, UpdateRightAfterSaveWritesTheSavedEssayWhateverTheFilter)
{
    insert(QStringLiteral("x"), QStringLiteral("Picnic"), QStringLiteral("2026-01-05"), QStringLiteral("户外活动"));
    insert(QStringLiteral("y"), QStringLiteral("Lake"), QStringLiteral("2026-01-06"), QStringLiteral("景色描写"));
    ASSERT_TRUE(openShown());
    TfraModuleShortEssay& m = *module;
    // The filter leaves only x in the list before anything is saved.
    m.baritemEssayPack->setCurrentText(QStringLiteral("户外活动"));
    ASSERT_EQ(listed(), QStringList{"x"});

    // Fills title, content and pack, then saves.
    const auto save = [&](const QString& title, const QString& pack) {
        m.txtEdtTitle->setText(title);
        m.richEdtInput->setPlainText(title + QStringLiteral(" text"));
        m.cbbPack->setCurrentText(pack);
        m.actInput_Save->trigger();
    };
    save(QStringLiteral("Essay A"), QStringLiteral("户外活动"));
    const QString a = listed().first();
    // Essay B's pack does not match the filter, yet it is still listed on top as the newest.
    save(QStringLiteral("Essay B"), QStringLiteral("默认"));
    const QString b = listed().first();
    // Newest on top, each current in the list when saved.
    EXPECT_EQ(listed(), (QStringList{b, a, "x"}));
    // The saved essay is current in both the query and the grid, so Update targets it.
    EXPECT_EQ(dmMain->qryShortEssay->recNo(), 0);
    EXPECT_EQ(m.tbViewList->currentIndex().row(), 0);

    m.richEdtInput->setPlainText(QStringLiteral("Essay B, better"));
    dialogs.messageAnswers = {DialogService::mrYes};
    m.actInput_Update->trigger();
    EXPECT_EQ(storedRow(a), (QStringList{"Essay A", "Essay A text", "户外活动"}));
    // Only Essay B is overwritten; Essay A and x keep what they held.
    EXPECT_EQ(storedRow(b), (QStringList{"Essay B", "Essay B, better", "默认"}));
    EXPECT_EQ(storedRow(QStringLiteral("x")), (QStringList{"Picnic", "Picnic one\r\nPicnic two", "户外活动"}));

    m.baritemEssayPack->setCurrentText(All);
    // Switching to All shows Essay B once, so Update did not add a copy.
    EXPECT_EQ(listed(QStringLiteral("Title")).count(QStringLiteral("Essay B")), 1);

    // A row the pupil chooses in the grid is the one "更新" writes.
    const int lake = listed().indexOf(QStringLiteral("y"));
    // Clicking a title cell makes that row current for the next Update.
    QTest::mouseClick(m.tbViewList->viewport(), Qt::LeftButton, {},
        m.tbViewList->visualRect(m.listModel->index(lake, TEssayListModel::ColTitle)).center());
    m.txtEdtTitle->setText(QStringLiteral("Lake at dusk"));
    dialogs.messageAnswers = {DialogService::mrYes};
    m.actInput_Update->trigger();
    EXPECT_EQ(storedRow(QStringLiteral("y")).first(), QStringLiteral("Lake at dusk"));
    EXPECT_EQ(storedRow(b).first(), QStringLiteral("Essay B"));
}

// "打开" on an essay whose pack the pack list no longer holds keeps that pack,
// and "更新" stores it back unchanged.
TEST_F(ShortEssayModuleTest, OpeningAnEssayOfAPackNoLongerListedKeepsItsPack)
{
    insert(QStringLiteral("a"), QStringLiteral("Old"), QStringLiteral("2026-01-05"), QStringLiteral("旧分类"));
    TfraModuleShortEssay& m = open();
    // The essay's pack is not among the combo's entries.
    ASSERT_EQ(m.cbbPack->findText(QStringLiteral("旧分类")), -1);
    // Opens the current row, the only essay.
    m.actList_Open->trigger();
    EXPECT_EQ(m.cbbPack->currentText(), QStringLiteral("旧分类"));
    EXPECT_EQ(IniOptions->ShortEssayCurPack, QStringLiteral("旧分类"));
    dialogs.messageAnswers = {DialogService::mrYes};
    m.actInput_Update->trigger();
    EXPECT_EQ(storedRow(QStringLiteral("a")).last(), QStringLiteral("旧分类"));
    // The shared pack list is not changed by it, and a pack added there
    // meanwhile leaves the essay's pack chosen.
    EXPECT_FALSE(dmMain->cbbItemEssayPack->items().contains(QStringLiteral("旧分类")));
    // Appending to the shared list reaches the module's pack combo, yet the essay's pack stays
    // selected.
    dmMain->cbbItemEssayPack->append(QStringLiteral("游记"));
    EXPECT_GE(m.cbbPack->findText(QStringLiteral("游记")), 0);
    EXPECT_EQ(m.cbbPack->currentText(), QStringLiteral("旧分类"));
}

// The essay list has the quick-dictation list's columns, captions and widths,
// the content as a memo pop-up, and the toolbar's "列表：" group.
TEST_F(ShortEssayModuleTest, TheListHasTheDictationListsColumnsAndTheToolbarItsBatchMenu)
{
    insert(QStringLiteral("a"), QStringLiteral("Picnic"), QStringLiteral("2026-01-05"), QStringLiteral("户外活动"));
    ASSERT_TRUE(openShown(QSize(1600, 900)));
    TfraModuleShortEssay& m = *module;
    QTableView* list = m.tbViewList;

    // Collects the captions of the columns not hidden, in model order.
    QStringList shown;
    for (int column = 0; column < list->model()->columnCount(); ++column)
        if (!list->isColumnHidden(column))
            shown << list->model()->headerData(column, Qt::Horizontal).toString();
    EXPECT_EQ(shown, (QStringList{"#", "日期", "标题", "内容", "*"}));
    EXPECT_EQ(list->horizontalHeader()->height(), 32);
    EXPECT_EQ(list->verticalHeader()->defaultSectionSize(), 26);
    // The columns fill the grid in the proportions of their own widths.
    const double ratio = double(list->columnWidth(TEssayListModel::ColTitle)) / list->columnWidth(TEssayListModel::ColInsDate);
    EXPECT_NEAR(ratio, 149.0 / 67.0, 0.1);
    EXPECT_NEAR(double(list->columnWidth(TEssayListModel::ColContent)) / list->columnWidth(TEssayListModel::ColInsDate),
        64.0 / 67.0, 0.1);

    const QRect cell = list->visualRect(list->model()->index(0, TEssayListModel::ColContent));
    // The content cell's pop-up button opens a memo pop-up of fixed size.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, m.contentPopup->buttonRect(cell).center());
    ASSERT_NE(m.contentPopup->popup(), nullptr);
    EXPECT_EQ(m.contentPopup->popup()->size(), QSize(256, 380));
    m.contentPopup->popup()->close();

    EXPECT_EQ(m.btnBatch->text(), QStringLiteral("批量处理"));
    // The batch menu holds exactly one action, and it is disabled.
    ASSERT_EQ(m.btnBatch->menu()->actions(), QList<QAction*>{m.actBatch_Edit});
    EXPECT_EQ(m.actBatch_Edit->text(), QStringLiteral("批量更改"));
    EXPECT_EQ(m.actBatch_Edit->objectName(), QStringLiteral("actBatch_Edit"));
    EXPECT_FALSE(m.actBatch_Edit->isEnabled());
    // The group's caption is the first direct child widget of the batch button's parent.
    auto* caption = qobject_cast<QLabel*>(m.btnBatch->parentWidget()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).value(0));
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text(), QStringLiteral("列表："));
}
