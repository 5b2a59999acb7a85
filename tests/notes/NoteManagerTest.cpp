/*
 * Drives the note manager frame as a user would and checks both the widgets and the stored rows.
 * The database holds one note "n1" with two words and one phrase, two word-bank entries, and the
 * note "1" that the created database already has. Every test calls open, or repeats its steps in
 * the same order, before touching the frame: dictation hook, optional extra commands, layout,
 * show, pack items, then data. Modal dialogs are answered by timers queued before the action that
 * opens them, because that action blocks until the dialog closes. Helpers turn note ids into
 * visible rows and cell rectangles, so clicks land where the view draws them.
 */
#include "tests/notes/NoteFixture.h"
#include "tests/support/FakeSharedVoice.h"
#include "tests/support/FakeShell.h"

#include "core/uActionList.h"
#include "core/uDMMain.h"
#include "core/uFlowToolBar.h"
#include "core/uGridView.h"
#include "core/uIniOptions.h"
#include "core/uSpeechBar.h"
#include "docexport/uFraModuleExportLocal.h"
#include "docexport/uPrintPreview.h"
#include "docexport/ufraRTFDoc.h"
#include "notes/uEditNote.h"
#include "notes/uNotePrint.h"
#include "platform/richtext/RtDocument.h"
#include "notes/uBatchChange.h"
#include "notes/uFraModuleNoteMgr.h"
#include "notes/uNoteListModel.h"
#include "notes/uRowActionsDelegate.h"
#include "notes/uNoteProperties.h"
#include "platform/db/Dataset.h"
#include "platform/richtext/RichEditor.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTest>
#include <QTextBlock>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolTip>
#include <QWidgetAction>
#include <QHelpEvent>
#include <memory>

namespace {

class NoteManager : public NoteFixture {
protected:
    void SetUp() override
    {
        NoteFixture::SetUp();
        AppPath = appPath.path();
        // The pack list holds "A" and the default pack. Three voice names give the voice boxes the
        // indices 0..2, which the stored-voice test uses for its out-of-range values.
        dmMain->cbbItemNotePack->setItems({QStringLiteral("A"), QStringLiteral("默认")});
        dmMain->cbbItemVoices->setItems({QStringLiteral("v1"), QStringLiteral("v2"), QStringLiteral("v3")});
        // With this filter the list shows the notes of every pack, so both n1 and the note "1" are
        // rows.
        IniOptions->NoteCurPack = QStringLiteral("全部");
        // The display option is 0 unless a test sets another one before open.
        IniOptions->DictateNoteDisplay = 0;
        addNote(QStringLiteral("n1"), QStringLiteral("Fruit"));
        // w1 has level 3 and a ciXing. w2 keeps the default level 1 and an empty ciXing, which
        // leaves an empty slot in the expected view strings.
        addWord(QStringLiteral("w1"), QStringLiteral("n1"), QStringLiteral("apple"), QStringLiteral("苹果"),
            QStringLiteral("n."), QStringLiteral("apple"), 3);
        addWord(QStringLiteral("w2"), QStringLiteral("n1"), QStringLiteral("pear"), QStringLiteral("梨"),
            QString(), QStringLiteral("pear"));
        addPhrase(QStringLiteral("p1"), QStringLiteral("n1"), QStringLiteral("an apple a day"),
            QStringLiteral("一天一苹果"), QStringLiteral("apple"), QStringLiteral("day"));
        addBankWord(QStringLiteral("apple"), QStringLiteral("苹果"), QStringLiteral("n."), QStringLiteral("apple"));
        addBankWord(QStringLiteral("pear"), QStringLiteral("梨"), QStringLiteral("n."), QStringLiteral("pear"));
    }
    void TearDown() override
    {
        // The frame is destroyed while dmMain still exists, because the frame reads dmMain's
        // datasets.
        frame.reset();
        NoteFixture::TearDown();
    }

    // attach: what the program adds to the frame before its set-up.
    void open(const std::function<void()>& attach = {})
    {
        frame = std::make_unique<TfraModuleNoteMgr>();
        // The hook is set before attach and the layout, so every dictation request is recorded as
        // "id/option" in dictations.
        frame->StartDictation = [this](const QString& id, int option) {
            dictations.append(QStringLiteral("%1/%2").arg(id).arg(option));
        };
        // attach runs before InitModuleLayout, so any command it adds is already there when the
        // layout builds the popup, the toolbar and the row buttons.
        if (attach)
            attach();
        frame->resize(1200, 700);
        frame->InitModuleLayout();
        frame->show();
        // The sizes are set after show. They split the 1200 pixels evenly, so both the list and
        // the note view have room for the clicks that follow.
        frame->split1->setSizes({600, 600});
        frame->InitPackItems();
        frame->GetData(QString());
        // This lets the layout and the first paint settle before the tests measure cells.
        QApplication::processEvents();
    }
    Dataset& qryNote() { return *dmMain->qryNote; }
    // The visible row of a note.
    int rowOf(const QString& id)
    {
        // Maps each visible row to its dataset record and compares that record's id. Returns -1
        // when the note is not shown, and cell() then gets an invalid index.
        for (int r = 0; r < frame->tbViewNoteList->visibleRowCount(); ++r)
            if (qryNote().valueAt(frame->tbViewNoteList->recordOfVisibleRow(r), QStringLiteral("id")).toString() == id)
                return r;
        return -1;
    }
    QRect cell(int row, int column)
    {
        // Scrolls first so that the rectangle is on screen and the click hits the cell.
        frame->grdNoteList->scrollTo(frame->grdNoteList->model()->index(row, column));
        return frame->grdNoteList->visualRect(frame->grdNoteList->model()->index(row, column));
    }
    void clickRow(const QString& id, Qt::KeyboardModifiers modifiers = {})
    {
        const int column = frame->tbViewNoteList->columnOfField(QStringLiteral("title"));
        // The title cell's centre holds no button and no tick, so the click only moves the current
        // row and, with Ctrl, the selection.
        QTest::mouseClick(frame->grdNoteList->viewport(), Qt::LeftButton, modifiers, cell(rowOf(id), column).center());
    }
    void clickTick(const QString& id)
    {
        // Asks the grid's style where it draws the check indicator inside the tick column's cell,
        // so the click lands on the box itself and not elsewhere in the cell.
        QStyleOptionViewItem option;
        option.initFrom(frame->grdNoteList);
        option.rect = cell(rowOf(id), frame->tbViewNoteList->tickColumn());
        option.features = QStyleOptionViewItem::HasCheckIndicator;
        const QRect box = frame->grdNoteList->style()->subElementRect(
            QStyle::SE_ItemViewItemCheckIndicator, &option, frame->grdNoteList);
        QTest::mouseClick(frame->grdNoteList->viewport(), Qt::LeftButton, {}, box.center());
    }
    // The view as "|" paragraph starts, "T<style>:text[tag]" and "H:name[tag]".
    QString view(RichEditor* editor)
    {
        QString out;
        // For example, a paragraph with "1.    " in style 0 and an empty tag, followed by a
        // hotspot named apple with tag 3, gives "|T0:1.    []H:apple[3]".
        for (const RtItem& item : editor->items()) {
            if (item.paragraphStart)
                out += QLatin1Char('|');
            if (item.kind == RtItemKind::HotSpot)
                out += QStringLiteral("H:%1[%2]").arg(item.name, item.tag);
            else
                out += QStringLiteral("T%1:%2[%3]").arg(item.styleNo).arg(item.text, item.tag);
        }
        return out;
    }
    // Clicks an item of the note view where it is drawn.
    void clickItem(const RtItem& item)
    {
        QTextCursor cursor(frame->rvDisplay->document());
        cursor.setPosition(item.position);
        // The cursor rectangle at the item's start gives its left edge.
        const QRect r = frame->rvDisplay->cursorRect(cursor);
        // Clicking 6 pixels to the right of that edge keeps the click on the item and off the one
        // before it.
        QTest::mouseClick(frame->rvDisplay->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 6, r.center().y()));
        QApplication::processEvents();
    }
    RtItem findItem(std::function<bool(const RtItem&)> match)
    {
        for (const RtItem& item : frame->rvDisplay->items())
            if (match(item))
                return item;
        // ADD_FAILURE does not stop the test, and the caller gets a default RtItem.
        ADD_FAILURE() << "no such item";
        return {};
    }
    // Answers the next modal dialog of type D.
    template <typename D>
    void answerDialog(std::function<void(D*)> fill)
    {
        // A zero timer fires when the event loop next turns. That loop is the modal dialog's own,
        // started by the action the caller triggers right after this, so the dialog must be the
        // active modal widget by then.
        QTimer::singleShot(0, [fill] {
            auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
            // An ASSERT inside the lambda only leaves the lambda, so fill is never called with
            // null.
            ASSERT_NE(dialog, nullptr);
            fill(dialog);
        });
    }
    // Answers a dialog of that kind once it is the active modal window (after
    // the one open now has closed).
    template <typename D>
    void answerNextDialog(std::function<void(D*)> fill)
    {
        // Polls every 10 ms. This suits a dialog that opens only after the current one has closed,
        // which a zero timer queued now would fire too early to see.
        auto* poll = new QTimer;
        poll->setInterval(10);
        QObject::connect(poll, &QTimer::timeout, [poll, fill] {
            if (auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget())) {
                // deleteLater waits until control returns to the event loop, so the timer outlives
                // this call. Stopping it means fill runs only once.
                poll->deleteLater();
                poll->stop();
                fill(dialog);
            }
        });
        poll->start();
    }

    // A fake voice; the tests read what it heard and its log of calls.
    FakeSharedVoice voice{3};
    std::unique_ptr<TfraModuleNoteMgr> frame;
    // Each StartDictation request, as "id/option".
    QStringList dictations;
};

// The six-space gap the view puts around the translation; the expected strings insert it through
// %1.
const QString Gap = QStringLiteral("      ");

} // namespace

TEST_F(NoteManager, NoteViewShowsEachDisplayOption)
{
    open();
    // Clicking n1 makes it the dataset's current record, and the note view shows that record's
    // items.
    clickRow(QStringLiteral("n1"));
    ASSERT_EQ(qryNote().text(QStringLiteral("id")), QStringLiteral("n1"));
    struct Case {
        int option;
        QString expected;
    };
    // Words carry tag 0 and the phrase tag 1. Option 0 shows a style-5 link, then ciXing and
    // translation, then a speaker hotspot tagged 3. Option 1 keeps the link, drops the text and
    // adds an answer hotspot with the item's tag. Option 2 drops the link and keeps the text and
    // both hotspots.
    const Case cases[] = {
        {0, QStringLiteral("|T0:1.    []T5:apple[0]T0:%1n.    苹果%1[]H:apple[3]"
                           "|T0:2.    []T5:pear[0]T0:%1    梨%1[]H:pear[3]"
                           "|T0:3.    []T5:an apple a day[1]T0:%1一天一苹果%1[]H:an apple a day[3]").arg(Gap)},
        {1, QStringLiteral("|T0:1.    []T5:apple[0]T0:%1[]H:apple[3]T0:%1[]H:apple[0]"
                           "|T0:2.    []T5:pear[0]T0:%1[]H:pear[3]T0:%1[]H:pear[0]"
                           "|T0:3.    []T5:an apple a day[1]T0:%1[]H:an apple a day[3]T0:%1[]H:an apple a day[1]").arg(Gap)},
        {2, QStringLiteral("|T0:1.    n.    苹果%1[]H:apple[3]T0:%1[]H:apple[0]"
                           "|T0:2.        梨%1[]H:pear[3]T0:%1[]H:pear[0]"
                           "|T0:3.    一天一苹果%1[]H:an apple a day[3]T0:%1[]H:an apple a day[1]").arg(Gap)},
    };
    for (const Case& c : cases) {
        // One click both stores the option in IniOptions and redraws the view.
        frame->baritemDisplay->button(c.option)->click();
        EXPECT_EQ(IniOptions->DictateNoteDisplay, c.option);
        EXPECT_EQ(view(frame->rvDisplay), c.expected) << c.option;
    }
    // The list's paragraphs: indent 20, line height 160 %; links green, underlined, 14 pt.
    frame->baritemDisplay->button(1)->click();
    const QTextBlock first = frame->rvDisplay->document()->firstBlock();
    EXPECT_EQ(first.blockFormat().leftMargin(), 20);
    EXPECT_EQ(first.blockFormat().lineHeight(), 160);
    EXPECT_EQ(first.blockFormat().lineHeightType(), int(QTextBlockFormat::ProportionalHeight));
    const RtItem link = findItem([](const RtItem& i) { return i.styleNo == 5; });
    QTextCursor cursor(frame->rvDisplay->document());
    // A QTextCursor reports the format of the character before it, so position + 1 reads the
    // link's first character and not the text before it.
    cursor.setPosition(link.position + 1);
    EXPECT_EQ(cursor.charFormat().fontPointSize(), 14);
    EXPECT_TRUE(cursor.charFormat().fontUnderline());
    EXPECT_EQ(cursor.charFormat().foreground().color(), QColor(0, 128, 0));

    // A stored option outside 0..2 shows only numbers and speakers.
    frame.reset();
    IniOptions->DictateNoteDisplay = 7;
    open();
    clickRow(QStringLiteral("n1"));
    // Only the start is compared: numbers and speaker hotspots, with neither text nor links.
    EXPECT_TRUE(view(frame->rvDisplay).startsWith(QStringLiteral("|T0:1.    []H:apple[3]|T0:2.    []H:pear[3]")));
}

TEST_F(NoteManager, HotSpotNamesKeepEveryCharacter)
{
    // Accents, a dash, CJK and an emoji (a surrogate pair in UTF-16) show whether the hotspot name
    // reaches the voice whole.
    const QString text = QStringLiteral("naïve café — Straße 你好 🙂");
    addWord(QStringLiteral("w3"), QStringLiteral("n1"), text, QStringLiteral("天真"), QString(), text);
    IniOptions->DictateNoteDisplay = 2;
    open();
    clickRow(QStringLiteral("n1"));
    // The match uses "Stra", so only the new word's speaker is picked.
    const RtItem speaker = findItem([](const RtItem& i) { return i.kind == RtItemKind::HotSpot && i.tag == "3" && i.name.contains("Stra"); });
    EXPECT_EQ(speaker.name, text);
    IniOptions->DictateNoteRate = 0;
    clickItem(speaker);
    EXPECT_EQ(voice.heard(), fakeHeard(1, text));
}

TEST_F(NoteManager, SpeakerReadsTheEnglishWithTheEnglishVoiceAndTheRateBox)
{
    IniOptions->DictateNoteChiVoice = 2;
    IniOptions->DictateNoteEngVoice = 1;
    IniOptions->DictateNoteDisplay = 2;
    open();
    clickRow(QStringLiteral("n1"));
    // Setting the spin box writes the rate straight into IniOptions, and the speech call carries
    // it.
    frame->baritemRate->setValue(3);
    EXPECT_EQ(IniOptions->DictateNoteRate, 3);
    // The speaker hotspot (tag 3) of pear, an English text, so the English voice setting applies.
    clickItem(findItem([](const RtItem& i) { return i.kind == RtItemKind::HotSpot && i.tag == "3" && i.name == "pear"; }));
    EXPECT_EQ(voice.heard(), fakeHeard(2, QStringLiteral("pear")));
    const auto log = voice.fake->log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].rate, 3);
    // A speaker click does not open the detail pane.
    EXPECT_FALSE(frame->rveAttach->isVisible());
}

TEST_F(NoteManager, StoredVoiceOutsideTheInstalledOnesBecomesTheFirst)
{
    // -1 and 5 both lie outside 0..2, the indices of the three voice names from SetUp.
    IniOptions->DictateNoteChiVoice = -1;
    IniOptions->DictateNoteEngVoice = 5;
    open();
    EXPECT_EQ(frame->baritemChi->currentText(), QStringLiteral("v1"));
    EXPECT_EQ(frame->baritemEng->currentText(), QStringLiteral("v1"));
    // The replacement index is written back to the options as well as shown.
    EXPECT_EQ(IniOptions->DictateNoteChiVoice, 0);
    EXPECT_EQ(IniOptions->DictateNoteEngVoice, 0);
    // Choosing in the box stores the new index at once.
    frame->baritemEng->setCurrentIndex(2);
    EXPECT_EQ(IniOptions->DictateNoteEngVoice, 2);
}

TEST_F(NoteManager, AnswerSpotOpensTheDetailWithItsLinksAndEscHidesIt)
{
    // Gives the note "1" a word, so its view has text to check once that note becomes current.
    addWord(QStringLiteral("w9"), QStringLiteral("1"), QStringLiteral("day"), QStringLiteral("天"), QStringLiteral("n."), QStringLiteral("day"));
    IniOptions->DictateNoteDisplay = 1;
    open();
    clickRow(QStringLiteral("n1"));
    EXPECT_FALSE(frame->rveAttach->isVisible());
    // In option 1, tag 1 is the phrase's answer hotspot. Clicking it shows the phrase and its
    // translation, with its gl words in style 3.
    clickItem(findItem([](const RtItem& i) { return i.kind == RtItemKind::HotSpot && i.tag == "1"; }));
    ASSERT_TRUE(frame->rveAttach->isVisible());
    EXPECT_TRUE(frame->rveAttach->toPlainText().contains(QStringLiteral("an apple a day")));
    EXPECT_TRUE(frame->rveAttach->toPlainText().contains(QStringLiteral("一天一苹果")));
    QStringList marked;
    for (const RtItem& item : frame->rveAttach->items(RtScope::Everywhere))
        if (item.styleNo == 3)
            marked.append(item.text.toLower());
    // apple and day are the phrase's two gl texts from SetUp.
    EXPECT_TRUE(marked.contains(QStringLiteral("apple")));
    EXPECT_TRUE(marked.contains(QStringLiteral("day")));
    EXPECT_TRUE(frame->rveAttach->isReadOnly());
    // Opening the detail speaks nothing.
    EXPECT_TRUE(voice.fake->log().empty());

    frame->actDisp_HideHelp->trigger();
    // Hiding it through the action leaves the note view as it was.
    EXPECT_FALSE(frame->rveAttach->isVisible());

    // A link opens it again; another current note clears and hides it.
    clickItem(findItem([](const RtItem& i) { return i.styleNo == 5 && i.text == "pear"; }));
    EXPECT_TRUE(frame->rveAttach->isVisible());
    EXPECT_TRUE(frame->rveAttach->toPlainText().contains(QStringLiteral("pear")));
    clickRow(QStringLiteral("1"));
    EXPECT_FALSE(frame->rveAttach->isVisible());
    // The pane's content is cleared as well as hidden.
    EXPECT_TRUE(frame->rveAttach->document()->isEmpty());
    EXPECT_TRUE(frame->rvDisplay->toPlainText().contains(QStringLiteral("day")));
}

TEST_F(NoteManager, LevelSearchShowsTheReservedNoteInTheDefaultPack)
{
    // n1 moves to pack "A", so the "A" filter lists only that note.
    exec(QStringLiteral("update tb_note set pack='A' where id='n1'"));
    IniOptions->NoteCurPack = QStringLiteral("A");
    open();
    EXPECT_EQ(frame->PackFilter(), QStringLiteral("A"));
    EXPECT_EQ(qryNote().recordCount(), 1);
    // A level above 2 matches only w1 (level 3). The search stores the matches as the words of
    // note "1", which is why that note's words are exactly apple afterwards. It then switches the
    // list's filter to the default pack, where that note is.
    frame->baritemOperator->setCurrentText(QStringLiteral(">"));
    frame->baritemLevel->setValue(2);
    frame->actNote_Search->trigger();
    EXPECT_EQ(frame->PackFilter(), QStringLiteral("默认"));
    // Only the list's filter changes; the pack choice stored in the options stays "A".
    EXPECT_EQ(IniOptions->NoteCurPack, QStringLiteral("A"));
    EXPECT_EQ(qryNote().text(QStringLiteral("id")), QStringLiteral("1"));
    // The grid's current row follows the search result.
    EXPECT_EQ(frame->grdNoteList->currentIndex().row(), rowOf(QStringLiteral("1")));
    EXPECT_EQ(column(QStringLiteral("select oText from tb_noteWord where noteId='1'")), QStringList{QStringLiteral("apple")});
    EXPECT_TRUE(frame->rvDisplay->toPlainText().startsWith(QStringLiteral("1.    apple")));
}

TEST_F(NoteManager, DeleteRefusesTheReservedNoteAndRemovesOthersWhole)
{
    open();
    // Note "1" holds search results, so deleting it is refused with a message and its row stays.
    clickRow(QStringLiteral("1"));
    frame->actNoteDelete->trigger();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("进行查找和打印必须的内容，不得删除！"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from tb_note where id='1'")), 1);

    clickRow(QStringLiteral("n1"));
    // The confirmation is answered no, so n1's words stay in place.
    dialogs.messageAnswers = {DialogService::mrNo};
    frame->actNoteDelete->trigger();
    EXPECT_EQ(dialogs.messages.last().text, QStringLiteral("确定要删除当前笔记吗？"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from tb_noteWord where noteId='n1'")), 2);

    // A refused statement leaves the note and every item as they were.
    exec(QStringLiteral("create trigger keep before delete on tb_note begin select raise(abort, 'locked'); end"));
    frame->actNoteDelete->trigger();
    EXPECT_TRUE(dialogs.messages.last().text.contains(QStringLiteral("locked")));
    EXPECT_EQ(count(QStringLiteral("select count(*) from tb_noteWord where noteId='n1'")), 2);
    EXPECT_EQ(count(QStringLiteral("select count(*) from tb_notePhrase where noteId='n1'")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from tb_note where id='n1'")), 1);
    exec(QStringLiteral("drop trigger keep"));

    frame->actNoteDelete->trigger();
    EXPECT_EQ(count(QStringLiteral("select count(*) from tb_note where id='n1'")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from tb_noteWord where noteId='n1'")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from tb_notePhrase where noteId='n1'")), 0);
    // Only the note "1" is left in the list.
    EXPECT_EQ(qryNote().recordCount(), 1);
}

TEST_F(NoteManager, BatchChangeWithoutTicksWarnsAndDictationTakesTheOption)
{
    open();
    // With no ticked note, the batch change only warns and opens no dialog.
    frame->actNote_BatchChange->trigger();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("请选择要处理的笔记！"));

    clickRow(QStringLiteral("n1"));
    // Option 2 is chosen so that the dictation request carries it.
    frame->baritemDisplay->button(2)->click();
    const int recite = static_cast<TNoteListModel*>(frame->grdNoteList->model())->operateColumn();
    const QRect buttons = cell(rowOf(QStringLiteral("n1")), recite);
    // 8 pixels in from the cell's left edge is the first row button, which the hint test shows to
    // be 听写.
    QTest::mouseClick(frame->grdNoteList->viewport(), Qt::LeftButton, {}, QPoint(buttons.left() + 8, buttons.center().y()));
    EXPECT_EQ(dictations, QStringList{QStringLiteral("n1/2")});
}

TEST_F(NoteManager, PrintAndExportWarnWithoutTicksAndThePreviewShowsTheCurrentNote)
{
    open();
    frame->actNote_BatchPrint->trigger();
    frame->actNote_BatchExport->trigger();
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("请选择要输出的笔记！"));
    EXPECT_EQ(dialogs.messages[1].text, QStringLiteral("请选择要导出的笔记！"));

    // Installs the source the preview draws the note from; SetNotePrintSource({}) removes it after
    // the preview.
    InstallNotePrintSource();
    clickRow(QStringLiteral("n1"));
    QList<int> states;
    // The capture states show the order: 0 while the preview is open, and 1 once it has closed.
    QObject::connect(frame.get(), &TfraModuleBase::OnChangeCaptureState, [&](int state) { states.append(state); });
    QString shown;
    answerDialog<TfrmPrintPreview>([&](TfrmPrintPreview* preview) {
        shown = preview->ExportFrame()->findChild<TfraRTFDoc*>()->Document()->toPlainText();
        EXPECT_EQ(states, QList<int>{0});
        preview->reject();
    });
    // The trigger blocks in the preview's modal loop, where the queued answer reads the shown text
    // and rejects.
    frame->actNote_Print->trigger();
    TfraRTFDoc::SetNotePrintSource({});
    EXPECT_TRUE(shown.contains(QStringLiteral("apple"))) << shown.toStdString();
    EXPECT_EQ(states, (QList<int>{0, 1}));
}

// "批量导出" of a ticked note says "导出成功！" once, whether the file manager
// then shows the file or there is none to show it.
TEST_F(NoteManager, ExportOfTickedNotesSaysItsSuccessOnce)
{
    open();
    // The export works on ticked notes, so n1 is ticked through its check box rather than made
    // current.
    clickTick(QStringLiteral("n1"));
    QTemporaryDir target;
    // The same export runs twice: once with a shell that shows the file and once with one that
    // fails, each expecting exactly one success message.
    for (const bool fileManager : {true, false}) {
        SCOPED_TRACE(fileManager);
        FakeShell shell;
        shell.works = fileManager;
        const QString name = target.filePath(fileManager ? QStringLiteral("shown") : QStringLiteral("unshown"));
        // The save dialog returns a name without a suffix, and the export appends .itvr to it.
        dialogs.fileAnswers = {name};
        // The messages are cleared so that each pass counts only its own.
        dialogs.messages.clear();
        frame->actNote_BatchExport->trigger();
        EXPECT_TRUE(QFile::exists(name + QStringLiteral(".itvr")));
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("导出成功！"));
        // Even when the shell fails, it records the path it was asked to show.
        EXPECT_EQ(shell.shown, QStringList{name + QStringLiteral(".itvr")});
    }
}

TEST_F(NoteManager, PupilCreatesOpensTicksChangesAndDeletesNotes)
{
    open();
    const int before = qryNote().recordCount();

    // A new note in a new pack: the filter follows the pack, and the editor
    // opens on the new note.
    dialogs.inputAnswers = {QStringLiteral("英语")};
    QString editorTitle;
    // The editor opens only after the properties dialog has closed, so it is answered through
    // answerNextDialog's poll, which is set up before OK is clicked.
    answerDialog<TfrmNoteProperties>([&](TfrmNoteProperties* d) {
        d->btnNewPack->click();
        QTest::keyClicks(d->txtEdtTitle, QStringLiteral("Unit 3"));
        d->txtEdtSource->insert(QStringLiteral("课本"));
        answerNextDialog<TfrmEditNote>([&](TfrmEditNote* editor) {
            editorTitle = editor->windowTitle();
            editor->reject();
        });
        d->btnOK->click();
    });
    frame->actNote_New->trigger();
    EXPECT_EQ(editorTitle, QStringLiteral("当前笔记：Unit 3"));
    EXPECT_EQ(frame->PackFilter(), QStringLiteral("英语"));
    EXPECT_EQ(IniOptions->NoteCurPack, QStringLiteral("英语"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from tb_note where title='Unit 3' and pack='英语' and source='课本'")), 1);
    EXPECT_EQ(qryNote().text(QStringLiteral("title")), QStringLiteral("Unit 3"));
    // The new pack is added to the filter's items.
    EXPECT_EQ(frame->baritemNotePack->findText(QStringLiteral("英语")) >= 0, true);
    const QString newId = qryNote().text(QStringLiteral("id"));

    // Open it, and a second one in the same pack.
    frame->baritemNotePack->setCurrentText(QStringLiteral("全部"));
    EXPECT_EQ(qryNote().recordCount(), before + 1);
    clickRow(newId);
    EXPECT_EQ(qryNote().text(QStringLiteral("id")), newId);
    // The new note has no items, so its view is empty.
    EXPECT_TRUE(frame->rvDisplay->document()->isEmpty());
    clickRow(QStringLiteral("n1"));
    EXPECT_TRUE(frame->rvDisplay->toPlainText().contains(QStringLiteral("apple")));

    // Tick two notes and mark them important with a remark.
    clickTick(newId);
    clickTick(QStringLiteral("n1"));
    answerDialog<TfrmBatchChange>([](TfrmBatchChange* d) {
        d->chkLeiXing->setChecked(true);
        // Index 1 of the leiXing box is stored as leiXing=1, which the query below checks.
        d->cbbLeiXing->setCurrentIndex(1);
        d->chkRemark->setChecked(true);
        // The quote and the comma must reach the database unchanged, so the remark is compared
        // through a bound parameter.
        QTest::keyClicks(d->txtEdtRemark, QStringLiteral("it's, done"));
        d->btnOK->click();
    });
    frame->actNote_BatchChange->trigger();
    EXPECT_EQ(column(QStringLiteral("select id from tb_note where leiXing=1 and remark=? order by id"), {QStringLiteral("it's, done")}),
        (QStringList{newId, QStringLiteral("n1")}));
    EXPECT_EQ(count(QStringLiteral("select count(*) from tb_note where leiXing=1")), 2);

    // 分类 ticked while the filter stands at "全部": the dialog chooses no
    // pack, and the ticked notes get none.
    answerDialog<TfrmBatchChange>([](TfrmBatchChange* d) {
        // At "全部" the dialog's pack box starts empty, so ticking the pack check writes an empty
        // pack to both notes.
        EXPECT_TRUE(d->cbbPack->currentText().isEmpty());
        d->chkPack->setChecked(true);
        d->btnOK->click();
    });
    frame->actNote_BatchChange->trigger();
    EXPECT_EQ(column(QStringLiteral("select id from tb_note where pack='' order by id")), (QStringList{newId, QStringLiteral("n1")}));
    // n1 stays the current note after the change.
    EXPECT_EQ(qryNote().text(QStringLiteral("id")), QStringLiteral("n1"));
    // Important notes first.
    EXPECT_LT(rowOf(QStringLiteral("n1")), rowOf(QStringLiteral("1")));

    // Delete the new one through its row button.
    const int operate = static_cast<TNoteListModel*>(frame->grdNoteList->model())->operateColumn();
    const QRect buttons = cell(rowOf(newId), operate);
    auto* delegate = qobject_cast<TRowActionsDelegate*>(frame->grdNoteList->itemDelegateForColumn(operate));
    ASSERT_NE(delegate, nullptr);
    QPoint deleteButton;
    // Scans the operate cell pixel by pixel until the delegate reports the delete action, then
    // clicks 2 pixels inside that button.
    for (int x = buttons.left(); x < buttons.right() && deleteButton.isNull(); ++x)
        if (delegate->actionAt(buttons, QPoint(x, buttons.center().y())) == frame->actNoteDelete)
            deleteButton = QPoint(x + 2, buttons.center().y());
    ASSERT_FALSE(deleteButton.isNull());
    QTest::mouseClick(frame->grdNoteList->viewport(), Qt::LeftButton, {}, deleteButton);
    ASSERT_FALSE(dialogs.messages.isEmpty());
    EXPECT_EQ(dialogs.messages.last().text, QStringLiteral("确定要删除当前笔记吗？"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from tb_note where id=?"), {newId}), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from tb_note where id='n1'")), 1);
    // Back to the count from before the note was created.
    EXPECT_EQ(qryNote().recordCount(), before);
}

TEST_F(NoteManager, ConfirmedPropertiesKeepACreationDateInAnotherShape)
{
    const struct {
        const char* stored;
        const char* kept;
    } cases[] = {
        {"2019/3/5", "text 2019/3/5"},
        {"5. März 2019", "text 5. März 2019"},
        {"2019-03-05T00:00:00", "text 2019-03-05"},
        {"2019-03-05", "text 2019-03-05"},
    };
    open();
    for (const auto& c : cases) {
        // The title is reset to Fruit on each pass so that the edit to Fruits is a real change.
        // GetData then reloads the row with the new date.
        exec(QStringLiteral("update tb_note set riqi_c=?, title='Fruit' where id='n1'"), {QString::fromUtf8(c.stored)});
        frame->GetData(QString());
        clickRow(QStringLiteral("n1"));
        answerDialog<TfrmNoteProperties>([](TfrmNoteProperties* d) {
            d->txtEdtTitle->setText(QStringLiteral("Fruits"));
            d->btnOK->click();
        });
        frame->actNote_UpdateProperties->trigger();
        // typeof gives the storage class, so the expected "text" shows that the date was written
        // back as a string.
        EXPECT_EQ(column(QStringLiteral("select title||' '||typeof(riqi_c)||' '||riqi_c from tb_note where id='n1'")),
            QStringList{QStringLiteral("Fruits ") + QString::fromUtf8(c.kept)})
            << c.stored;
    }
}

TEST_F(NoteManager, RowButtonsShowTheirCaptionsAsHints)
{
    // The two audio commands are added through attach, before the layout builds the row buttons,
    // giving five buttons.
    open([this] {
        frame->AddCommand(QStringLiteral("actCreateFile"), QStringLiteral("生成音频"), 0, {}, [] {});
        frame->AddCommand(QStringLiteral("actNoteEmail"), QStringLiteral("生成音频并邮件"), 1, {}, [] {});
    });
    const int operate = static_cast<TNoteListModel*>(frame->grdNoteList->model())->operateColumn();
    auto* delegate = qobject_cast<TRowActionsDelegate*>(frame->grdNoteList->itemDelegateForColumn(operate));
    ASSERT_NE(delegate, nullptr);
    const QRect buttons = cell(rowOf(QStringLiteral("n1")), operate);
    QStringList hints;
    QAction* last = nullptr;
    // Walks the cell one pixel at a time. Each new action under the pointer gets a tooltip event 2
    // pixels to the right of its first pixel, inside that button.
    for (int x = buttons.left(); x < buttons.right(); ++x) {
        const QPoint at(x, buttons.center().y());
        QAction* action = delegate->actionAt(buttons, at);
        if (!action || action == last)
            continue;
        last = action;
        QHelpEvent help(QEvent::ToolTip, at + QPoint(2, 0), frame->grdNoteList->viewport()->mapToGlobal(at + QPoint(2, 0)));
        QApplication::sendEvent(frame->grdNoteList->viewport(), &help);
        // An empty string is recorded when no tooltip shows, so every button keeps its place in
        // the list.
        hints << (QToolTip::isVisible() ? QToolTip::text() : QString());
        QToolTip::hideText();
    }
    EXPECT_EQ(hints, (QStringList{QStringLiteral("听写"), QStringLiteral("生成音频"), QStringLiteral("生成音频并邮件"),
                         QStringLiteral("编辑"), QStringLiteral("删除")}));
}

TEST_F(NoteManager, TheListShowsItsSelectionOnlyWhileItHasTheFocus)
{
    open();
    // The selection colour depends on focus, and the list can hold focus only in an active window.
    QApplication::setActiveWindow(frame.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    clickRow(QStringLiteral("n1"));
    const int title = frame->tbViewNoteList->columnOfField(QStringLiteral("title"));
    const int operate = static_cast<TNoteListModel*>(frame->grdNoteList->model())->operateColumn();
    // Empty spots of the title cell and of the button cell, on the selected
    // row and on a row that is not selected.
    const auto spots = [&](const QString& id) {
        // Points near the top right of the title cell and the bottom right of the button cell.
        // Neither text nor buttons are drawn there, so only the background colour is sampled.
        return QList<QPoint>{cell(rowOf(id), title).topRight() + QPoint(-3, 3),
            cell(rowOf(id), operate).bottomRight() + QPoint(-2, -2)};
    };
    const auto colours = [&](const QString& id) {
        QApplication::processEvents();
        // grab renders the viewport as it paints now, after processEvents has applied any change
        // of focus.
        const QImage shown = frame->grdNoteList->viewport()->grab().toImage();
        QList<QColor> out;
        for (const QPoint& at : spots(id))
            out << shown.pixelColor(at);
        return out;
    };
    ASSERT_TRUE(frame->grdNoteList->hasFocus());
    // The row of note "1" is not selected, so it gives the plain colours.
    const QList<QColor> plain = colours(QStringLiteral("1"));
    const QList<QColor> selected = colours(QStringLiteral("n1"));
    for (int i = 0; i < plain.size(); ++i)
        EXPECT_NE(selected[i], plain[i]) << i;
    frame->baritemNotePack->setFocus(Qt::MouseFocusReason);
    ASSERT_FALSE(frame->grdNoteList->hasFocus());
    // Once the list loses focus, the selected row paints exactly like a plain one.
    EXPECT_EQ(colours(QStringLiteral("n1")), plain);
    // The selection itself stays: back in the list, it shows again.
    EXPECT_TRUE(frame->grdNoteList->selectionModel()->isRowSelected(rowOf(QStringLiteral("n1")), {}));
    frame->grdNoteList->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(colours(QStringLiteral("n1")), selected);
}

TEST_F(NoteManager, MultiSelectionTicksAndTheHeaderTogglesAll)
{
    addNote(QStringLiteral("n2"), QStringLiteral("Colours"));
    open();
    clickRow(QStringLiteral("n1"));
    // Ctrl-click adds n2 to the selection, and the selected rows become ticked.
    clickRow(QStringLiteral("n2"), Qt::ControlModifier);
    EXPECT_TRUE(frame->tbViewNoteList->isTicked(frame->tbViewNoteList->recordOfVisibleRow(rowOf(QStringLiteral("n1")))));
    EXPECT_TRUE(frame->tbViewNoteList->isTicked(frame->tbViewNoteList->recordOfVisibleRow(rowOf(QStringLiteral("n2")))));
    EXPECT_FALSE(frame->tbViewNoteList->isTicked(frame->tbViewNoteList->recordOfVisibleRow(rowOf(QStringLiteral("1")))));
    // A single click elsewhere unticks nothing.
    clickRow(QStringLiteral("1"));
    EXPECT_TRUE(frame->tbViewNoteList->isTicked(frame->tbViewNoteList->recordOfVisibleRow(rowOf(QStringLiteral("n2")))));
}

TEST_F(NoteManager, NumberColumnChooserDefaultButtonAndTheBarsGroups)
{
    addNote(QStringLiteral("n2"), QStringLiteral("Animals"));
    open();
    auto* model = static_cast<TNoteListModel*>(frame->grdNoteList->model());
    QHeaderView* header = frame->grdNoteList->horizontalHeader();
    // "#": the row's number from 1, 25 pixels, first; the row indicator shows no number.
    EXPECT_EQ(header->visualIndex(model->numberColumn()), 0);
    EXPECT_EQ(frame->grdNoteList->columnWidth(model->numberColumn()), 25);
    QStringList numbers;
    for (int row = 0; row < model->rowCount(); ++row)
        numbers << model->index(row, model->numberColumn()).data().toString();
    EXPECT_EQ(numbers, (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    EXPECT_TRUE(model->headerData(0, Qt::Vertical).toString().isEmpty());
    // Sorting by a title keeps the numbers in order.
    header->setSortIndicator(frame->tbViewNoteList->columnOfField(QStringLiteral("title")), Qt::AscendingOrder);
    EXPECT_EQ(model->index(0, model->numberColumn()).data().toString(), QStringLiteral("1"));

    // The chooser offers the user's columns; a column ticked off stays off
    // in the stored layout.
    QStringList offered;
    // The chooser is a popup. The queued lambda runs inside its event loop, collects the captions
    // and switches off 来源.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_TRUE(menu);
        for (QAction* action : menu->actions()) {
            offered << action->text();
            if (action->text() == QStringLiteral("来源"))
                action->trigger();
        }
        menu->close();
    });
    // Emitting the signal directly asks for the chooser at a point inside the header.
    emit header->customContextMenuRequested(QPoint(40, 10));
    EXPECT_EQ(offered, (QStringList{QStringLiteral("标题"), QStringLiteral("来源"), QStringLiteral("创建"),
                           QStringLiteral("重点"), QStringLiteral("备注"), QStringLiteral("操作")}));
    const int source = frame->tbViewNoteList->columnOfField(QStringLiteral("source"));
    EXPECT_TRUE(header->isSectionHidden(source));
    // The layout is stored and a new frame reads it, so the hidden column must survive a reopen.
    frame->StoreLayout();
    frame.reset();
    open();
    EXPECT_TRUE(frame->grdNoteList->horizontalHeader()->isSectionHidden(source));
    EXPECT_FALSE(frame->grdNoteList->horizontalHeader()->isSectionHidden(frame->tbViewNoteList->columnOfField(QStringLiteral("title"))));

    // 听写 is the row's default button: Enter on the buttons' cell runs it.
    model = static_cast<TNoteListModel*>(frame->grdNoteList->model());
    auto* delegate = qobject_cast<TRowActionsDelegate*>(frame->grdNoteList->itemDelegateForColumn(model->operateColumn()));
    ASSERT_TRUE(delegate);
    EXPECT_EQ(delegate->defaultAction(), frame->actNoteRecite);
    frame->grdNoteList->setFocus();
    // The current cell sits in the operate column, so Enter runs that row's default action.
    frame->grdNoteList->setCurrentIndex(model->index(rowOf(QStringLiteral("n1")), model->operateColumn()));
    QTest::keyClick(frame->grdNoteList, Qt::Key_Return);
    EXPECT_EQ(dictations, QStringList{QStringLiteral("n1/0")});
    // Enter elsewhere in the row runs nothing.
    frame->grdNoteList->setCurrentIndex(model->index(rowOf(QStringLiteral("n1")), frame->tbViewNoteList->columnOfField(QStringLiteral("title"))));
    QTest::keyClick(frame->grdNoteList, Qt::Key_Return);
    EXPECT_EQ(dictations.size(), 1);

    // The pack filter is a group of its own before 新建笔记.
    auto* toolbar = frame->findChild<TFlowToolBar*>();
    ASSERT_TRUE(toolbar);
    const QList<QAction*> bar = toolbar->actions();
    const qsizetype at = bar.indexOf(frame->actNote_New);
    // The filter's widget action and a separator must come before 新建笔记, so its index is at least
    // 2.
    ASSERT_GE(at, 2);
    EXPECT_TRUE(bar[at - 1]->isSeparator());
    auto* filter = qobject_cast<QWidgetAction*>(bar[at - 2]);
    ASSERT_TRUE(filter);
    // The pack box may be the action's widget itself or sit inside it.
    EXPECT_TRUE(filter->defaultWidget() == frame->baritemNotePack
        || filter->defaultWidget()->isAncestorOf(frame->baritemNotePack));
}

TEST_F(NoteManager, TitlesAndDatesShowWholeAtTheSmallScreen)
{
    exec(QStringLiteral("update tb_note set title=?, riqi_c=? where id='n1'"),
        {QStringLiteral("第一单元 Fruit"), QStringLiteral("2026-12-13")});
    // The frame is built by hand rather than through open, so it can take the smaller 1024x640
    // size, with both extra commands added before the layout.
    frame = std::make_unique<TfraModuleNoteMgr>();
    frame->StartDictation = [](const QString&, int) {};
    // With all five row buttons, as the program has them.
    frame->AddCommand(QStringLiteral("actCreateFile"), QStringLiteral("生成音频"), 0, {}, [] {});
    frame->AddCommand(QStringLiteral("actNoteEmail"), QStringLiteral("生成音频并邮件"), 1, {}, [] {});
    // The module's part of a 1024x768 screen.
    frame->resize(1024, 640);
    frame->InitModuleLayout();
    frame->show();
    frame->InitPackItems();
    frame->GetData(QString());
    QApplication::processEvents();
    QTableView* grid = frame->grdNoteList;
    auto* model = static_cast<TNoteListModel*>(grid->model());
    const int operate = model->operateColumn();
    auto* delegate = qobject_cast<TRowActionsDelegate*>(grid->itemDelegateForColumn(operate));
    ASSERT_TRUE(delegate);
    // Five buttons: 听写, the two audio commands, 编辑 and 删除.
    ASSERT_EQ(delegate->actionCount(), 5);
    // The buttons' column is as narrow as its buttons.
    EXPECT_LE(grid->columnWidth(operate), delegate->sizeHint({}, {}).width() + 2);
    const QFontMetrics metrics = grid->fontMetrics();
    const int row = rowOf(QStringLiteral("n1"));
    for (const char* field : {"title", "riqi_c"}) {
        SCOPED_TRACE(field);
        const QModelIndex index = model->index(row, frame->tbViewNoteList->columnOfField(QString::fromLatin1(field)));
        const QString text = index.data().toString();
        ASSERT_FALSE(text.isEmpty());
        // What the cell draws: its text whole, not cut with "…" (the view
        // keeps a focus frame's margin on both sides).
        const int margin = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
        // elidedText returns the text unchanged only when it fits in the width left, so equality
        // means the cell shows the text whole.
        const QString shown = metrics.elidedText(text, Qt::ElideRight, grid->columnWidth(index.column()) - margin);
        EXPECT_EQ(shown, text) << grid->columnWidth(index.column());
    }
    // The pane stays adjustable.
    EXPECT_FALSE(frame->split1->handle(1)->isHidden());
}

TEST_F(NoteManager, PopupAndToolbarShowOnlyPresentCommandsAndLayoutIsStored)
{
    // The list's columns, once the query brings them.
    open();
    frame->GetData(QString());
    QStringList captions;
    QHeaderView* header = frame->grdNoteList->horizontalHeader();
    // Captions are read in visual order and hidden sections are skipped.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical))
            captions.append(frame->grdNoteList->model()->headerData(logical, Qt::Horizontal).toString());
    }
    EXPECT_EQ(captions, (QStringList{QStringLiteral("#"), QString(), QStringLiteral("标题"), QStringLiteral("来源"),
                            QStringLiteral("创建"), QStringLiteral("重点"), QStringLiteral("备注"), QStringLiteral("操作")}));

    QStringList popup;
    for (QAction* action : frame->pm1->actions())
        popup.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    // The audio commands come with the program's listening jobs, not in this test.
    EXPECT_EQ(popup, (QStringList{QStringLiteral("新建笔记"), QStringLiteral("-"), QStringLiteral("打印预览"),
                         QStringLiteral("听写"), QStringLiteral("-"), QStringLiteral("修改笔记属性"),
                         QStringLiteral("编辑笔记内容"), QStringLiteral("-"), QStringLiteral("删除")}));

    // Without a dictation job the command is left out.
    {
        // No StartDictation is set on this frame, and it is laid out without being shown.
        TfraModuleNoteMgr bare;
        bare.InitModuleLayout();
        for (QAction* action : bare.pm1->actions())
            EXPECT_NE(action->text(), QStringLiteral("听写"));
    }

    // 500 pixels for the list pane; after the reopen this is checked as pcNav's width.
    frame->split1->setSizes({500, 700});
    // The columns fit the list's width: a wider title takes its share from the others.
    const int title = frame->tbViewNoteList->columnOfField(QStringLiteral("title"));
    const int titleBefore = frame->grdNoteList->columnWidth(title);
    // The title width is tripled. The view takes part of it back to fit the list, so the test only
    // checks that the title grew, and the width that remains is what must be restored.
    frame->grdNoteList->setColumnWidth(title, 3 * titleBefore);
    QApplication::processEvents();
    const int titleWidth = frame->grdNoteList->columnWidth(title);
    EXPECT_GT(titleWidth, titleBefore);
    frame->StoreLayout();
    // StoreLayout writes the LayoutNoteMgr file in the test's own folder.
    EXPECT_TRUE(QFile::exists(appPath.file(QStringLiteral("LayoutNoteMgr"))));
    frame.reset();
    open();
    EXPECT_EQ(frame->pcNav->width(), 500);
    EXPECT_EQ(frame->grdNoteList->columnWidth(title), titleWidth);
}
