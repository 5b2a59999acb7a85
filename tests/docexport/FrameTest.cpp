/*
 * Exercises the document export window end to end: the print preview hosting one TfraRTFDoc, its
 * paged editor and rulers, printing to PDF, saving RTF, opening files, and page setup. FrameTest
 * builds on DocExportFixture and installs a note print source, so DisplayNotes gets a fixed note
 * of five word pairs and one sentence shaped by eType; TearDown clears that source again. Results
 * are read back through external tools (pdftotext, pdfinfo, pdfimages, a pandoc reader and an
 * office reader) and through screen grabs, so several tests need those programs and a display.
 * FakeShell records what would be opened, and the fixture's FakeDialogs answers file prompts from
 * dialogs.fileAnswers, in order.
 */
#include "core/uActionList.h"
#include "core/uDMMain.h"
#include "core/uIniOptions.h"
#include "docexport/uDocPrint.h"
#include "docexport/uFraModuleExportLocal.h"
#include "docexport/uPagedRichEdit.h"
#include "docexport/uPageSetup.h"
#include "docexport/uPrintOptions.h"
#include "docexport/uPrintPreview.h"
#include "docexport/uRuler.h"
#include "docexport/uTableColumns.h"
#include "docexport/ufraRTFDoc.h"
#include "platform/richtext/RtBlob.h"
#include "platform/richtext/RtFormat.h"
#include "tests/docexport/DocExportFixture.h"
#include "tests/platform/richtext/RtTestData.h"
#include "tests/support/FakeShell.h"
#include "tests/support/FileBytes.h"
#include "tests/support/PdfRead.h"
#include "tests/support/OfficeRead.h"
#include "tests/support/RtfRead.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QRadioButton>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextTable>
#include <QTimer>
#include <QToolButton>

namespace {

class FrameTest : public DocExportFixture {
protected:
    // The base SetUp must run first: the note source is installed over a data module that already
    // exists.
    void SetUp() override
    {
        DocExportFixture::SetUp();
        TfraRTFDoc::SetNotePrintSource([](const QString& id, int eType) {
            TNotePrintLines lines;
            lines.Title = QStringLiteral("笔记 %1").arg(id);
            const QList<QPair<QString, QString>> words = {{QStringLiteral("apple"), QStringLiteral("苹果")},
                {QStringLiteral("pear"), QStringLiteral("梨")}, {QStringLiteral("peach"), QStringLiteral("桃")},
                {QStringLiteral("plum"), QStringLiteral("李子")}, {QStringLiteral("grape"), QStringLiteral("葡萄")}};
            // eType 0 gives "original=translation" pairs, 1 gives only the originals, and any
            // other value only the translations. The sentence is a pair only for eType 0.
            for (const auto& [o, t] : words)
                lines.WordItems.append(eType == 0 ? o + QLatin1Char('=') + t : eType == 1 ? o : t);
            lines.SentenceItems.append(eType == 0 ? QStringLiteral("I like it.=我喜欢它。") : QStringLiteral("I like it."));
            return lines;
        });
    }
    void TearDown() override
    {
        TfraRTFDoc::SetNotePrintSource({});
        DocExportFixture::TearDown();
    }

    // Returns pdfinfo's whole report; the tests search it for the page-size line.
    QString pdfInfo(const QString& file)
    {
        QProcess p;
        p.start(QStringLiteral("pdfinfo"), {file});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    // If pdfimages is missing or fails, the output is empty and the count comes out as -2, which
    // fails any comparison with a real count.
    int pdfImageCount(const QString& file)
    {
        QProcess p;
        p.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), file});
        p.waitForFinished(30000);
        // Two heading lines, then one line per image.
        return int(QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts).size()) - 2;
    }

    // Note N1 (five words, one sentence) in the preview's new document, four
    // words and two sentences per row.
    static TfraRTFDoc* showNote(int eType)
    {
        // The per-row counts are set before DisplayNotes builds the tables. With eType 0 each word
        // takes two cells, so five words at four per row make an 8-column word table of 2 rows.
        // One sentence at two per row fills one row of 4 columns.
        TfraRTFDoc* doc = fraModuleExportLocal->CreateRTFDoc();
        IniOptions->PrintWordPerRow = 4;
        IniOptions->PrintSentencePerRow = 2;
        doc->DisplayNotes({QStringLiteral("N1")}, eType);
        return doc;
    }

    // Records files and links handed to the system instead of opening them.
    FakeShell shell;
};

} // namespace

TEST_F(FrameTest, PreviewFillsTheWorkAreaHoldsOneDocumentAndClosesOnEsc)
{
    auto* preview = new TfrmPrintPreview;
    // Building the preview sets the global fraModuleExportLocal, which the tests reach everything
    // else through.
    EXPECT_EQ(fraModuleExportLocal, preview->ExportFrame());
    EXPECT_EQ(preview->windowTitle(), QStringLiteral("快速听写输出"));
    // The preview covers the primary screen's available area and has neither a minimise nor a
    // maximise button.
    EXPECT_EQ(preview->geometry(), QGuiApplication::primaryScreen()->availableGeometry());
    EXPECT_FALSE(preview->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(preview->windowFlags() & Qt::WindowMaximizeButtonHint);

    // A second CreateRTFDoc replaces the first document: the page count stays 1, the tab is named
    // 未命名1, and the new document is the active one.
    TfraRTFDoc* first = fraModuleExportLocal->CreateRTFDoc();
    TfraRTFDoc* second = fraModuleExportLocal->CreateRTFDoc();
    EXPECT_NE(first, second);
    ASSERT_EQ(fraModuleExportLocal->pcExport->count(), 1);
    EXPECT_EQ(fraModuleExportLocal->pcExport->tabText(0), QStringLiteral("未命名1"));
    EXPECT_EQ(fraModuleExportLocal->ActiveDoc(), second);
    second->DisplayQuickChi2Eng(QStringLiteral("单词"), QStringLiteral("a\nb"), 8, true);

    // Queued before exec, so the key press runs inside the dialog's own event loop; Esc in the
    // editor must reject the preview.
    QTimer::singleShot(0, [second] { QTest::keyClick(second->CurRVEdit(), Qt::Key_Escape); });
    preview->show();
    second->CurRVEdit()->setFocus();
    EXPECT_FALSE(fraModuleExportLocal->pcExport->tabBar()->isVisible());
    EXPECT_EQ(preview->exec(), QDialog::Rejected);
    // Deleting the preview resets the global fraModuleExportLocal to null, so nothing can reach
    // the destroyed frame through it.
    delete preview;
    EXPECT_EQ(fraModuleExportLocal, nullptr);
}

TEST_F(FrameTest, PagesAreA4WithTheExportMarginsAndNoteTables)
{
    TfrmPrintPreview preview;
    TfraRTFDoc* doc = showNote(0);
    TPagedRichEdit* editor = doc->PagedEditor();
    // At 120 %.
    EXPECT_NEAR(editor->paperPixels().width(), 210 / 25.4 * 96 * 1.2, 0.5);
    // QMarginsF order is left, top, right, bottom: 15 mm on the left and top, 10 mm on the right
    // and bottom.
    EXPECT_EQ(editor->marginsMm(), QMarginsF(15, 15, 10, 10));
    // Style 0 paragraphs at 150 % line spacing.
    const QTextBlockFormat normal = doc->Document()->styles().blockFormat(0);
    EXPECT_EQ(normal.lineHeightType(), int(QTextBlockFormat::ProportionalHeight));
    EXPECT_EQ(normal.lineHeight(), 150);

    const QList<QTextTable*> t = tables(*doc->Document());
    ASSERT_EQ(t.size(), 2);
    EXPECT_EQ(t[0]->rows(), 2);
    EXPECT_EQ(t[0]->columns(), 8);
    // The first row holds four words with their translations, alternating across all eight cells.
    EXPECT_EQ(cellTexts(t[0])[0], (QStringList {QStringLiteral("apple"), QStringLiteral("苹果"), QStringLiteral("pear"),
                                     QStringLiteral("梨"), QStringLiteral("peach"), QStringLiteral("桃"),
                                     QStringLiteral("plum"), QStringLiteral("李子")}));
    EXPECT_EQ(t[1]->columns(), 4);

    // A long document takes several pages on screen.
    for (int i = 0; i < 200; ++i)
        doc->Document()->addText(QStringLiteral("line %1").arg(i), 0, 0);
    EXPECT_GT(editor->pageCount(), 2);
}

TEST_F(FrameTest, PrintWithoutAPrinterWritesAnA4PdfWithPageNumbersAndPictures)
{
    // With no printer installed, printing asks for a file and writes a PDF. The test relies on
    // that and stops at once otherwise.
    ASSERT_FALSE(HasSystemPrinter()) << "this test expects a machine without printers";
    // Q1 has only a question. Q2 is inserted directly, so its question is NULL and its annex holds
    // text and one 300 × 120 picture.
    const qint64 n1 = addQuestion(QStringLiteral("Q1"), QStringLiteral("opening question"), QString(), QString());
    RtDocument annex;
    annex.addText(QStringLiteral("picture below"), 0, 0);
    annex.addPicture(makePng(300, 120, 5), QStringLiteral("PIC"));
    exec(QStringLiteral("insert into tb_question (id, question, annex) values ('Q2', NULL, ?)"), {RtBlob::save(annex)});

    TfrmPrintPreview preview;
    TfraRTFDoc* doc = fraModuleExportLocal->CreateRTFDoc();
    // Only the question and annex parts are exported, so Q1 gives its question and Q2 its annex.
    doc->DisplayQuestions({QStringLiteral("Q1"), QStringLiteral("Q2")}, exportFlag(oQuestion) | exportFlag(oAnnex));
    // Eighty more rows make at least two pages, so the page numbering is checked beyond the first
    // page.
    for (int i = 1; i <= 80; ++i)
        doc->Document()->addText(QStringLiteral("row %1").arg(i), 0, 0);

    // Cancelling the file dialog prints nothing.
    fraModuleExportLocal->actPrint1->trigger();
    EXPECT_TRUE(shell.opened.isEmpty());

    const QString file = appPath.file(QStringLiteral("out"));
    dialogs.fileAnswers = {file};
    fraModuleExportLocal->actPrint1->trigger();
    // ".pdf" is appended to the chosen name, and the finished file is handed to the shell to open.
    ASSERT_EQ(shell.opened, QStringList {file + QStringLiteral(".pdf")});
    const QString pdf = shell.opened[0];
    EXPECT_TRUE(pdfInfo(pdf).contains(QStringLiteral("(A4)"))) << pdfInfo(pdf).toStdString();
    const QStringList pages = pdfPages(pdf);
    ASSERT_GE(pages.size(), 2);
    // Each page's first line must be its own number in the form "- n -", counting from 1.
    for (int i = 0; i < pages.size(); ++i)
        EXPECT_EQ(pages[i].trimmed().section(QLatin1Char('\n'), 0, 0).trimmed(), QStringLiteral("- %1 -").arg(i + 1));
    const QString firstPage = pages[0];
    // Heading 1 carries Q1's rowid. The order heading 1, question, heading 2, annex text proves
    // that each entry prints under its own heading.
    const int h1 = firstPage.indexOf(QStringLiteral("1.（编号：%1）").arg(n1));
    const int q1 = firstPage.indexOf(QStringLiteral("opening question"));
    const int h2 = firstPage.indexOf(QStringLiteral("2.（编号："));
    const int a2 = firstPage.indexOf(QStringLiteral("picture below"));
    EXPECT_TRUE(h1 >= 0 && h1 < q1 && q1 < h2 && h2 < a2) << firstPage.toStdString();
    // Q2's one picture becomes the PDF's only image.
    EXPECT_EQ(pdfImageCount(pdf), 1);
    EXPECT_TRUE(pages.last().contains(QStringLiteral("row 80")));
}

TEST_F(FrameTest, PrintedTableCellsComeInOrder)
{
    TfrmPrintPreview preview;
    TfraRTFDoc* doc = fraModuleExportLocal->CreateRTFDoc();
    // Seven words in an 8-per-row list, with one word out of numeric order, check that the cells
    // print as given and not sorted or shuffled.
    doc->DisplayQuickChi2Eng(QStringLiteral("第一课"), QStringLiteral("one\ntwo\nthree\nfour\nnine\nsix\nseven"), 8, true);
    const QString file = appPath.file(QStringLiteral("list.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setPageLayout(doc->Printer()->pageLayout());
    // PrintTo must report 1, the same single page that pdftotext then finds.
    ASSERT_EQ(doc->PrintTo(&printer), 1);
    const QStringList pages = pdfPages(file);
    ASSERT_EQ(pages.size(), 1);
    // simplified folds every run of whitespace, so the page number, the title and the cells split
    // into single words.
    const QStringList words = pages[0].simplified().split(QLatin1Char(' '));
    EXPECT_EQ(words, (QStringList {QStringLiteral("-"), QStringLiteral("1"), QStringLiteral("-"), QStringLiteral("第一课"),
                         QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three"), QStringLiteral("four"),
                         QStringLiteral("nine"), QStringLiteral("six"), QStringLiteral("seven")}));
}

TEST_F(FrameTest, SaveRtfWritesWhatPandocReadsBackAndOpensIt)
{
    TfrmPrintPreview preview;
    // eType 1 gives the originals only, so the translation cells come back empty.
    ASSERT_NE(showNote(1), nullptr);

    // Cancelled: nothing written, nothing opened.
    fraModuleExportLocal->actMySave->trigger();
    EXPECT_TRUE(shell.opened.isEmpty());
    // Cancelling also leaves no .rtf file in the folder.
    EXPECT_TRUE(QDir(appPath.path()).entryList({QStringLiteral("*.rtf")}).isEmpty());

    const QString file = appPath.file(QStringLiteral("笔记"));
    dialogs.fileAnswers = {file};
    fraModuleExportLocal->actMySave->trigger();
    ASSERT_EQ(shell.opened, QStringList {file + QStringLiteral(".rtf")});
    // The pandoc reader parses the saved file. Five words with empty translation columns give two
    // rows of eight cells, with grape alone in the second row.
    const PandocDoc read = pandocRead(shell.opened[0]);
    EXPECT_EQ(read.paragraphs, QStringList {QStringLiteral("笔记 N1")});
    ASSERT_EQ(read.tables.size(), 2);
    EXPECT_EQ(read.tables[0],
        (QList<QStringList> {{QStringLiteral("apple"), QString(), QStringLiteral("pear"), QString(),
                                 QStringLiteral("peach"), QString(), QStringLiteral("plum"), QString()},
            {QStringLiteral("grape"), QString(), QString(), QString(), QString(), QString(), QString(), QString()}}));
    // The sentence table has one sentence and three empty cells.
    EXPECT_EQ(read.tables[1], (QList<QStringList> {{QStringLiteral("I like it."), QString(), QString(), QString()}}));
}

TEST_F(FrameTest, SaveRtfReportsAFileThatCannotBeWritten)
{
    TfrmPrintPreview preview;
    fraModuleExportLocal->CreateRTFDoc()->DisplayQuickChi2Eng(QStringLiteral("t"), QStringLiteral("x"), 2, true);
    // The path runs through folders that do not exist, so the file cannot be written: an error is
    // shown and nothing is opened.
    dialogs.fileAnswers = {appPath.file(QStringLiteral("no/such/folder/x.rtf"))};
    fraModuleExportLocal->actMySave->trigger();
    EXPECT_TRUE(shell.opened.isEmpty());
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("错误"));
    EXPECT_TRUE(dialogs.messages[0].text.startsWith(QStringLiteral("文档没有保存")));
}

TEST_F(FrameTest, OpenAcceptsOnlyTheProgramsOwnDocuments)
{
    TfrmPrintPreview preview;
    TfraRTFDoc* doc = fraModuleExportLocal->CreateRTFDoc();
    doc->DisplayQuickChi2Eng(QStringLiteral("kept"), QStringLiteral("x"), 2, true);
    const QString foreign = appPath.file(QStringLiteral("foreign.rvf"));
    const QString empty = appPath.file(QStringLiteral("empty.rvf"));
    const QString ours = appPath.file(QStringLiteral("ours.rvf"));
    // RTF text under a .rvf name, an empty file, and a real RtBlob document; only the last one may
    // load.
    writeBytes(foreign, "{\\rtf1 hello}");
    writeBytes(empty, QByteArray());
    RtDocument saved;
    saved.addText(QStringLiteral("from file"), 0, 0);
    writeBytes(ours, RtBlob::save(saved));

    // Each trigger takes the next answer in order: foreign, then empty, then ours.
    dialogs.fileAnswers = {foreign, empty, ours};
    QAction* open = fraModuleExportLocal->actlstRV->action(QStringLiteral("rvActionOpen1"));
    ASSERT_EQ(open->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
    open->trigger();
    open->trigger();
    // Both rejected files give a warning starting with 无法打开 and leave the current document as it
    // was.
    ASSERT_EQ(dialogs.messages.size(), 2);
    for (const auto& m : dialogs.messages) {
        EXPECT_EQ(m.icon, DialogService::Icon::Warning);
        EXPECT_TRUE(m.text.startsWith(QStringLiteral("无法打开"))) << m.text.toStdString();
    }
    EXPECT_EQ(paragraphTexts(*doc->Document()), QStringList {QStringLiteral("kept")});
    open->trigger();
    EXPECT_EQ(paragraphTexts(*doc->Document()), QStringList {QStringLiteral("from file")});

    // rvActionNew1 empties the document in place; doc still points at the same frame.
    fraModuleExportLocal->actlstRV->action(QStringLiteral("rvActionNew1"))->trigger();
    EXPECT_TRUE(doc->Document()->isEmpty());
}

TEST_F(FrameTest, ShortcutsToggleBoldItalicUnderline)
{
    TfrmPrintPreview preview;
    TfraRTFDoc* doc = fraModuleExportLocal->CreateRTFDoc();
    doc->Document()->addText(QStringLiteral("word"), 0, 0);
    preview.show();
    // The window must be active and the editor focused for the Ctrl shortcuts to reach it.
    QApplication::setActiveWindow(&preview);
    RichEditor* editor = doc->CurRVEdit();
    editor->setFocus();
    editor->selectAll();
    // Each shortcut applies to the selection; a second Ctrl+B turns bold off again.
    QTest::keyClick(editor, Qt::Key_B, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_I, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_U, Qt::ControlModifier);
    QTextCharFormat f = editor->currentCharFormat();
    EXPECT_EQ(f.fontWeight(), int(QFont::Bold));
    EXPECT_TRUE(f.fontItalic());
    EXPECT_TRUE(f.fontUnderline());
    QTest::keyClick(editor, Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(editor->currentCharFormat().fontWeight(), int(QFont::Normal));
}

// A link in the editable document opens its target on Ctrl+click; a plain
// click only places the caret.
TEST_F(FrameTest, CtrlClickFollowsALink)
{
    TfrmPrintPreview preview;
    TfraRTFDoc* doc = fraModuleExportLocal->CreateRTFDoc();
    doc->Document()->addText(QStringLiteral("see "), 0, 0);
    // "see " takes positions 0 to 3, so the link text covers 4 to 12. The next paragraph starts at
    // 13, which puts position 14 in plain text.
    doc->Document()->addText(QStringLiteral("the page"), 4, RtDocument::Continue, QStringLiteral("https://example.org/lesson"));
    doc->Document()->addText(QStringLiteral("plain text after"), 0, 0);
    preview.show();
    QApplication::setActiveWindow(&preview);
    RichEditor* editor = doc->CurRVEdit();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    const auto pointAt = [&](int position) {
        QTextCursor c(editor->document());
        c.setPosition(position);
        // Three pixels right of the caret's centre, so the click falls on the character after the
        // position rather than on its edge.
        return editor->cursorRect(c).center() + QPoint(3, 0);
    };
    const QPoint link = pointAt(6);
    // A plain click on the link opens nothing.
    QTest::mouseClick(editor->viewport(), Qt::LeftButton, Qt::NoModifier, link);
    EXPECT_TRUE(shell.opened.isEmpty());
    QTest::mouseClick(editor->viewport(), Qt::LeftButton, Qt::ControlModifier, pointAt(14));
    EXPECT_TRUE(shell.opened.isEmpty()); // not on the link
    QTest::mouseClick(editor->viewport(), Qt::LeftButton, Qt::ControlModifier, link);
    EXPECT_EQ(shell.opened, QStringList {QStringLiteral("https://example.org/lesson")});
}

// Tab stops are set with the mouse on the ruler for the selected paragraphs,
// of the kind the corner selector shows, and reach the RTF file.
TEST_F(FrameTest, TabStopsAreAddedMovedAndRemovedOnTheRuler)
{
    TfrmPrintPreview preview;
    TfraRTFDoc* doc = fraModuleExportLocal->CreateRTFDoc();
    doc->Document()->addText(QStringLiteral("a\tb\tc"), 0, 0);
    doc->Document()->addText(QStringLiteral("1\t2.5\t3"), 0, 0);
    doc->Document()->addText(QStringLiteral("untouched"), 0, 0);
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    RichEditor* editor = doc->CurRVEdit();
    QTextCursor both(editor->document());
    // The selection runs from inside the first paragraph into the second, so ruler edits apply to
    // both and the third stays untouched.
    both.setPosition(1);
    both.setPosition(editor->document()->findBlockByNumber(1).position() + 1, QTextCursor::KeepAnchor);
    editor->setTextCursor(both);

    TRuler* ruler = doc->rulerHorizontal;
    const qreal zoom = TPagedRichEdit::zoom();
    // Converts a layout-pixel offset from the left margin into a ruler x, scaled by the zoom. Tab
    // clicks go 4 px above the ruler's bottom edge.
    const auto at = [&](qreal layoutPx) {
        return QPoint(qRound(ruler->markerPosition(TRuler::MarginStart) + layoutPx * zoom), ruler->height() - 4);
    };
    const auto tabs = [&](int block) {
        QList<std::pair<int, int>> out; // rounded position, kind
        for (const QTextOption::Tab& t : editor->document()->findBlockByNumber(block).blockFormat().tabPositions())
            out.append({qRound(t.position), int(t.type)});
        return out;
    };
    const auto click = [&](QPoint from, QPoint to) {
        QTest::mousePress(ruler, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseRelease(ruler, Qt::LeftButton, Qt::NoModifier, to);
    };

    // From left, two selector clicks give right, one more gives decimal, and two more give centre.
    EXPECT_EQ(doc->rulerItemSelector->toolTip(), QStringLiteral("左对齐制表位"));
    click(at(50), at(50));
    QTest::mouseClick(doc->rulerItemSelector, Qt::LeftButton);
    QTest::mouseClick(doc->rulerItemSelector, Qt::LeftButton);
    EXPECT_EQ(doc->rulerItemSelector->toolTip(), QStringLiteral("右对齐制表位"));
    click(at(300), at(300));
    // Stops at layout pixels 50 and 300, left and right aligned, set on both selected paragraphs.
    const QList<std::pair<int, int>> added = {{50, QTextOption::LeftTab}, {300, QTextOption::RightTab}};
    EXPECT_EQ(tabs(0), added);
    EXPECT_EQ(tabs(1), added);
    EXPECT_EQ(ruler->tabPositions().size(), 2);

    // Moved by a drag; the right stop dragged off the ruler goes.
    click(at(50), at(120));
    // Released 80 px below the ruler, the right stop is removed instead of moved.
    click(at(300), at(300) + QPoint(0, 80));
    const QList<std::pair<int, int>> moved = {{120, QTextOption::LeftTab}};
    EXPECT_EQ(tabs(0), moved);
    EXPECT_EQ(tabs(1), moved);
    // The third paragraph was never selected and has no stops.
    EXPECT_TRUE(tabs(2).isEmpty());

    // Centre and decimal stops, in the RTF a word processor reads.
    QTest::mouseClick(doc->rulerItemSelector, Qt::LeftButton);
    EXPECT_EQ(doc->rulerItemSelector->toolTip(), QStringLiteral("小数点对齐制表位"));
    click(at(240), at(240));
    QTest::mouseClick(doc->rulerItemSelector, Qt::LeftButton);
    QTest::mouseClick(doc->rulerItemSelector, Qt::LeftButton);
    EXPECT_EQ(doc->rulerItemSelector->toolTip(), QStringLiteral("居中制表位"));
    click(at(400), at(400));
    const QString file = appPath.file(QStringLiteral("tabs"));
    dialogs.fileAnswers = {file};
    fraModuleExportLocal->actMySave->trigger();
    ASSERT_EQ(shell.opened.size(), 1);
    QFile rtf(shell.opened[0]);
    ASSERT_TRUE(rtf.open(QIODevice::ReadOnly));
    const QByteArray bytes = rtf.readAll();
    // 120, 240 and 400 px at 0.75 pt per pixel and 20 twips per point give 1800, 3600 and 6000
    // twips. The sequence appears twice, once per selected paragraph.
    EXPECT_EQ(bytes.count("\\tx1800\\tqdec\\tx3600\\tqc\\tx6000"), 2) << bytes.constData();
    const PandocDoc pandoc = pandocRead(shell.opened[0]);
    // In the pandoc reader's paragraph text the tab characters read as spaces.
    EXPECT_TRUE(pandoc.paragraphs.contains(QStringLiteral("1 2.5 3"))) << pandoc.paragraphs.join('|').toStdString();
    const OfficeDoc office = officeRead(shell.opened[0]);
    QStringList stops;
    // The office reader reports each stop as kind@points, with the decimal stop called char;
    // paragraphs with no text are left out.
    for (const OfficeParagraph& p : office.paragraphs) {
        QStringList line;
        for (const OfficeTabStop& t : p.tabs)
            line.append(QStringLiteral("%1@%2").arg(t.type).arg(qRound(t.positionPt)));
        if (!p.text.isEmpty())
            stops.append(p.text + QLatin1Char(':') + line.join(QLatin1Char(' ')));
    }
    EXPECT_EQ(stops, (QStringList {QStringLiteral("a\tb\tc:left@90 char@180 center@300"),
                         QStringLiteral("1\t2.5\t3:left@90 char@180 center@300"), QStringLiteral("untouched:")}));
}

// In a table the ruler shows the column edges where the layout put them; an
// edge dragged with the mouse lands where it was let go, the column after it
// gives up the width, the text stays in its cells, one undo takes it back,
// and the RTF file carries the new widths.
TEST_F(FrameTest, TableColumnEdgesAreDraggedOnTheRuler)
{
    TfrmPrintPreview preview;
    TfraRTFDoc* doc = showNote(0);
    RichEditor* editor = doc->CurRVEdit();
    // A table with borders, cell padding and spacing after the note's.
    QTextTableFormat boxed;
    // Border, padding and spacing are all non-zero, so the column edges must take them into
    // account.
    boxed.setBorder(1);
    boxed.setCellPadding(5);
    boxed.setCellSpacing(3);
    boxed.setWidth(QTextLength(QTextLength::PercentageLength, 60));
    QTextCursor end(editor->document());
    end.movePosition(QTextCursor::End);
    QTextTable* second = end.insertTable(1, 3, boxed);
    for (int c = 0; c < 3; ++c)
        second->cellAt(0, c).firstCursorPosition().insertText(QStringList {"one", "two", "three"}[c]);
    // The skins draw a border round the editor, which moves its view off the rulers' origin.
    preview.setStyleSheet(QStringLiteral("RichEditor { border: 4px solid #3c424a; }"));
    preview.show();
    // Room for the page's whole width at 120 %: nothing scrolled sideways.
    preview.resize(1400, 1000);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    QApplication::processEvents();
    TRuler* ruler = doc->rulerHorizontal;
    // Where a ruler position is in the frame, and whether a line of the page
    // (dotted margin or cell lines) crosses a spot of the frame.
    const auto inFrame = [&](TRuler* r, qreal at) { return r->mapTo(doc, r == ruler ? QPointF(at, 0) : QPointF(0, at)); };
    // Scans six pixels from the spot, downward for an upright line and rightward otherwise. Any
    // pixel darker than gray 230 counts as a line.
    const auto lineAt = [](const QImage& shot, int x, int y, bool upright) {
        for (int step = 0; step < 6; ++step) {
            const QRgb p = shot.pixel(upright ? x : x + step, upright ? y + step : y);
            if (qGray(p) < 230)
                return true;
        }
        return false;
    };
    {
        const QImage shot = doc->grab().toImage();
        const int below = editor->viewport()->mapTo(doc, QPoint(0, editor->viewport()->height() - 20)).y();
        const int x = qRound(inFrame(ruler, ruler->markerPosition(TRuler::MarginStart)).x());
        // The dotted margin line must stand at the ruler's margin marker and not 3 px to either
        // side, so ruler and page agree.
        EXPECT_TRUE(lineAt(shot, x, below, true)) << "the left margin at x " << x;
        EXPECT_FALSE(lineAt(shot, x - 3, below, true) || lineAt(shot, x + 3, below, true));
        TRuler* vertical = doc->rulerVertical;
        const int y = qRound(inFrame(vertical, vertical->markerPosition(TRuler::MarginStart)).y());
        // The top margin is checked 300 px to the right of the left margin, inside the page body.
        EXPECT_TRUE(lineAt(shot, x + 300, y, false)) << "the top margin at y " << y;
        EXPECT_FALSE(lineAt(shot, x + 300, y - 3, false) || lineAt(shot, x + 300, y + 3, false));
    }
    QTextTable* words = tables(*doc->Document()).value(0);
    ASSERT_TRUE(words);
    ASSERT_EQ(words->columns(), 8);
    editor->moveCursor(QTextCursor::Start);
    EXPECT_TRUE(ruler->columnEdges().isEmpty()) << "the caret is in the title, outside the tables";
    editor->setTextCursor(words->cellAt(0, 2).firstCursorPosition());

    // The word table fills the body: its outer edges are the margins, its columns share it equally.
    const QList<qreal> wordEdges = ruler->columnEdges();
    // Eight columns have nine edges, with the first and last on the margins.
    ASSERT_EQ(wordEdges.size(), 9);
    EXPECT_NEAR(wordEdges.first(), ruler->markerPosition(TRuler::MarginStart), 1.5);
    EXPECT_NEAR(wordEdges.last(), ruler->markerPosition(TRuler::MarginEnd), 1.5);
    // The body is 210 − 15 − 10 = 185 mm, which at 96 dpi and 120 % is about 839 px, so each
    // column is about 104.9 px.
    const qreal column = (wordEdges.last() - wordEdges.first()) / 8;
    for (int c = 1; c < 8; ++c)
        EXPECT_NEAR(wordEdges[c], wordEdges.first() + c * column, 1.5) << "edge " << c;

    QAbstractTextDocumentLayout* layout = editor->document()->documentLayout();
    // Layout x on the ruler: through the view, scrolled.
    const qreal view = editor->viewport()->mapTo(doc, QPoint()).x() - ruler->mapTo(doc, QPoint()).x()
        - editor->horizontalScrollBar()->value();
    // Reads the edges from the table itself, not from the ruler, so the caret's position does not
    // matter.
    const auto edgeNow = [&](QTextTable* t, int e) { return TableColumnEdges(t, TPagedRichEdit::zoom())[e] + view; };
    struct Case {
        QTextTable* table;
        int edge;
        int shift;
        bool lands; // false: the neighbour's longest word stops it on the way
    };
    QList<qreal> after;
    // Edge 4 pushed 100 px right would squeeze the next column below its longest word, so it stops
    // short. The other drags land where released, and the last one moves left.
    for (const Case& k : {Case {words, 2, 40, true}, Case {words, 4, 100, false}, Case {second, 1, 40, true},
             Case {second, 2, -40, true}}) {
        SCOPED_TRACE(testing::Message() << "columns " << k.table->columns() << ", edge " << k.edge);
        // The ruler shows only the edges of the table the caret is in.
        editor->setTextCursor(k.table->cellAt(0, k.edge).firstCursorPosition());
        const QList<qreal> before = ruler->columnEdges();
        ASSERT_EQ(before.size(), k.table->columns() + 1);
        const QPoint from(qRound(before[k.edge]), 12), to(qRound(before[k.edge]) + k.shift, 12);
        QTest::mousePress(ruler, Qt::LeftButton, {}, from);
        QTest::mouseMove(ruler, to);
        QTest::mouseRelease(ruler, Qt::LeftButton, {}, to);
        after = ruler->columnEdges();
        ASSERT_EQ(after.size(), before.size());
        for (int e = 0; e < after.size(); ++e) {
            if (e == k.edge && !k.lands) {
                // The stopped edge must have moved more than 20 px and stopped more than 20 px
                // short of the release point.
                EXPECT_GT(after[e], before[e] + 20);
                EXPECT_LT(after[e], to.x() - 20);
            } else {
                // Every edge except the dragged one stays put, so only the column after the edge
                // gives up width.
                EXPECT_NEAR(after[e], e == k.edge ? to.x() : before[e], 1.5) << "edge " << e;
            }
        }
        // Every cell's text within its column, on one line as before.
        for (int c = 0; c < k.table->columns(); ++c) {
            const QTextBlock block = editor->document()->findBlock(k.table->cellAt(0, c).firstPosition());
            const QRectF box = layout->blockBoundingRect(block).translated(view, 0);
            // A second line in a cell would mean its column got narrower than its text.
            ASSERT_EQ(block.layout()->lineCount(), 1) << block.text().toStdString();
            const qreal textRight = box.left() + block.layout()->lineAt(0).naturalTextWidth();
            EXPECT_GE(box.left(), after[c]) << block.text().toStdString();
            EXPECT_LE(textRight, after[c + 1]) << block.text().toStdString();
        }
        if (k.table != second)
            continue;
        // On screen: the cell borders between two columns stand at the edge,
        // nothing else crosses the row above the text.
        const QImage shot = doc->grab().toImage();
        const int top = qRound(layout->blockBoundingRect(k.table->cellAt(0, 0).firstCursorPosition().block()).top());
        // Three pixels above the first cell's text, converted to frame coordinates, is a row where
        // only borders may be inked.
        const int y = editor->viewport()->mapTo(doc, QPoint(0, top - 3 - editor->verticalScrollBar()->value())).y();
        QList<qreal> edges;
        for (const qreal x : after)
            edges.append(inFrame(ruler, x).x());
        QList<int> inked;
        // Starting 8 px in from the outer edges skips the table's outer border. Dark pixels within
        // 4 px of an inner edge are allowed; any other one is a stray line.
        for (int x = qRound(edges.first()) + 8; x < qRound(edges.last()) - 8; ++x) {
            if (qGray(shot.pixel(x, y)) < 200)
                inked.append(x);
        }
        for (int e = 1; e + 1 < edges.size(); ++e)
            inked.removeIf([&](int x) { return qAbs(x - edges[e]) <= 4; });
        EXPECT_TRUE(inked.isEmpty()) << "ink off the edges at x " << inked.value(0);
        // A sum below 400 means the pixels 2 px either side of the edge are dark on average, so a
        // border is really drawn there.
        for (int e = 1; e + 1 < edges.size(); ++e)
            EXPECT_LT(qGray(shot.pixel(qRound(edges[e]) - 2, y)) + qGray(shot.pixel(qRound(edges[e]) + 2, y)), 400);
    }
    // Dragging edges must not move text between cells: column 2 still holds pear.
    EXPECT_EQ(words->cellAt(0, 2).firstCursorPosition().block().text(), QStringLiteral("pear"));

    // One undo step takes back one drag; redo brings it again.
    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_NEAR(edgeNow(second, 2), after[2] + 40, 1.5);
    EXPECT_NEAR(edgeNow(words, 2), wordEdges[2] + 40, 1.5);
    QTest::keyClick(editor, Qt::Key_Y, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_NEAR(edgeNow(second, 2), after[2], 1.5);
    // after is reused for the word table's edges, which the stored and exported widths are
    // compared against.
    after = TableColumnEdges(words, TPagedRichEdit::zoom());

    // The widths are kept in the stored document.
    RtDocument stored;
    // The document is saved and reloaded through RtBlob. Each column must come back as a fixed
    // width within 0.01 of the width set.
    ASSERT_EQ(RtBlob::load(RtBlob::save(*doc->Document()), &stored).status, RtBlobStatus::Ok);
    const QList<QTextLength> kept = tables(stored).value(0)->format().columnWidthConstraints();
    const QList<QTextLength> set = words->format().columnWidthConstraints();
    ASSERT_EQ(kept.size(), set.size());
    for (qsizetype c = 0; c < set.size(); ++c) {
        EXPECT_EQ(kept[c].type(), QTextLength::FixedLength);
        EXPECT_NEAR(kept[c].rawValue(), set[c].rawValue(), 0.01);
    }

    // Scrolled sideways in a narrow window, the marks still stand over the cell lines.
    preview.resize(800, 700);
    editor->setTextCursor(words->cellAt(0, 1).firstCursorPosition());
    QApplication::processEvents();
    ASSERT_GT(editor->horizontalScrollBar()->maximum(), 100);
    editor->horizontalScrollBar()->setValue(100);
    QApplication::processEvents();
    {
        const QImage shot = doc->grab().toImage();
        const QRectF cell = layout->blockBoundingRect(words->cellAt(0, 1).firstCursorPosition().block());
        const int y = editor->viewport()->mapTo(doc, QPoint(0, qRound(cell.top()) + 4 - editor->verticalScrollBar()->value())).y();
        const QList<qreal> shown = ruler->columnEdges();
        ASSERT_EQ(shown.size(), 9);
        // Only inner edges 1 to 3 are checked after the 100 px scroll.
        for (int e = 1; e < 4; ++e) {
            const int x = qRound(inFrame(ruler, shown[e]).x());
            EXPECT_TRUE(lineAt(shot, x, y, true)) << "edge " << e << " at x " << x;
            EXPECT_FALSE(lineAt(shot, x - 3, y, true)) << "edge " << e << " at x " << x;
        }
    }

    // The RTF file: the word table's cell edges in twips (15 per pixel of 96 dpi).
    const QString file = appPath.file(QStringLiteral("columns.rtf"));
    dialogs.fileAnswers = {file};
    fraModuleExportLocal->actMySave->trigger();
    const QByteArray rtf = fileBytes(file);
    // Only the first \trowd row, up to its \row, is parsed. Its \cellx values are each cell's
    // right edge measured from the row's left, in twips: a 104.9 px column at 120 % is 87.4 px at
    // 96 dpi, or about 1311 twips.
    const qsizetype row = rtf.indexOf("\\trowd");
    ASSERT_GE(row, 0);
    QList<int> cellx;
    const QString firstRow = QString::fromLatin1(rtf.mid(row, rtf.indexOf("\\row", row) - row));
    for (const QRegularExpressionMatch& m : QRegularExpression(QStringLiteral("\\\\cellx(\\d+)")).globalMatch(firstRow))
        cellx.append(m.captured(1).toInt());
    ASSERT_EQ(cellx.size(), 8) << firstRow.toStdString();
    for (int c = 0; c < 8; ++c)
        EXPECT_NEAR(cellx[c], (after[c + 1] - after[0]) / TPagedRichEdit::zoom() * 15, 20) << "column " << c;
    const PandocDoc pandoc = pandocRead(file);
    ASSERT_FALSE(pandoc.tables.isEmpty());
    EXPECT_EQ(pandoc.tables[0].value(0), (QStringList {QStringLiteral("apple"), QStringLiteral("苹果"),
                                             QStringLiteral("pear"), QStringLiteral("梨"), QStringLiteral("peach"),
                                             QStringLiteral("桃"), QStringLiteral("plum"), QStringLiteral("李子")}));
    const OfficeDoc office = officeRead(file);
    ASSERT_FALSE(office.tables.isEmpty());
    // Each column's own width is divided by the zoom and converted at 0.75 pt per pixel.
    const QList<double> widths = office.tables[0].columnWidthsPt;
    ASSERT_EQ(widths.size(), 8);
    // Three quarters of a point per pixel of 96 dpi.
    for (int c = 0; c < 8; ++c)
        EXPECT_NEAR(widths[c], (after[c + 1] - after[c]) / TPagedRichEdit::zoom() * 0.75, 1.5) << "column " << c;
    EXPECT_NEAR(widths[1] - widths[0], 25, 1.5) << "40 pixels at 120 % are 25 points";
}

// A column edge standing on a centimetre number leaves the number readable:
// the number's box looks as it does with no table, and the edge still shows.
TEST_F(FrameTest, ColumnMarksLeaveTheRulerNumbersReadable)
{
    TfrmPrintPreview preview;
    TfraRTFDoc* doc = showNote(0);
    RichEditor* editor = doc->CurRVEdit();
    preview.show();
    preview.resize(1400, 1000);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    QApplication::processEvents();
    TRuler* ruler = doc->rulerHorizontal;
    QTextTable* words = tables(*doc->Document()).value(0);
    ASSERT_TRUE(words);
    // The third column's left edge onto the nearest centimetre number.
    editor->setTextCursor(words->cellAt(0, 2).firstCursorPosition());
    const qreal edge = ruler->columnEdges().value(2);
    // One centimetre in ruler pixels; the edge is moved to the whole-centimetre mark nearest it,
    // counted from the margin.
    const qreal cm = 10 * TPagedRichEdit::pixelsPerMm();
    const qreal start = ruler->markerPosition(TRuler::MarginStart);
    const int number = qRound((edge - start) / cm);
    ASSERT_GT(number, 0);
    const int at = qRound(start + number * cm);
    QTest::mousePress(ruler, Qt::LeftButton, {}, QPoint(qRound(edge), 12));
    QTest::mouseMove(ruler, QPoint(at, 12));
    QTest::mouseRelease(ruler, Qt::LeftButton, {}, QPoint(at, 12));
    ASSERT_NEAR(ruler->columnEdges().value(2), at, 1.5);
    const QImage marked = ruler->grab().toImage();
    // The same ruler with the caret in the title, outside the table.
    editor->moveCursor(QTextCursor::Start);
    ASSERT_TRUE(ruler->columnEdges().isEmpty());
    const QImage plain = ruler->grab().toImage();

    // The number's box: ink where the plain ruler has it, and nothing else.
    const QRect box(at - 10, 0, 21, ruler->height());
    int ink = 0;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            // Only pixels dark in the plain ruler (gray below 128) are compared. Those are the
            // digits, and they must look the same with the mark drawn.
            if (qGray(plain.pixel(x, y)) < 128) {
                ++ink;
                EXPECT_EQ(qGray(marked.pixel(x, y)), qGray(plain.pixel(x, y))) << "number " << number << " at " << x << "," << y;
            }
        }
    }
    // More than five dark pixels shows that a number is drawn there at all.
    EXPECT_GT(ink, 5) << "no number drawn at " << at;
    // The mark itself stands there too.
    int mark = 0;
    for (int y = 0; y < ruler->height(); ++y)
        mark += marked.pixel(at, y) != plain.pixel(at, y);
    EXPECT_GE(mark, 3);
}

TEST_F(FrameTest, ClosingThePageAsksAndReportsTheEmptyFrame)
{
    TfrmPrintPreview preview;
    fraModuleExportLocal->CreateRTFDoc();
    QSignalSpy cleared(fraModuleExportLocal, &TfraModuleExportLocal::OnDocCleared);
    // The first close prompt is answered No and keeps the document. The second is answered Yes,
    // which closes it and emits OnDocCleared once.
    dialogs.messageAnswers = {DialogService::mrNo, DialogService::mrYes};
    emit fraModuleExportLocal->pcExport->tabCloseRequested(0);
    EXPECT_EQ(fraModuleExportLocal->pcExport->count(), 1);
    EXPECT_EQ(cleared.count(), 0);
    emit fraModuleExportLocal->pcExport->tabCloseRequested(0);
    EXPECT_EQ(fraModuleExportLocal->pcExport->count(), 0);
    EXPECT_EQ(cleared.count(), 1);
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("是否要关闭当前文档？"));
    // Without a document the toolbar's actions do nothing.
    fraModuleExportLocal->actMySave->trigger();
    EXPECT_EQ(dialogs.messages.size(), 2);
}

TEST_F(FrameTest, PrintOptionsStoreOnlyOnOkAndOnlyWithinOneToTen)
{
    // Values outside 1 to 10 are clamped when shown: 0 becomes 1, 7 stays, and 25 becomes 10.
    IniOptions->PrintWordPerRow = 0; // a hand-edited file
    IniOptions->PrintPhrasePerRow = 7;
    IniOptions->PrintSentencePerRow = 25;
    {
        TfrmPrintOptions dialog;
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("打印设置"));
        EXPECT_EQ(dialog.spinEdtWord->value(), 1);
        EXPECT_EQ(dialog.spinEdtPhrase->value(), 7);
        EXPECT_EQ(dialog.spinEdtSentence->value(), 10);
        // Defaults, then cancel: nothing stored.
        dialog.btnDefault->click();
        EXPECT_EQ(dialog.spinEdtWord->value(), 4);
        EXPECT_EQ(dialog.spinEdtPhrase->value(), 3);
        EXPECT_EQ(dialog.spinEdtSentence->value(), 2);
        dialog.btnCancel->click();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    EXPECT_EQ(IniOptions->PrintWordPerRow, 0);
    EXPECT_EQ(IniOptions->PrintPhrasePerRow, 7);
    {
        TfrmPrintOptions dialog;
        dialog.show();
        dialog.spinEdtWord->selectAll();
        // Typing 15 goes past the range. Whatever the box keeps, the stored value only has to fall
        // within 1 to 10.
        QTest::keyClicks(dialog.spinEdtWord, QStringLiteral("15"));
        dialog.spinEdtPhrase->setValue(5);
        dialog.btnOK->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    EXPECT_GE(IniOptions->PrintWordPerRow, 1);
    EXPECT_LE(IniOptions->PrintWordPerRow, 10);
    EXPECT_EQ(IniOptions->PrintPhrasePerRow, 5);
    // The sentence value, clamped to 10 when shown, is stored on OK although it was never touched.
    EXPECT_EQ(IniOptions->PrintSentencePerRow, 10);
}

TEST_F(FrameTest, PageSetupAppliesToThePagesThePrintAndTheRtfFile)
{
    TfrmPrintPreview preview;
    TfraRTFDoc* doc = fraModuleExportLocal->CreateRTFDoc();
    doc->DisplayQuickChi2Eng(QStringLiteral("t"), QStringLiteral("x"), 2, true);
    // The dialog shows the export page in centimetres; the user picks A5
    // landscape, 2 cm all round.
    bool shown = false;
    // The dialog is modal, so a zero-delay timer inspects and fills it from inside its own event
    // loop; shown stays false if no page-setup dialog is active.
    QTimer::singleShot(0, [&shown] {
        auto* dialog = qobject_cast<TfrmPageSetup*>(QApplication::activeModalWidget());
        shown = dialog != nullptr;
        if (!dialog)
            return;
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("页面设置"));
        EXPECT_EQ(dialog->font().family(), QStringLiteral("宋体"));
        EXPECT_EQ(dialog->font().pointSize(), 12);
        EXPECT_EQ(dialog->cbbPaper->currentText(), QPageSize::name(QPageSize::A4));
        EXPECT_TRUE(dialog->rbPortrait->isChecked());
        // The A4 export margins of 15, 15, 10 and 10 mm are shown as 1.50 and 1.00 cm.
        EXPECT_EQ(dialog->spinEdtLeft->text(), QStringLiteral("1.50 厘米"));
        EXPECT_EQ(dialog->spinEdtTop->text(), QStringLiteral("1.50 厘米"));
        EXPECT_EQ(dialog->spinEdtRight->text(), QStringLiteral("1.00 厘米"));
        EXPECT_EQ(dialog->spinEdtBottom->text(), QStringLiteral("1.00 厘米"));
        dialog->cbbPaper->setCurrentIndex(dialog->cbbPaper->findText(QPageSize::name(QPageSize::A5)));
        dialog->rbLandscape->setChecked(true);
        for (QDoubleSpinBox* spin : {dialog->spinEdtLeft, dialog->spinEdtTop, dialog->spinEdtRight, dialog->spinEdtBottom})
            spin->setValue(2);
        dialog->btnOK->click();
    });
    fraModuleExportLocal->actPageSetup1->trigger();
    ASSERT_TRUE(shown);
    // A5 is 148 × 210 mm, and landscape makes it 210 wide and 148 high.
    EXPECT_NEAR(doc->PagedEditor()->paperMm().width(), 210, 0.5);
    EXPECT_NEAR(doc->PagedEditor()->paperMm().height(), 148, 0.5);
    EXPECT_EQ(doc->PagedEditor()->marginsMm(), QMarginsF(20, 20, 20, 20));

    dialogs.fileAnswers = {appPath.file(QStringLiteral("a5.rtf"))};
    fraModuleExportLocal->actMySave->trigger();
    const QString rtf = QString::fromLatin1(fileBytes(appPath.file(QStringLiteral("a5.rtf"))));
    // At 1440 twips per inch, 210 mm ≈ 11906, 148 mm ≈ 8391 and 20 mm ≈ 1134.
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\paperw11906\\paperh8391\\margl1134\\margr1134\\margt1134\\margb1134")));

    dialogs.fileAnswers = {appPath.file(QStringLiteral("a5.pdf"))};
    fraModuleExportLocal->actPrint1->trigger();
    // 595 × 420 pt is A5 landscape at 72 pt per inch.
    EXPECT_TRUE(pdfInfo(appPath.file(QStringLiteral("a5.pdf"))).contains(QStringLiteral("595 x 420 pts")))
        << pdfInfo(appPath.file(QStringLiteral("a5.pdf"))).toStdString();
    // The printed text starts at the 2 cm margins, as the reader sees the page.
    const QList<PdfPage> pages = pdfWordBoxes(appPath.file(QStringLiteral("a5.pdf")));
    ASSERT_FALSE(pages.isEmpty());
    // 20 mm in PDF points: 20 / 25.4 × 72 ≈ 56.7.
    const double margin = 20 / 25.4 * 72;
    QRectF title;
    for (const PdfWord& word : pages[0].words)
        if (word.text == QStringLiteral("t"))
            title = word.box;
    ASSERT_FALSE(title.isNull());
    EXPECT_NEAR(title.left(), margin, 2);
    EXPECT_GE(title.top(), margin - 1);
    // Rendered at 72 dpi, so one pixel is one point and the margin is in pixels too.
    const QImage page = pdfRenderPage(appPath.file(QStringLiteral("a5.pdf")), 1, 72);
    ASSERT_FALSE(page.isNull());
    // No ink left of the left margin or right of the right one.
    for (int y = 0; y < page.height(); ++y)
        for (int x : {int(margin) - 4, page.width() - int(margin) + 4})
            ASSERT_GT(qGray(page.pixel(x, y)), 200) << x << "," << y;
}

// Margins that leave no room for text are refused with a message and the
// dialog stays; a paper the list lacks is offered as it is.
TEST_F(FrameTest, PageSetupRefusesMarginsThatLeaveNoBody)
{
    const QPageLayout a5(QPageSize(QPageSize::A5), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
        QPageLayout::Millimeter);
    TfrmPageSetup dialog(a5);
    // The spin boxes are in centimetres. 7 and 7.5 cm leave 3 mm of the 148 mm width and are
    // refused; 6.5 cm leaves 13 mm and is accepted.
    dialog.spinEdtLeft->setValue(7);
    dialog.spinEdtRight->setValue(7.5);
    dialog.btnOK->click();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("页边距太大，页面上没有留下正文的位置！"));
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    dialog.spinEdtRight->setValue(6.5);
    // PageLayout reflects the spin boxes even before OK, read back in millimetres.
    EXPECT_EQ(dialog.PageLayout().margins(QPageLayout::Millimeter), QMarginsF(70, 10, 65, 10));
    dialog.btnOK->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);

    // A custom 100 × 150 mm size is listed under its own name, and landscape turns it 150 wide and
    // 100 high.
    const QPageSize odd(QSizeF(100, 150), QPageSize::Millimeter, QStringLiteral("卡片"));
    TfrmPageSetup custom(QPageLayout(odd, QPageLayout::Landscape, QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter));
    EXPECT_EQ(custom.cbbPaper->currentText(), QStringLiteral("卡片"));
    EXPECT_TRUE(custom.rbLandscape->isChecked());
    const QPageLayout back = custom.PageLayout();
    EXPECT_NEAR(back.fullRect(QPageLayout::Millimeter).width(), 150, 0.5);
    EXPECT_NEAR(back.fullRect(QPageLayout::Millimeter).height(), 100, 0.5);

    // So is a standard paper the list lacks: OK keeps it.
    for (const QPageSize::PageSizeId id : {QPageSize::B4, QPageSize::Executive}) {
        SCOPED_TRACE(QPageSize::name(id).toStdString());
        TfrmPageSetup other(QPageLayout(QPageSize(id), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
            QPageLayout::Millimeter));
        EXPECT_EQ(other.cbbPaper->currentText(), QPageSize::name(id));
        EXPECT_EQ(other.PageLayout().pageSize().id(), id);
    }
}

TEST_F(FrameTest, RulersMoveMarginsAndIndents)
{
    TfrmPrintPreview preview;
    TfraRTFDoc* doc = fraModuleExportLocal->CreateRTFDoc();
    doc->Document()->addText(QStringLiteral("A paragraph of the document's own."), 0, 0);
    preview.show();
    // Room for a whole page at 120 %.
    preview.resize(1400, 1500);
    QApplication::processEvents();
    TRuler* ruler = doc->rulerHorizontal;
    // Ruler pixels per millimetre at the current zoom.
    const qreal mm = TPagedRichEdit::pixelsPerMm();
    // Margins are taken in the middle of the ruler, the left indent at its bottom edge.
    const auto drag = [](TRuler* r, qreal from, qreal to, int across = 12) {
        const auto point = [r, across](qreal at) {
            return r->width() > r->height() ? QPoint(qRound(at), across) : QPoint(across, qRound(at));
        };
        QTest::mousePress(r, Qt::LeftButton, {}, point(from));
        QTest::mouseMove(r, point(to));
        QTest::mouseRelease(r, Qt::LeftButton, {}, point(to));
    };

    // The left margin 10 mm further in: the pages, the print and the RTF file follow.
    const qreal left = ruler->markerPosition(TRuler::MarginStart);
    drag(ruler, left, left + 10 * mm);
    // 15 + 10 = 25 mm, and the printer's page layout follows the editor's.
    EXPECT_NEAR(doc->PagedEditor()->marginsMm().left(), 25, 0.5);
    EXPECT_NEAR(doc->Printer()->pageLayout().margins(QPageLayout::Millimeter).left(), 25, 0.5);
    // The bottom margin on the vertical ruler.
    TRuler* vertical = doc->rulerVertical;
    const qreal bottom = vertical->markerPosition(TRuler::MarginEnd);
    ASSERT_GT(bottom, 0);
    ASSERT_LT(bottom, vertical->height()) << "the window is too small for this test";
    // Dragging the bottom marker 10 mm up raises the bottom margin from 10 to 20 mm.
    drag(vertical, bottom, bottom - 10 * mm);
    EXPECT_NEAR(doc->PagedEditor()->marginsMm().bottom(), 20, 0.5);
    dialogs.fileAnswers = {appPath.file(QStringLiteral("m.rtf"))};
    fraModuleExportLocal->actMySave->trigger();
    const QString rtf = QString::fromLatin1(fileBytes(appPath.file(QStringLiteral("m.rtf"))));
    // At 1440 twips per inch: left 25 mm ≈ 1417, right 10 mm ≈ 567, top 15 mm ≈ 850 and bottom 20
    // mm ≈ 1134.
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\margl1417\\margr567\\margt850\\margb1134"))) << rtf.left(900).toStdString();

    // The left indent of the caret's paragraph 10 mm in; the first line stays.
    doc->CurRVEdit()->moveCursor(QTextCursor::Start);
    const qreal indent = ruler->markerPosition(TRuler::LeftIndent);
    // Only the left indent moves: leftMargin grows by 10 mm, about 37.8 px at 96 dpi, and
    // textIndent becomes its negative, so the first line stays where it was.
    drag(ruler, indent, indent + 10 * mm, 21);
    const QTextBlockFormat f = doc->Document()->begin().blockFormat();
    EXPECT_NEAR(f.leftMargin(), 10 * 96 / 25.4, 1);
    EXPECT_NEAR(f.leftMargin() + f.textIndent(), 0, 1);
    // A margin cannot be dragged past the other one.
    const qreal right = ruler->markerPosition(TRuler::MarginEnd);
    // Dragged all the way to x 0, the right margin stops at 210 − 25 − 20 = 165 mm, so a 20 mm
    // body remains.
    drag(ruler, right, 0);
    EXPECT_NEAR(doc->PagedEditor()->marginsMm().right(), 210 - 25 - 20, 0.5);
}
