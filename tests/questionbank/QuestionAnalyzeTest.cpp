/*
 * Exercises the question analysis window over a database that holds three questions, three words
 * and two recorded forms of "go". SetUp seeds the rows, then builds the window, gives it its id
 * list and current id, and loads q1. Each test drives the window through its action handlers. It
 * then checks the rich editors, the enabled states of the navigation actions, the stored blobs
 * read back through textOf, and the messages caught by the fixture's dialogs. The helpers turn
 * plain paragraphs into stored document blobs and back. marked collects the runs drawn in text
 * style 3, the style the marking applies.
 */
#include "tests/questionbank/QuestionBankFixture.h"

#include "core/uDMMain.h"
#include "platform/db/Dataset.h"
#include "platform/richtext/RichEditor.h"
#include "platform/richtext/RtBlob.h"
#include "platform/richtext/RtFormat.h"
#include "core/uGridView.h"
#include "core/uIniOptions.h"
#include "core/uSkin.h"
#include "questionbank/uFraBankList.h"
#include "questionbank/uFraModuleQuestionBank.h"
#include "questionbank/uQuestionAnalyze.h"

#include <QApplication>
#include <QTableView>

#include <QFile>
#include <QLabel>
#include <QStyle>
#include <cstdlib>
#include <QLineEdit>
#include <QTabWidget>
#include <QTextBlock>
#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::UnorderedElementsAre;

namespace {

// Builds one paragraph per string, passing zero for both style arguments, and serialises the
// result with RtBlob::save. An empty list gives the blob of an empty document, which SetUp stores
// as the answer and annex of q2 and q3.
QByteArray blobOf(const QStringList& paragraphs)
{
    RtDocument doc;
    for (const QString& p : paragraphs)
        doc.addText(p, 0, 0);
    return RtBlob::save(doc);
}

// Reverses blobOf for the checks. It loads a stored blob into a fresh document and returns its
// plain text, so paragraphs come back joined by newlines (the annex reads back as "扩展一\nfirst
// line\nsecond line").
QString textOf(const QByteArray& blob)
{
    RtDocument doc;
    RtBlob::load(blob, &doc);
    return doc.toPlainText();
}

// Collects the text of each item in text style 3. Items in any other style, and breaks, are
// skipped.
QStringList marked(const RichEditor& rve)
{
    QStringList out;
    for (const RtItem& item : rve.items())
        if (item.styleNo == 3)
            out.append(item.text);
    return out;
}

class QuestionAnalyze : public QuestionBankFixture {
protected:
    // The order matters: the base fixture must create the database and the data module before any
    // row is inserted, and the rows must exist before the window loads q1.
    void SetUp() override
    {
        QuestionBankFixture::SetUp();
        // q1 holds "went" and "goes", the two changed forms of "go" recorded below. It also holds
        // "school", a base word, and "home", which has no entry until a test adds one.
        addQuestion("q1", {"He went home, and she goes to school."}, {"答案一"}, {"扩展一"});
        addQuestion("q2", {"Second question."}, {}, {});
        addQuestion("q3", {"Third question."}, {}, {});
        // Each word gets the id "w_" plus itself (w_go, for example), the same translation and
        // part of speech "v". The detail line "go    v    译" checked later is read from these
        // columns.
        for (const char* w : {"go", "school", "knife"})
            exec("insert into tb_word (id, oText, tText, ciXing) values (?, ?, '译', 'v')",
                {QStringLiteral("w_") + QLatin1String(w), QString::fromLatin1(w)});
        // Both changed forms map back to the same original, so marking either one has two forms to
        // find.
        exec("insert into tb_wordChange (id, otext, ctext) values ('c1','go','went'),('c2','go','goes')");
        window = std::make_unique<TfrmQuestionAnalyze>();
        // curid is looked up in this list; q3 gives index 2 in NavigationStopsAtBothEnds.
        window->ids = {"q1", "q2", "q3"};
        window->curid = "q1";
        window->LoadQuestion("q1");
    }
    void TearDown() override
    {
        // The window must be gone before the base TearDown deletes the data module it uses.
        window.reset();
        QuestionBankFixture::TearDown();
    }
    void addQuestion(const QString& id, const QStringList& q, const QStringList& a, const QStringList& x)
    {
        // Every question goes into the default directory, and the three document columns hold
        // blobs rather than plain text.
        exec("insert into tb_question (id, packId, question, answer, annex) values (?, ?, ?, ?, ?)",
            {id, QString::fromLatin1(DefaultDirectoryId), blobOf(q), blobOf(a), blobOf(x)});
    }
    // Puts the caret offset characters past the first place text occurs in the plain text. With
    // the default offset of 1 the caret lands inside the word: "went" starts at index 3, so the
    // caret goes to 4.
    void caretAt(RichEditor* rve, const QString& text, int offset = 1)
    {
        QTextCursor c(rve->document());
        c.setPosition(rve->toPlainText().indexOf(text) + offset);
        rve->setTextCursor(c);
    }
    // Reads a document column of q1 straight from the table, so the check shows what was saved
    // rather than what the editors hold. The column name is pasted into the SQL text.
    QString stored(const char* column)
    {
        return textOf(scalar(QStringLiteral("select %1 from tb_question where id='q1'").arg(column)).toByteArray());
    }
    std::unique_ptr<TfrmQuestionAnalyze> window;
};

// A caret inside "went" resolves to the base form "go", and both recorded forms are marked. The
// question editor becomes read-only, the analysis pane becomes editable, and the word's detail
// arrives as the pane's first block.
TEST_F(QuestionAnalyze, MarkingFindsEveryFormAndStacksTheDetail)
{
    EXPECT_EQ(window->windowTitle(), "题目辨析");
    EXPECT_EQ(window->curRve, window->rveQuestion);
    caretAt(window->rveQuestion, "went");
    EXPECT_EQ(window->GetWordOriginal(), "go");
    window->actAnalyze_MarkExecute();
    EXPECT_THAT(marked(*window->rveQuestion), UnorderedElementsAre("went", "goes"));
    EXPECT_TRUE(window->rveQuestion->isReadOnly());
    EXPECT_FALSE(window->rveAnalyze->isReadOnly());
    EXPECT_THAT(window->rveAnalyze->document()->firstBlock().text().toStdString(), HasSubstr("go    v    译"));

    // Twice: two views, the newer on top, each above a break line.
    caretAt(window->rveQuestion, "goes");
    // A second marking, from "goes", stacks another detail view. Counting the Break items in the
    // pane gives one per marking.
    window->actAnalyze_MarkExecute();
    int breaks = 0;
    for (const RtItem& item : window->rveAnalyze->items())
        breaks += item.kind == RtItemKind::Break;
    EXPECT_EQ(breaks, 2);

    // Outside any word: the documents are reloaded, nothing is marked, the pane stays.
    const QString pane = window->rveAnalyze->toPlainText();
    // The caret lands at index 13, between the comma and the following blank, so no word lies
    // under it.
    caretAt(window->rveQuestion, ", and", 1);
    window->actAnalyze_MarkExecute();
    EXPECT_TRUE(marked(*window->rveQuestion).isEmpty());
    EXPECT_TRUE(window->rveQuestion->isReadOnly());
    EXPECT_EQ(window->rveAnalyze->toPlainText(), pane);
    // No message is shown in the no-word case.
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

// Keywords stand in Arial 12 pt bold red on the tooltip paper until a
// marking redefines them in the marking look.
TEST_F(QuestionAnalyze, KeywordsHaveTheirOwnLookUntilMarkingRedefinesIt)
{
    // All four editors, the analysis pane included, carry the same keyword look before any
    // marking.
    for (RichEditor* rve : {window->rveQuestion, window->rveAnswer, window->rveAnnex, window->rveAnalyze}) {
        SCOPED_TRACE(rve->objectName().toStdString());
        const QTextCharFormat keywords = rve->rtDocument()->styles().textStyle(3).look;
        EXPECT_EQ(keywords.fontFamilies().toStringList(), QStringList{"Arial"});
        EXPECT_EQ(keywords.fontPointSize(), 12);
        EXPECT_EQ(keywords.fontWeight(), QFont::Bold);
        EXPECT_EQ(keywords.foreground().color(), QColor(Qt::red));
        // The paper is compared with the current application palette's tooltip base, not with a
        // fixed colour.
        EXPECT_EQ(keywords.background().color(), QApplication::palette().color(QPalette::ToolTipBase));
        // Style 0 stays at 10 pt, so the 12 pt of style 3 is a look of its own.
        EXPECT_EQ(rve->rtDocument()->styles().textStyle(0).look.fontPointSize(), 10);
    }
    caretAt(window->rveQuestion, "went");
    window->actAnalyze_MarkExecute();
    const QTextCharFormat marking = window->rveQuestion->rtDocument()->styles().textStyle(3).look;
    // Only the change is checked: after marking, style 3 differs from the keyword look in both
    // size and paper.
    EXPECT_NE(marking.fontPointSize(), 12);
    EXPECT_NE(marking.background().color(), QApplication::palette().color(QPalette::ToolTipBase));
}

// Prior at the first id and Next at the last id leave curid unchanged. Two Next calls from q1
// reach q3 and load its question text.
TEST_F(QuestionAnalyze, NavigationStopsAtBothEnds)
{
    window->actNav_PriorExecute();
    EXPECT_EQ(window->curid, "q1");
    window->actNav_NextExecute();
    window->actNav_NextExecute();
    EXPECT_EQ(window->curid, "q3");
    EXPECT_EQ(window->rveQuestion->toPlainText(), "Third question.");
    window->actNav_NextExecute();
    EXPECT_EQ(window->curid, "q3");
    EXPECT_EQ(window->GetCurIndex(), 2);
}

TEST_F(QuestionAnalyze, NavigationOffersOnlyTheWaysThatLeadSomewhere)
{
    struct Case {
        QStringList ids;
        const char* current;
        bool prior;
        bool next;
    };
    // The one-id list leaves no way in either direction, so both actions are off.
    const Case cases[] = {
        {{"q1", "q2", "q3"}, "q1", false, true},
        {{"q1", "q2", "q3"}, "q2", true, true},
        {{"q1", "q2", "q3"}, "q3", true, false},
        {{"q2"}, "q2", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current);
        window->ids = c.ids;
        window->curid = QLatin1String(c.current);
        // No action is triggered here, so LoadQuestion alone must refresh both enabled states.
        window->LoadQuestion(window->curid);
        EXPECT_EQ(window->actNav_Prior->isEnabled(), c.prior);
        EXPECT_EQ(window->actNav_Next->isEnabled(), c.next);
    }
    // Walking there through the actions updates them as well.
    window->ids = {"q1", "q2", "q3"};
    window->curid = "q1";
    window->LoadQuestion("q1");
    // trigger goes through the actions' connections, which checks that the handlers are wired up
    // as well as that they update both actions.
    window->actNav_Next->trigger();
    window->actNav_Next->trigger();
    EXPECT_EQ(window->curid, "q3");
    EXPECT_TRUE(window->actNav_Prior->isEnabled());
    EXPECT_FALSE(window->actNav_Next->isEnabled());
    window->actNav_Prior->trigger();
    EXPECT_TRUE(window->actNav_Next->isEnabled());
}

// The argument of actAnalyze_Add2Execute picks the target: 1 is the annex tab at index 2, and 0 is
// the answer tab at index 1. The call appends the selected pane paragraphs to that document,
// switches to its tab and saves only that column.
TEST_F(QuestionAnalyze, AppendingLinesSavesOnlyTheTarget)
{
    // An unsaved edit of the question stays unsaved.
    window->rveQuestion->textCursor().insertText("EDIT ");
    window->rveAnalyze->rtDocument()->addText("first line", 0, 0);
    window->rveAnalyze->rtDocument()->addText("second line", 0, 0);
    window->rveAnalyze->selectAll();
    window->actAnalyze_Add2Execute(1);
    EXPECT_EQ(window->pcQuestion->currentIndex(), 2);
    // The two selected lines follow the existing annex paragraph, each as a paragraph of its own.
    EXPECT_EQ(stored("annex"), "扩展一\nfirst line\nsecond line");
    EXPECT_EQ(stored("question"), "He went home, and she goes to school.");
    EXPECT_EQ(stored("answer"), "答案一");

    // Nothing selected: only the tab changes.
    window->rveAnalyze->moveCursor(QTextCursor::Start);
    // With no selection nothing is appended, yet the tab and curRve still move to the answer.
    window->actAnalyze_Add2Execute(0);
    EXPECT_EQ(window->pcQuestion->currentIndex(), 1);
    EXPECT_EQ(window->curRve, window->rveAnswer);
    EXPECT_EQ(stored("answer"), "答案一");

    // Clearing the marks reads the stored documents again; saving writes all three.
    window->actAnalyze_ClearMark->trigger();
    // The unsaved "EDIT " is gone because the documents are reloaded from the table.
    EXPECT_EQ(window->rveQuestion->toPlainText(), "He went home, and she goes to school.");
    window->rveAnswer->textCursor().insertText("新的");
    window->actAnalyze_Save->trigger();
    // The text is typed at the caret of the reloaded answer, so the saved answer begins with it.
    EXPECT_EQ(stored("answer"), "新的答案一");
    // Saving all three columns keeps the annex written by the earlier append.
    EXPECT_EQ(stored("annex"), "扩展一\nfirst line\nsecond line");
}

// actWordChange_AddExecute asks for the base form of the word at the caret and records it. For
// "goes", which already has a row, the answer " go " leaves the count at 2. An empty answer adds
// nothing. "home" with "house" adds a new row.
TEST_F(QuestionAnalyze, BaseFormsByHandAndTypedLookups)
{
    caretAt(window->rveQuestion, "goes");
    dialogs.inputAnswers = {QStringLiteral(" go ")};
    window->actWordChange_AddExecute();
    EXPECT_EQ(scalar("select count(*) from tb_wordChange").toInt(), 2);
    dialogs.inputAnswers = {QString()};
    window->actWordChange_AddExecute();
    EXPECT_EQ(scalar("select count(*) from tb_wordChange").toInt(), 2);
    caretAt(window->rveQuestion, "home");
    dialogs.inputAnswers = {QStringLiteral("house")};
    window->actWordChange_AddExecute();
    EXPECT_EQ(scalar("select otext from tb_wordChange where ctext='home'").toString(), "house");
    // The fake dialogs record each prompt, so the last one is the prompt shown for "home".
    EXPECT_EQ(dialogs.inputPrompts.last(), "请指定当前单词的原形");

    // A typed word keeps its blanks; the detail stacks without marking.
    window->txtFind->setText("knives");
    // "knives" resolves to a detail that mentions "knife". The same word with a trailing blank is
    // not found, and the message quotes it blank and all.
    window->actFind_DoExecute();
    EXPECT_THAT(window->rveAnalyze->document()->firstBlock().text().toStdString(), HasSubstr("knife"));
    window->txtFind->setText("knives ");
    window->actFind_DoExecute();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, "词库中不存在“knives ”");
    // Find stacks the detail only; it marks nothing in the question.
    EXPECT_TRUE(marked(*window->rveQuestion).isEmpty());
    window->actFindClear->trigger();
    EXPECT_EQ(window->txtFind->text(), "");
}

// The bar's words are drawn on the skin's face: they must stand out from it in
// both skins.
TEST_F(QuestionAnalyze, TheBarIsReadableInEitherSkin)
{
    for (const char* skin : {"MetropolisDark.skinres", "Metropolis.skinres"}) {
        // The skin files are read from the source tree, not from the build folder.
        QFile file(sourceDir() + QStringLiteral("/resources/custom/") + QLatin1String(skin));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        SetApplicationSkin(*qApp, QString::fromUtf8(file.readAll()));
        window->resize(1000, 600);
        window->show();
        const QImage bar = window->barAnalyze->grab().toImage();
        // The face colour is taken from a pixel two in from the bar's bottom-right corner.
        const QColor face = bar.pixelColor(bar.width() - 2, bar.height() - 2);
        for (QLabel* label : window->barAnalyze->findChildren<QLabel*>()) {
            const QColor ink = label->palette().color(label->foregroundRole());
            // Each label's foreground-role colour must differ from the face by more than 100 in
            // Qt's 0–255 lightness.
            EXPECT_GT(std::abs(ink.lightness() - face.lightness()), 100)
                << skin << " " << label->text().toStdString() << " ink " << ink.name().toStdString() << " on "
                << face.name().toStdString();
        }
        window->hide();
    }
    // The skin is application-wide state, so the stylesheet and palette are reset for the tests
    // that follow.
    qApp->setStyleSheet(QString());
    qApp->setPalette(qApp->style()->standardPalette());
}

TEST_F(QuestionAnalyze, TheLayoutIsStoredWhenTheWindowGoes)
{
    // Destroying the window writes its layout file into the program folder and leaves qryAnalyze
    // closed.
    window.reset();
    EXPECT_TRUE(QFile::exists(appPath.file("LayoutQuestionAnalyze")));
    EXPECT_FALSE(dmMain->qryAnalyze->isOpen());
}

TEST_F(QuestionAnalyze, TheBankOpensItOverTheRowsShownFromTheFocusedOne)
{
    window.reset();
    // posId becomes the id without its first letter (q1 gives "1"), which gives each row an order
    // key.
    exec("update tb_question set posId=substr(id, 2)");
    // The module opens on the default category and directory, where addQuestion put all three
    // rows.
    IniOptions->ConstCurFenLeiID = DefaultCategoryId;
    IniOptions->ConstCurMuLuID = DefaultDirectoryId;
    TfraModuleQuestionBank module;
    module.resize(1200, 800);
    module.InitModuleLayout();
    module.GetData();
    module.show();
    TfraBankList* list = module.fraBankList;
    ASSERT_EQ(list->bandViewTiMuList->visibleRowCount(), 3);
    // Focuses the second grid row. The id is then read back from the list rather than assumed.
    list->grdTiMuList->setCurrentIndex(list->grdTiMuList->model()->index(1, 2));
    const QString focused = list->GetCurTiMuId();

    QStringList seenIds;
    QString seenCurrent;
    // Runs inside the modal loop. It records what the window was opened with, saves a change to
    // the answer and closes the window.
    whenModal<TfrmQuestionAnalyze>([&](TfrmQuestionAnalyze* analyze) {
        seenIds = analyze->ids;
        seenCurrent = analyze->curid;
        analyze->rveAnswer->textCursor().insertText("辨析");
        analyze->actAnalyze_Save->trigger();
        analyze->reject();
    });
    module.actBank_Analyze->trigger();
    // Every shown row is passed in as an id, with the focused row as the current one.
    EXPECT_EQ(seenIds.size(), 3);
    EXPECT_EQ(seenCurrent, focused);
    // The preview shows what the analysis saved.
    const QString answer = textOf(scalar("select answer from tb_question where id=?", {focused}).toByteArray());
    EXPECT_TRUE(answer.startsWith("辨析"));
    // After the dialog closes, the list's answer preview matches the stored answer.
    EXPECT_EQ(list->rveAnswer->toPlainText(), answer);
}

} // namespace
