/*
 * Tests three public helpers on a RichEditor. HighlightTexts restyles every occurrence of the
 * given words, in any letter case, into text style 3 and leaves the editor read-only.
 * AddPicture2Rve appends PNG bytes as a picture item in a paragraph of its own. RveHasPicture
 * looks only at pictures outside tables. Each test fills a fresh editor's RtDocument directly,
 * calls one helper, then reads back items, styles, cursor and undo state. marked() joins the
 * style-3 runs so that a highlight result can be compared as one string.
 */
#include "platform/richtext/RichEditor.h"
#include "platform/richtext/RtFormat.h"
#include "core/uRvePublic.h"
#include "core/uSkinContrast.h"
#include "tests/support/PngBytes.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QScrollBar>
#include <QTextBlock>
#include <QTest>
#include <QTextTable>
#include <gtest/gtest.h>

namespace {

// The 12 by 8 default serves every picture except the second one in the paragraph test, which is 5
// by 5.
QByteArray bluePng(int w = 12, int h = 8)
{
    return pngBytes(w, h, Qt::blue);
}

// The texts of the runs in text style 3, in document order.
QStringList marked(const RichEditor& editor)
{
    // RtScope::Everywhere also collects runs inside tables, and in document order, so the joined
    // result depends on where each match stands.
    QStringList runs;
    for (const RtItem& item : editor.items(RtScope::Everywhere))
        if (item.kind == RtItemKind::Text && item.styleNo == 3)
            runs.append(item.text);
    return runs;
}

} // namespace

TEST(RvePublic, HighlightTextsMarksEveryOccurrenceAndLeavesTheEditorReadOnly)
{
    RichEditor editor;
    RtDocument* doc = editor.rtDocument();
    // This paragraph holds "go", "Go" at the start of "Good", "goes" and "GO", so matching has to
    // ignore letter case and find words inside longer words.
    doc->addText(QStringLiteral("I go to school. Good goes, GO!"), 0, 0);
    // Sixty filler paragraphs make the document taller than the 200 px view, so the scroll bar
    // gets a maximum above 0. None of them contains "go".
    for (int i = 0; i < 60; ++i)
        doc->addText(QStringLiteral("line %1").arg(i), 0, 0);
    doc->addText(QStringLiteral("they went and goes"), 0, 0);
    editor.resize(300, 200);
    editor.show();
    QApplication::processEvents();
    // Scrolling to the bottom first means a value of 0 afterwards shows that the helper brought
    // the view back to the top.
    editor.verticalScrollBar()->setValue(editor.verticalScrollBar()->maximum());

    HighlightTexts({QStringLiteral("go"), QStringLiteral("goes")}, &editor);

    // "go" inside "Good" and in every letter case; "goes" in whole where it
    // stands (its "go" part was already marked by the first text).
    const QStringList runs = marked(editor);
    // Trace: the first paragraph gives go, Go, goes and GO, in that order. Of the last paragraph,
    // only "goes" matches, because "went" holds no "go".
    EXPECT_EQ(runs.join(QLatin1Char('|')), QStringLiteral("go|Go|goes|GO|goes"));
    EXPECT_TRUE(editor.isReadOnly());
    // The helper ends with the view at the top, the caret at position 0 and nothing selected.
    EXPECT_EQ(editor.verticalScrollBar()->value(), 0);
    EXPECT_EQ(editor.textCursor().position(), 0);
    EXPECT_FALSE(editor.textCursor().hasSelection());

    const RtTextStyle style = doc->styles().textStyle(3);
    EXPECT_EQ(style.look.fontWeight(), QFont::Bold);
    EXPECT_EQ(style.look.fontPointSize(), 13);
    EXPECT_EQ(style.look.foreground().color(), QApplication::palette().color(QPalette::ToolTipBase));
    // The grey-text colour, darkened in its own hue until the words read at 4.5 to 1.
    const QColor grey = QApplication::palette().color(QPalette::Disabled, QPalette::WindowText);
    // The highlight background is derived from the grey text colour, not taken straight from the
    // palette.
    const QColor ground = style.look.background().color();
    EXPECT_GE(ContrastRatio(style.look.foreground().color(), ground), 4.5);
    EXPECT_EQ(ground.hslHue(), grey.hslHue());
    EXPECT_LE(ground.lightness(), grey.lightness());
    // The marked runs show the new look.
    QTextCursor c(doc);
    c.setPosition(3);
    EXPECT_EQ(c.charFormat().fontPointSize(), 13);
    EXPECT_EQ(RtFormat::styleNo(c.charFormat()), 3);
}

// With an empty list, the editor stays writable, no run takes style 3, and style 3 keeps its
// earlier look.
TEST(RvePublic, HighlightTextsWithAnEmptyListChangesNothing)
{
    RichEditor editor;
    editor.rtDocument()->addText(QStringLiteral("go"), 0, 0);
    const RtTextStyle before = editor.rtDocument()->styles().textStyle(3);
    HighlightTexts({}, &editor);
    EXPECT_FALSE(editor.isReadOnly());
    EXPECT_TRUE(marked(editor).isEmpty());
    EXPECT_EQ(editor.rtDocument()->styles().textStyle(3).look, before.look);
}

TEST(RvePublic, AddPicture2RveOnAnEmptyDocumentGivesOneParagraphWithThePicture)
{
    RichEditor editor;
    const QByteArray png = bluePng();
    AddPicture2Rve(&editor, png, QStringLiteral("20240101120000000ABCDEF123456"));
    // On an empty document the picture goes into the one existing block rather than adding a block
    // of its own.
    EXPECT_EQ(editor.document()->blockCount(), 1);
    const QList<RtItem> items = editor.items();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items.at(0).kind, RtItemKind::Picture);
    EXPECT_EQ(items.at(0).name, QStringLiteral("20240101120000000ABCDEF123456"));
    EXPECT_EQ(items.at(0).paraStyleNo, 0);
    // The document keeps the PNG byte for byte.
    EXPECT_EQ(editor.rtDocument()->picture(items.at(0).pictureKey).bytes(), png);
    QTextCursor c(editor.document());
    c.setPosition(1);
    // Position 1 is just after the picture's character, so charFormat returns the picture's own
    // format.
    EXPECT_EQ(c.charFormat().verticalAlignment(), QTextCharFormat::AlignBaseline);

    // A second picture goes below the text as a new paragraph.
    editor.rtDocument()->addText(QStringLiteral("答案"), 0, 0);
    AddPicture2Rve(&editor, bluePng(5, 5), QStringLiteral("second"));
    EXPECT_EQ(editor.document()->blockCount(), 3);
    EXPECT_EQ(editor.items().last().name, QStringLiteral("second"));
    EXPECT_TRUE(editor.items().last().paragraphStart);

    // Bytes that do not decode as an image are rejected with std::invalid_argument.
    EXPECT_THROW(AddPicture2Rve(&editor, QByteArray("not a picture"), QStringLiteral("x")), std::invalid_argument);
}

// RveHasPicture differs from hasPicture(RtScope::Everywhere). Pictures in table cells and hot
// spots do not count for it.
TEST(RvePublic, RveHasPictureCountsTopLevelPicturesOnly)
{
    RichEditor editor;
    editor.rtDocument()->addText(QStringLiteral("题目"), 0, 0);
    EXPECT_FALSE(RveHasPicture(&editor));

    // The only picture sits inside a table.
    QTextTable* table = editor.rtDocument()->addTable(1, 2, QStringLiteral("tbl"));
    QTextCursor cell = table->cellAt(0, 1).firstCursorPosition();
    // Inserting the image straight into the cell puts a picture in the table without going through
    // AddPicture2Rve.
    cell.insertImage(editor.rtDocument()->pictureFormat(RtPicture::fromEncoded(bluePng()), QStringLiteral("inner")));
    EXPECT_TRUE(editor.hasPicture(RtScope::Everywhere));
    EXPECT_FALSE(RveHasPicture(&editor));

    // A hot spot is not a picture either.
    editor.rtDocument()->addText(QStringLiteral("点击"), 0, 0);
    editor.rtDocument()->addHotSpot(QImage(4, 4, QImage::Format_RGB32), QStringLiteral("spot"), QStringLiteral("t"));
    EXPECT_FALSE(RveHasPicture(&editor));

    AddPicture2Rve(&editor, bluePng(), QStringLiteral("top"));
    EXPECT_TRUE(RveHasPicture(&editor));
}

TEST(RvePublic, AnAppendedCaptureIsNotUndoneByCtrlZ)
{
    RichEditor editor;
    editor.setFocus();
    QTest::keyClicks(&editor, QStringLiteral("abc"));
    // Clearing the flag first shows that the true value afterwards comes from AddPicture2Rve
    // itself.
    editor.document()->setModified(false);
    AddPicture2Rve(&editor, bluePng(), QStringLiteral("captured"));
    EXPECT_TRUE(editor.document()->isModified()); // the question still has to be saved
    // After two undo presses, the picture is still the last item and the typed text still begins
    // the document.
    QTest::keyClick(&editor, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(&editor, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(RveHasPicture(&editor));
    EXPECT_EQ(editor.items().last().name, QStringLiteral("captured"));
    EXPECT_TRUE(editor.document()->toPlainText().startsWith(QStringLiteral("abc")));
    // Editing goes on being undoable after it.
    editor.moveCursor(QTextCursor::End);
    QTest::keyClicks(&editor, QStringLiteral("d"));
    QTest::keyClick(&editor, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(editor.document()->toPlainText().endsWith(QLatin1Char('d')));
    EXPECT_TRUE(RveHasPicture(&editor));
}
