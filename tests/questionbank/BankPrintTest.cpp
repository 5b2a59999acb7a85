/*
 * Exercises the question bank's print path, from the options on the toolbar to the preview that
 * opens. BankPrintOptions turns the content bar item's comma text into a bit set of documents. The
 * fixture stores three questions whose question, answer and annex fields are rich-text blobs built
 * by blobOf, then opens the module. print() triggers the print action while a zero-delay timer
 * inspects the modal preview and rejects it. The tests check toolbar order and defaults, which
 * rows and documents reach the preview, the empty-content warning, layout storage of both options,
 * and the capture state going 0 then 1 around a preview, even when filling the preview fails.
 */
#include "tests/questionbank/QuestionBankFixture.h"

#include "core/uDMMain.h"
#include "core/uFlowToolBar.h"
#include "core/uIniOptions.h"
#include "docexport/uFraModuleExportLocal.h"
#include "docexport/uPrintPreview.h"
#include "docexport/ufraRTFDoc.h"
#include "platform/db/Dataset.h"
#include "platform/richtext/RichEditor.h"
#include "platform/richtext/RtDocument.h"
#include "questionbank/uBankPrint.h"
#include "questionbank/uBarOptionGroup.h"
#include "questionbank/uFraBankList.h"
#include "questionbank/uFraBankNav.h"
#include "questionbank/uFraModuleQuestionBank.h"
#include "tests/support/FileBytes.h"

#include <QAction>
#include <QCheckBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>

namespace {

// Index i of the content text sets bit 1<<i. "0,1,2" gives 1+2+4=7 and ";2,0" gives 4+1=5. "3,1"
// keeps only 2 because index 3 names no item. A repeated index adds nothing, and empty text, "x"
// and "-1" add nothing.
TEST(BankPrintOptionsTest, ContentValueNamesTheDocumentsByIndex)
{
    const struct {
        const char* value;
        TExportOptions options;
    } cases[] = {
        {"0,1,2", 7},
        {"0,1,2;", 7},  // a semicolon is ignored
        {";2,0", 5},
        {" 1 , 2 ", 6},
        {"1", 2},
        {"1,1", 2},
        {"3,1", 2},     // no such item
        {"", 0},
        {";", 0},
        {"x,-1", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BankPrintOptions(QString::fromLatin1(c.value)), c.options) << c.value;
}

// The fixture rows must hold the same rich format the module loads, so plain text goes through a
// RichEditor and its saved blob is stored.
QByteArray blobOf(const QString& text)
{
    QByteArray blob;
    RichEditor editor;
    editor.setPlainText(text);
    editor.saveBlob(&blob);
    return blob;
}

class BankPrintTest : public QuestionBankFixture {
protected:
    void SetUp() override
    {
        QuestionBankFixture::SetUp();
        // Each question gets posId and lvl equal to its number, so q1, q2 and q3 list in that
        // order by default and their texts end in that digit.
        for (int i = 1; i <= 3; ++i)
            exec("insert into tb_question (id, packId, posId, lvl, description, question, answer, annex) "
                 "values (?,?,?,?,?,?,?,?)",
                 {QStringLiteral("q%1").arg(i), DefaultDirectoryId, QString::number(i), i, QStringLiteral("描述%1").arg(i),
                  blobOf(QStringLiteral("题目%1").arg(i)), blobOf(QStringLiteral("答案%1").arg(i)),
                  blobOf(QStringLiteral("附加%1").arg(i))});
        // The current category and directory must point at the defaults before openModule; later
        // tests expect exactly these three rows listed.
        IniOptions->ConstCurFenLeiID = DefaultCategoryId;
        IniOptions->ConstCurMuLuID = DefaultDirectoryId;
        openModule();
    }
    void TearDown() override
    {
        // The module is destroyed before the fixture tears down the database it reads from.
        module.reset();
        QuestionBankFixture::TearDown();
    }
    // This is also called again after module.reset() in the layout test. It refreshes list and
    // reconnects the capture signal; states keeps growing across reopenings.
    void openModule()
    {
        module = OpenBankModule();
        list = module->fraBankList;
        // Each OnChangeCaptureState value is appended in order. One preview is expected to add 0
        // when it opens and 1 after it closes.
        QObject::connect(module.get(), &TfraModuleBase::OnChangeCaptureState, [this](int s) { states.append(s); });
    }
    void tick(const char* id) { TickQuestion(list, QLatin1String(id)); }
    // The preview labels each question with its rowid. The database assigns rowids, so the
    // expected text reads them back rather than assuming them.
    QString number(const char* id) { return scalar("select rowid from tb_question where id=?", {id}).toString(); }

    // Prints, and gives the preview's text, or an empty text when no preview
    // opened. The capture states seen while it is open go to statesDuring.
    QString print()
    {
        QString shown;
        bool opened = false;
        // The timer fires inside the modal loop that the print action starts. If the active modal
        // widget is a print preview, it snapshots states, checks that the preview's parent is the
        // module and that its export frame is the global fraModuleExportLocal, reads the RTF
        // document's plain text and rejects the dialog. If no preview is modal, opened stays false
        // and print returns an empty string.
        QTimer::singleShot(0, [&] {
            auto* preview = qobject_cast<TfrmPrintPreview*>(QApplication::activeModalWidget());
            if (!preview)
                return;
            opened = true;
            statesDuring = states;
            EXPECT_EQ(preview->parent(), module.get());
            EXPECT_EQ(fraModuleExportLocal, preview->ExportFrame());
            shown = preview->ExportFrame()->findChild<TfraRTFDoc*>()->Document()->toPlainText();
            preview->reject();
        });
        module->actBank_Print->trigger();
        // When no modal loop ran, this runs the pending timer here, so it cannot fire later inside
        // another test.
        QApplication::processEvents();
        // The global export frame is set only while a preview is open, and it must be null again
        // once printing returns, whether or not a preview appeared.
        EXPECT_EQ(fraModuleExportLocal, nullptr);
        return opened ? shown : QString();
    }

    std::unique_ptr<TfraModuleQuestionBank> module;
    TfraBankList* list = nullptr;
    // states records every capture change since openModule. statesDuring is its copy taken while
    // the preview was showing.
    QList<int> states;
    QList<int> statesDuring;
};

} // namespace

TEST_F(BankPrintTest, ToolbarStartsWithThePrintItemsAndTheirDefaults)
{
    TFlowToolBar* bar = module->findChild<TFlowToolBar*>();
    ASSERT_NE(bar, nullptr);
    QWidget* printButton = bar->buttonFor(module->actBank_Print);
    ASSERT_NE(printButton, nullptr);
    // Order on the bar is judged by global x position. The expected order, left to right, is
    // content, range, the print button and the batch button.
    const auto x = [](QWidget* w) { return w->mapToGlobal(QPoint()).x(); };
    EXPECT_LT(x(module->baritemPrintContent), x(module->baritemPrintRange));
    EXPECT_LT(x(module->baritemPrintRange), x(printButton));
    EXPECT_LT(x(printButton), x(bar->findChild<QToolButton*>(QStringLiteral("btnBatch"))));
    EXPECT_EQ(module->actBank_Print->text(), QStringLiteral("打印输出"));

    EXPECT_EQ(module->baritemPrintContent->lblCaption->text(), QStringLiteral("打印内容"));
    // There are three content items, all selected by default ("0,1,2"). The range defaults to item
    // 0, the rows shown.
    ASSERT_EQ(module->baritemPrintContent->Items.size(), 3);
    EXPECT_EQ(module->baritemPrintContent->Items[2]->text(), QStringLiteral("附加"));
    EXPECT_EQ(module->baritemPrintContent->EditValue(), QStringLiteral("0,1,2"));
    EXPECT_EQ(module->baritemPrintRange->lblCaption->text(), QStringLiteral("打印范围"));
    EXPECT_EQ(module->baritemPrintRange->Items[1]->text(), QStringLiteral("勾选"));
    EXPECT_EQ(module->baritemPrintRange->EditValue(), 0);
}

TEST_F(BankPrintTest, PrintsEveryRowShownInDisplayOrderWithTheChosenDocuments)
{
    // Shown newest description first.
    list->grdTiMuList->sortByColumn(list->columnOf("description"), Qt::DescendingOrder);
    // Only item 1 stays checked, so each entry is its running number with the rowid label,
    // followed by the answer text alone.
    module->baritemPrintContent->Items[0]->setChecked(false);
    module->baritemPrintContent->Items[2]->setChecked(false);
    const QString shown = print();
    // The capture was off (0) while the preview was up and came back on (1) after it closed.
    EXPECT_EQ(statesDuring, QList<int>{0});
    EXPECT_EQ(states, (QList<int>{0, 1}));
    EXPECT_EQ(shown,
        QStringLiteral("1.（编号：%1）\n答案3\n2.（编号：%2）\n答案2\n3.（编号：%3）\n答案1")
            .arg(number("q3"), number("q2"), number("q1")));
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(BankPrintTest, TickedRangePrintsOnlyTheTickedRows)
{
    // Range item 1 limits the print to ticked rows, and content "0,2" picks the question and annex
    // texts. q3 is ticked before q1 yet q1 prints first, so the order follows the list, not the
    // ticking.
    module->baritemPrintRange->Items[1]->setChecked(true);
    module->baritemPrintContent->SetEditValue(QStringLiteral("0,2"));
    tick("q3");
    tick("q1");
    EXPECT_EQ(print(),
        QStringLiteral("1.（编号：%1）\n题目1\n附加1\n2.（编号：%2）\n题目3\n附加3").arg(number("q1"), number("q3")));
}

TEST_F(BankPrintTest, NothingToPrintDoesNothingAndNoContentWarns)
{
    // Ticked range with nothing ticked, then an empty list: no preview, no
    // message, the capture keys untouched, whatever the content says.
    module->baritemPrintRange->Items[1]->setChecked(true);
    // With nothing ticked, even an empty content gives no warning: the nothing-to-print check
    // comes before the content check.
    module->baritemPrintContent->SetEditValue(QString());
    EXPECT_EQ(print(), QString());
    module->baritemPrintRange->Items[0]->setChecked(true);
    module->fraBankNav->setActivePageTag(3); // numbers, none asked for
    // The number page with an empty box lists no rows, which again returns before any message or
    // capture change.
    ASSERT_EQ(dmMain->qryQuestion->recordCount(), 0);
    EXPECT_EQ(print(), QString());
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_TRUE(states.isEmpty());

    // Back on the directory page three rows exist, so the empty content is now reported with one
    // warning. Capture state still never changes.
    module->fraBankNav->setActivePageTag(0);
    ASSERT_EQ(dmMain->qryQuestion->recordCount(), 3);
    EXPECT_EQ(print(), QString());
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("请指定要输出的内容！（题目、答案、附加内容？）"));
    EXPECT_TRUE(states.isEmpty());
}

TEST_F(BankPrintTest, LayoutKeepsBothPrintOptions)
{
    module->baritemPrintContent->SetEditValue(QStringLiteral("1"));
    module->baritemPrintRange->SetEditValue(1);
    // StoreLayouts writes a JSON object to the LayoutQuestionBank file, with keys of the form
    // "name.EditValue" next to other layout keys such as pnlNav.Width.
    module->StoreLayouts();
    const QJsonObject stored = QJsonDocument::fromJson(fileBytes(appPath.file("LayoutQuestionBank"))).object();
    EXPECT_EQ(stored.value("baritemPrintContent.EditValue").toString(), QStringLiteral("1"));
    EXPECT_EQ(stored.value("baritemPrintRange.EditValue").toInt(), 1);
    EXPECT_TRUE(stored.contains("pnlNav.Width"));

    module.reset();
    openModule();
    EXPECT_EQ(module->baritemPrintContent->EditValue(), QStringLiteral("1"));
    EXPECT_EQ(module->baritemPrintRange->EditValue(), 1);

    // A range that names no choice keeps the default.
    QJsonObject damaged = stored;
    // Range value 7 names no radio item, so on reopening the range falls back to 0.
    damaged.insert("baritemPrintRange.EditValue", 7);
    writeBytes(appPath.file("LayoutQuestionBank"), QJsonDocument(damaged).toJson());
    module.reset();
    openModule();
    EXPECT_EQ(module->baritemPrintRange->EditValue(), 0);
}

TEST_F(BankPrintTest, AFailureWhileFillingThePreviewTurnsTheCaptureKeysBackOn)
{
    // The list is loaded and previewed; the table then goes away under it.
    QApplication::processEvents();
    exec("alter table tb_question rename to tb_question_gone");
    EXPECT_EQ(print(), QString());
    // The failure still restores the capture (0 then 1), shows one error message and leaves no
    // modal window open.
    EXPECT_EQ(states, (QList<int>{0, 1}));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].icon, DialogService::Icon::Error);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // The table gets its name back so the fixture's teardown and later tests find it.
    exec("alter table tb_question_gone rename to tb_question");
}
