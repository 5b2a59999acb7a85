/*
 * Tests RichEditor, a text editor over an RtDocument, through its own API, the protected clipboard
 * conversions and simulated mouse and keyboard input. Content is built with rtDocument()->add*
 * calls or loaded from RtBlob bytes, and the caret is placed with setCaret() before each action.
 * Results are checked through items(), the RtDocument lookups, the undo history and the
 * jumpClicked signal. The GUI tests show the editor and wait for the window, so they need a
 * display.
 */
#include "platform/richtext/RichEditor.h"
#include "platform/richtext/RtBlob.h"
#include "tests/platform/richtext/RtTestData.h"
#include "tests/support/PngBytes.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <gtest/gtest.h>

namespace {

// QTextEdit::textCursor() returns a copy, so the moved cursor must be set back for the caret to
// move.
void setCaret(RichEditor& e, int position)
{
    QTextCursor c = e.textCursor();
    c.setPosition(position);
    e.setTextCursor(c);
}

// Exposes the clipboard conversions, so that tests need no system clipboard.
class MimeEditor : public RichEditor {
public:
    using RichEditor::createMimeDataFromSelection;
    using RichEditor::insertFromMimeData;
};

// "word ", the link "apple" (tag 0), then a speaker hot spot named apple (tag 3).
void addLinkAndSpeaker(RichEditor& editor)
{
    editor.rtDocument()->addText(QStringLiteral("word "), 0, 0);
    editor.rtDocument()->addText(QStringLiteral("apple"), 5, RtDocument::Continue, QStringLiteral("0"));
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(Qt::darkGreen);
    // Resulting positions: "word " is 0 to 4, the link "apple" is 5 to 9 and the hot spot is 10.
    // The click and key tests rely on these numbers.
    editor.rtDocument()->addHotSpot(icon, QStringLiteral("apple"), QStringLiteral("3"));
}

} // namespace

TEST(RichEditor, AnUnreadableBlobIsNeverSavedOver)
{
    // An RTF-looking header, which is not RtBlob bytes.
    const QByteArray foreign("{\\rtf1\\ansi hello}");
    RichEditor editor;
    const RtLoadResult r = editor.loadBlob(foreign);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.message, QStringLiteral("文档格式无法识别"));
    EXPECT_TRUE(editor.holdsUnreadableBlob());
    // After a failed load the editor shows an empty document but keeps the original bytes, so they
    // can be saved back unchanged.
    EXPECT_TRUE(editor.rtDocument()->isEmpty());

    // Untouched, saving hands back the same bytes.
    QByteArray saved;
    QString error;
    ASSERT_TRUE(editor.saveBlob(&saved, &error));
    EXPECT_EQ(saved, foreign);

    // Changed, saving is refused with a reason.
    editor.textCursor().insertText(QStringLiteral("typed"));
    saved.clear();
    EXPECT_FALSE(editor.saveBlob(&saved, &error));
    EXPECT_TRUE(saved.isEmpty());
    EXPECT_EQ(error, QStringLiteral("文档格式无法识别，不能保存，以免覆盖原有内容"));

    // A new document or a good load ends it.
    editor.newDocument();
    EXPECT_FALSE(editor.holdsUnreadableBlob());
    ASSERT_TRUE(editor.saveBlob(&saved));
    EXPECT_TRUE(RtBlob::hasMagic(saved));

    RtDocument doc;
    fillRichSample(&doc);
    const QByteArray good = RtBlob::save(doc);
    // Loading the foreign bytes first shows that a good load afterwards clears the unreadable
    // state.
    editor.loadBlob(foreign);
    EXPECT_TRUE(editor.loadBlob(good).ok());
    EXPECT_FALSE(editor.document()->isModified());
    // A load is no edit: the document is unmodified and has no undo history.
    EXPECT_FALSE(editor.document()->isUndoAvailable());
    ASSERT_TRUE(editor.saveBlob(&saved));
    EXPECT_EQ(saved, good);
}

TEST(RichEditor, PicturesAtTheCaretAndAtTheEnd)
{
    RichEditor editor;
    editor.rtDocument()->addText(QStringLiteral("abcd"), 0, 0);
    setCaret(editor, 2);
    const QByteArray png = makePng(12, 12, 1);
    ASSERT_TRUE(editor.insertPicture(png, QStringLiteral("AT-CARET"), QStringLiteral("t")));
    EXPECT_FALSE(editor.insertPicture(QByteArray("nope"), QStringLiteral("X")));
    // The picture takes one character position, so the caret goes from 2 to 3.
    EXPECT_EQ(editor.textCursor().position(), 3);
    ASSERT_TRUE(editor.appendPicture(makePng(12, 12, 2), QStringLiteral("AT-END")));
    const QList<RtItem> items = editor.items();
    // "abcd" is split by the picture at position 2 into "ab", the picture and "cd", and the
    // appended picture is a fourth item.
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[1].name, QStringLiteral("AT-CARET"));
    EXPECT_EQ(items[1].position, 2);
    EXPECT_EQ(items[3].name, QStringLiteral("AT-END"));
    // Appending puts the picture in a paragraph of its own.
    EXPECT_TRUE(items[3].paragraphStart);
    EXPECT_TRUE(editor.hasPicture());
    EXPECT_EQ(editor.replacePicture(QStringLiteral("AT-CARET"), makePng(5, 5, 9)), 1);
    // The replacement is an editing step.
    editor.undo();
    const std::optional<RtItem> restored = editor.rtDocument()->findPicture(QStringLiteral("AT-CARET"));
    ASSERT_TRUE(restored);
    EXPECT_EQ(editor.rtDocument()->picture(restored->pictureKey).bytes(), png);
    // The appended picture is not: it stays, and so do the steps before it.
    editor.undo();
    EXPECT_TRUE(editor.rtDocument()->findPicture(QStringLiteral("AT-END")));
    EXPECT_TRUE(editor.rtDocument()->findPicture(QStringLiteral("AT-CARET")));
    // After the second undo the history is empty, so the append cleared every earlier step, the
    // caret insertion included.
    EXPECT_FALSE(editor.document()->isUndoAvailable());
}

TEST(RichEditor, AReplacedPictureItemIsNoEditingStep)
{
    RichEditor editor;
    editor.rtDocument()->addText(QStringLiteral("ab"), 0, 0);
    setCaret(editor, 0);
    const QByteArray edited = makePng(7, 7, 3);
    // With the caret at 0 the picture becomes item 0, before "ab".
    ASSERT_TRUE(editor.insertPicture(makePng(12, 12, 1), QStringLiteral("P")));
    editor.document()->setModified(false);
    // A write that cannot happen changes nothing, the history included.
    EXPECT_FALSE(editor.replacePictureItem(1, QStringLiteral("P"), edited));
    EXPECT_FALSE(editor.replacePictureItem(0, QStringLiteral("Q"), edited));
    EXPECT_FALSE(editor.replacePictureItem(0, QStringLiteral("P"), QByteArray("nope")));
    EXPECT_TRUE(editor.document()->isUndoAvailable());
    EXPECT_FALSE(editor.document()->isModified());

    ASSERT_TRUE(editor.replacePictureItem(0, QStringLiteral("P"), edited));
    EXPECT_TRUE(editor.document()->isModified());
    // A successful replacement marks the document modified but clears the history, so the
    // following undo cannot bring back the old picture.
    EXPECT_FALSE(editor.document()->isUndoAvailable());
    editor.undo();
    const std::optional<RtItem> pic = editor.rtDocument()->pictureItem(0, QStringLiteral("P"));
    ASSERT_TRUE(pic);
    EXPECT_EQ(editor.rtDocument()->picture(pic->pictureKey).bytes(), edited);
    // The picture counts as one U+FFFC character in plain text.
    EXPECT_EQ(editor.rtDocument()->toPlainText(), QString(QChar::ObjectReplacementCharacter) + QStringLiteral("ab"));
}

TEST(RichEditor, WordAtTheCaretCanBeSelected)
{
    RichEditor editor;
    editor.rtDocument()->addText(QStringLiteral("look (after) it"), 0, 0);
    // In "look (after) it", position 8 falls inside "after" (6 to 10).
    setCaret(editor, 8);
    EXPECT_EQ(editor.wordAtCaret(), QStringLiteral("after"));
    ASSERT_TRUE(editor.selectWordAtCaret());
    EXPECT_EQ(editor.textCursor().selectedText(), QStringLiteral("after"));
    // Position 5 lies between the space and "(", so no word is at the caret, and the parentheses
    // are not part of one.
    setCaret(editor, 5);
    EXPECT_EQ(editor.wordAtCaret(), QString());
    EXPECT_FALSE(editor.selectWordAtCaret());
}

TEST(RichEditor, FindAndReplaceFromTheCaret)
{
    RichEditor editor;
    editor.rtDocument()->addText(QStringLiteral("red green red blue red"), 0, 0);
    RtFindOptions o;
    o.wrap = true;
    // The occurrences of "red" are at 0, 10 and 19, so a search from 5 finds the one at 10.
    setCaret(editor, 5);
    ASSERT_TRUE(editor.find("red", o));
    EXPECT_EQ(editor.textCursor().selectionStart(), 10);
    // Replace: the selection is an occurrence, so it is replaced and the next one selected.
    ASSERT_TRUE(editor.replace("red", "pink", o));
    EXPECT_EQ(editor.toPlainText(), QStringLiteral("red green pink blue red"));
    EXPECT_EQ(editor.textCursor().selectedText(), QStringLiteral("red"));
    // "pink" is one character longer than "red", so the last "red" moves from 19 to 20.
    EXPECT_EQ(editor.textCursor().selectionStart(), 20);
    ASSERT_TRUE(editor.replace("red", "pink", o)); // wraps to the first
    EXPECT_EQ(editor.toPlainText(), QStringLiteral("red green pink blue pink"));
    EXPECT_EQ(editor.textCursor().selectionStart(), 0);
    EXPECT_EQ(editor.replaceAll("red", "pink", o), 1);
    EXPECT_FALSE(editor.find("red", o));
    EXPECT_FALSE(editor.replace("red", "pink", o));

    editor.setReadOnly(true);
    // A read-only editor replaces nothing and returns 0.
    EXPECT_EQ(editor.replaceAll("pink", "red", o), 0);
}

TEST(RichEditor, HighlightingTextsByStyle)
{
    RichEditor editor;
    editor.rtDocument()->addText(QStringLiteral("went to go, goes good"), 0, 0);
    // Five matches are counted: "went" at 0, "go" at 8, "goes" at 12, "go" inside "goes" and "go"
    // at the start of "good". Only four runs carry style 3 because the "go" inside "goes" falls
    // within the run already marked.
    EXPECT_EQ(editor.markTexts({QStringLiteral("go"), QStringLiteral("went"), QStringLiteral("goes")}, 3), 5);
    QStringList marked;
    for (const RtItem& i : editor.items()) {
        if (i.styleNo == 3)
            marked << i.text;
    }
    // The last "go" is the start of "good", so matches inside longer words are marked.
    EXPECT_EQ(marked, (QStringList {"went", "go", "goes", "go"}));
}

TEST(RichEditor, CopyAndPasteCarryPicturesNamesAndStyles)
{
    MimeEditor source;
    RtDocument* doc = source.rtDocument();
    doc->addText(QStringLiteral("see "), 0, 0);
    doc->addText(QStringLiteral("here"), 5, RtDocument::Continue, QStringLiteral("01"));
    const QByteArray png = makePng(16, 16, 4);
    doc->addPicture(png, QStringLiteral("CAPTURE-1"), QStringLiteral("t"));
    QTextCursor all = source.textCursor();
    all.select(QTextCursor::Document);
    source.setTextCursor(all);
    // The clipboard data carries the editor's own format for pasting into an RichEditor and plain
    // text for other programs.
    std::unique_ptr<QMimeData> data(source.createMimeDataFromSelection());
    ASSERT_TRUE(data->hasFormat(RichEditor::MimeType));
    EXPECT_TRUE(data->hasText());

    MimeEditor target;
    target.rtDocument()->addText(QStringLiteral("[]"), 0, 0);
    setCaret(target, 1);
    target.insertFromMimeData(data.get());
    // The pasted first paragraph joins the target paragraph at the caret, and the pasted picture
    // paragraph takes the rest of the target, "]".
    EXPECT_EQ(target.rtDocument()->begin().text(), QStringLiteral("[see here"));
    const std::optional<RtItem> pic = target.rtDocument()->findPicture(QStringLiteral("CAPTURE-1"));
    ASSERT_TRUE(pic);
    EXPECT_EQ(pic->tag, QStringLiteral("t"));
    EXPECT_EQ(target.rtDocument()->picture(pic->pictureKey).bytes(), png);
    const RtItem link = target.items()[1];
    EXPECT_EQ(link.text, QStringLiteral("here"));
    EXPECT_EQ(link.styleNo, 5);
    EXPECT_TRUE(link.jump);
    EXPECT_EQ(target.rtDocument()->lastBlock().text(), QStringLiteral("\uFFFC]"));

    // A single picture also goes out as an image; an image from elsewhere comes in as a PNG picture.
    QTextCursor one = source.textCursor();
    // The source holds "see here" at 0 to 7, a paragraph break at 8 and the picture at 9, so 9 to
    // 10 selects only the picture.
    one.setPosition(9);
    one.setPosition(10, QTextCursor::KeepAnchor);
    source.setTextCursor(one);
    std::unique_ptr<QMimeData> picture(source.createMimeDataFromSelection());
    EXPECT_TRUE(picture->hasImage());
    QMimeData image;
    image.setImageData(QImage(png.isEmpty() ? QImage() : QImage::fromData(png)));
    MimeEditor third;
    third.insertFromMimeData(&image);
    ASSERT_EQ(third.items().size(), 1);
    // An image from outside arrives as an image, not encoded bytes, and is stored as a PNG.
    EXPECT_EQ(third.rtDocument()->picture(third.items()[0].pictureKey).format(), QByteArray("png"));
}

TEST(RichEditor, ClicksOnLinksAndHotSpots)
{
    RichEditor editor;
    editor.resize(400, 200);
    addLinkAndSpeaker(editor);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    QSignalSpy spy(&editor, &RichEditor::jumpClicked);

    const auto pointAt = [&](int position) {
        QTextCursor c(editor.document());
        c.setPosition(position);
        const QRect r = editor.cursorRect(c);
        // Three pixels right of the caret is inside the character that starts at the given
        // position.
        return QPoint(r.x() + 3, r.center().y());
    };
    // Editable: a plain click only moves the caret, Ctrl+click follows.
    QTest::mouseClick(editor.viewport(), Qt::LeftButton, Qt::NoModifier, pointAt(6));
    EXPECT_EQ(spy.count(), 0);
    QTest::mouseClick(editor.viewport(), Qt::LeftButton, Qt::ControlModifier, pointAt(6));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.takeFirst().at(0).value<RtItem>().tag, QStringLiteral("0"));

    // Read-only: a plain click follows; the hot spot gives its name and tag; plain text nothing.
    editor.setReadOnly(true);
    // Position 10 is the hot spot that follows the link.
    QTest::mouseClick(editor.viewport(), Qt::LeftButton, Qt::NoModifier, pointAt(10));
    ASSERT_EQ(spy.count(), 1);
    const RtItem spot = spy.takeFirst().at(0).value<RtItem>();
    EXPECT_EQ(spot.kind, RtItemKind::HotSpot);
    EXPECT_EQ(spot.name, QStringLiteral("apple"));
    EXPECT_EQ(spot.tag, QStringLiteral("3"));
    // Position 1 is in the plain text "word", which has no link.
    QTest::mouseClick(editor.viewport(), Qt::LeftButton, Qt::NoModifier, pointAt(1));
    EXPECT_EQ(spy.count(), 0);
}

TEST(RichEditor, EnterFollowsTheLinkAtTheCaretOfAReadOnlyView)
{
    RichEditor editor;
    editor.resize(400, 200);
    addLinkAndSpeaker(editor);
    editor.setReadOnly(true);
    editor.show();
    QApplication::setActiveWindow(&editor);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    editor.setFocus();
    QSignalSpy spy(&editor, &RichEditor::jumpClicked);

    // The arrows move the caret of the read-only view; Enter on plain text does nothing.
    QTest::keyClick(&editor, Qt::Key_Home);
    QTest::keyClick(&editor, Qt::Key_Return);
    EXPECT_EQ(spy.count(), 0);
    for (int i = 0; i < 7; ++i)
        QTest::keyClick(&editor, Qt::Key_Right);
    // Seven steps right from the line start reach position 7, inside the link "apple".
    EXPECT_EQ(editor.textCursor().position(), 7);
    QTest::keyClick(&editor, Qt::Key_Return);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.takeFirst().at(0).value<RtItem>().tag, QStringLiteral("0"));
    // Right after the speaker at the end of the line.
    QTest::keyClick(&editor, Qt::Key_End);
    // End puts the caret after the hot spot, at 11. The keypad Enter is tested as well, and it
    // follows the hot spot just before the caret.
    QTest::keyClick(&editor, Qt::Key_Enter, Qt::KeypadModifier);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.takeFirst().at(0).value<RtItem>().tag, QStringLiteral("3"));
    // In read-only mode, neither Enter added a paragraph.
    EXPECT_EQ(editor.toPlainText().count(QLatin1Char('\n')), 0);

    // Editable, Enter breaks the paragraph as always.
    editor.setReadOnly(false);
    QTest::keyClick(&editor, Qt::Key_Return);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(editor.document()->blockCount(), 2);
}

TEST(RichEditor, PicturesAndBreaksAreDrawn)
{
    RichEditor editor;
    editor.resize(300, 200);
    const QByteArray png = pngBytes(40, 30, Qt::red);
    RtDocument doc;
    doc.addPicture(png, QStringLiteral("RED"));
    doc.addBreak(Qt::blue, 2, Qt::SolidLine);
    // The picture is decoded from the loaded blob only when it is drawn, so this checks the lazy
    // path rather than a picture added directly.
    editor.loadBlob(RtBlob::save(doc)); // drawn from a loaded blob, decoded on demand
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));

    QPixmap shot(editor.viewport()->size());
    shot.fill(Qt::white);
    editor.viewport()->render(&shot);
    const QImage img = shot.toImage();
    const std::optional<RtItem> pic = editor.rtDocument()->findPicture(QStringLiteral("RED"));
    ASSERT_TRUE(pic);
    QTextCursor c(editor.document());
    c.setPosition(pic->position);
    const QRect caret = editor.cursorRect(c);
    // 20 pixels right of the picture's left edge and 10 above the caret bottom lie inside the 40
    // by 30 red picture.
    EXPECT_EQ(img.pixelColor(caret.x() + 20, caret.bottom() - 10), QColor(Qt::red));
    // The break line: a row of blue across most of the width, below the picture.
    int blueRow = -1;
    // Scanning starts at the picture's bottom, and a row counts only if it is blue both in the
    // middle and near the left edge, so a short dash does not count.
    for (int y = caret.bottom(); y < img.height() && blueRow < 0; ++y) {
        if (img.pixelColor(img.width() / 2, y) == QColor(Qt::blue) && img.pixelColor(20, y) == QColor(Qt::blue))
            blueRow = y;
    }
    EXPECT_GT(blueRow, caret.bottom() - 30);
}

TEST(RichEditor, TextTypedNextToAPictureIsNormalText)
{
    RichEditor editor;
    editor.appendPicture(makePng(10, 10, 1), QStringLiteral("PIC"), QStringLiteral("tag"));
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    editor.moveCursor(QTextCursor::End);
    QTest::keyClicks(editor.viewport(), QStringLiteral("ab"));
    editor.moveCursor(QTextCursor::Start);
    QTest::keyClicks(editor.viewport(), QStringLiteral("c"));
    const QList<RtItem> items = editor.items();
    // The typed text becomes plain runs before and after the picture, not part of it.
    ASSERT_EQ(items.size(), 3);
    for (int i : {0, 2}) {
        EXPECT_EQ(items[i].kind, RtItemKind::Text);
        EXPECT_EQ(items[i].styleNo, 0);
        // The typed characters must not take the picture's name or tag.
        EXPECT_TRUE(items[i].name.isEmpty());
        EXPECT_TRUE(items[i].tag.isEmpty());
    }
    EXPECT_EQ(items[0].text + items[2].text, QStringLiteral("cab"));
    EXPECT_EQ(items[1].name, QStringLiteral("PIC"));
}

TEST(RichEditor, APictureCopiedBesideItsOriginalGetsANameOfItsOwn)
{
    struct Case {
        bool namer;
        bool cut;
        QString pastedName;
    } cases[] = {
        {true, false, QStringLiteral("NEW-1")},
        {false, false, QString()},
        {true, true, QStringLiteral("A")}, // moved, not copied: the name stays
    };
    for (const Case& c : cases) {
        RichEditor editor;
        if (c.namer)
            editor.setPictureNamer([n = 0]() mutable { return QStringLiteral("NEW-%1").arg(++n); });
        editor.appendPicture(makePng(10, 10, 1), QStringLiteral("A"));
        editor.rtDocument()->addText(QStringLiteral("x"), 0, 0);
        QTextCursor sel(editor.document());
        sel.setPosition(0);
        sel.setPosition(1, QTextCursor::KeepAnchor);
        editor.setTextCursor(sel);
        // The selection 0 to 1 covers the picture "A", which is the first item.
        c.cut ? editor.cut() : editor.copy();
        editor.moveCursor(QTextCursor::End);
        editor.paste();
        QStringList names;
        for (const RtItem& it : editor.items())
            if (it.kind == RtItemKind::Picture)
                names.append(it.name);
        // A copy pasted next to the original needs a new name, and without a namer it gets an
        // empty one. A cut leaves no original, so the pasted picture keeps "A".
        const QStringList expected = c.cut ? QStringList{c.pastedName} : QStringList{QStringLiteral("A"), c.pastedName};
        EXPECT_EQ(names, expected) << c.namer << c.cut;
        if (!c.cut) {
            editor.undo(); // the paste and its new name are one step
            int pictures = 0;
            for (const RtItem& it : editor.items())
                pictures += it.kind == RtItemKind::Picture;
            EXPECT_EQ(pictures, 1);
        }
    }
}
