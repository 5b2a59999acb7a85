/*
 * Drives the picture editor window TfrmEditImages, its per-picture frames TfraImageItem and the
 * dialogs around them. The fixture keeps a RichEditor with default styles. twoPictures fills it
 * with two pictures around a paragraph, LoadImages4Rve gives one tab per picture, and
 * SaveImages2Rve or the toolbar's save actions write the edits back into the editor set in iRve.
 * Tools are run through RunTool, key clicks and mouse drags on the picture view. The tests then
 * check picture sizes and pixels, objects and layers, undo steps, pointers, recognised text,
 * spelling marks and the messages recorded by the fixture's dialogs; whenModal scripts the modal
 * dialogs opened on the way.
 */
#include "QuestionBankFixture.h"
#include "tests/support/PngBytes.h"
#include "tests/support/TextPicture.h"

#include "core/uDMMain.h"
#include "core/uFlowToolBar.h"
#include "core/uDialogs.h"
#include "core/uIniOptions.h"
#include "core/uPublic_Progress.h"
#include "platform/richtext/RichEditor.h"
#include "platform/richtext/RtDocument.h"
#include "platform/richtext/RtTextStyles.h"
#include "questionbank/uEditImages.h"
#include "questionbank/uFraImageItem.h"
#include "questionbank/uFraQuestionItem.h"
#include "questionbank/uOcrTextSearch.h"
#include "questionbank/uPictureView.h"
#include "questionbank/uRotateOptions.h"
#include "questionbank/uToolCursors.h"
#include "questionbank/uQuestionSpell.h"
#include "platform/spell/SpellChecker.h"
#include "platform/spell/SpellHighlighter.h"

#include <QBuffer>
#include <QDoubleSpinBox>
#include <QCheckBox>
#include <QColorDialog>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextTable>
#include <QTimer>
#include <QToolButton>

namespace {

QImage picture(int w, int h, QRgb c)
{
    // A solid RGB32 fill lets tests compare exact pixel values and sizes.
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

QByteArray png(const QImage& img)
{
    // addPicture takes encoded bytes, so test images pass through PNG first.
    return pngBytes(img);
}

// A grey page with dark text on it, as captured.
QImage capture()
{
    // A 400 by 80 page in a light grey with one line of darker 22-pixel text. Recognition needs
    // real text to read, and whitening has grey to turn into pure black and white.
    return TextPicture({400, 80}, QColor(205, 205, 200), QColor(60, 60, 70), 22,
        {QStringLiteral("She has lived here for years.")}, {10, 45}, 0);
}

class EditImagesTest : public QuestionBankFixture {
protected:
    void TearDown() override
    {
        // The dictionaries load in the background from the test's folder.
        SharedSpellChecker()->waitForLoaded();
        QuestionBankFixture::TearDown();
    }
    void SetUp() override
    {
        QuestionBankFixture::SetUp();
        // Each test starts from a fresh editor with the default styles. Tests that loop replace it
        // per case.
        rve = std::make_unique<RichEditor>();
        rve->rtDocument()->setStyles(RtTextStyles::defaults());
    }
    // Shows the editor and waits until it has the keyboard.
    static bool showActive(QWidget& window)
    {
        window.show();
        QApplication::setActiveWindow(&window);
        // Key clicks reach a widget only when its window is active. This returns false if
        // activation never comes, and callers assert on it.
        return QTest::qWaitForWindowActive(&window);
    }
    // The toolbar's "保存并关闭".
    static void saveAndClose(TfrmEditImages& frm)
    {
        // The action is found by its caption on the bar named barMgrImagesBar1; if no action has
        // that text, nothing is triggered.
        for (QAction* a : frm.findChild<TFlowToolBar*>(QStringLiteral("barMgrImagesBar1"))->actions())
            if (a->text() == QStringLiteral("保存并关闭"))
                a->trigger();
    }
    // The editor over twoPictures(), shown with the keyboard.
    bool showTwoPictures(TfrmEditImages& frm)
    {
        twoPictures();
        frm.LoadImages4Rve(rve.get());
        return showActive(frm);
    }
    // Two pictures with a paragraph between them; the first has no name.
    void twoPictures()
    {
        RtDocument* doc = rve->rtDocument();
        // The first picture gets an empty name and 40 by 20 pixels. The second is named "B" and is
        // 30 by 10, so the sizes tell the two tabs apart.
        ASSERT_TRUE(doc->addPicture(png(picture(40, 20, qRgb(100, 100, 100))), QString()));
        doc->addText(QStringLiteral("between"), 0, 0);
        ASSERT_TRUE(doc->addPicture(png(picture(30, 10, qRgb(50, 50, 50))), QStringLiteral("B"), QString(), 0));
    }
    QList<RtItem> pictures() const
    {
        // Only top-level document items of picture kind are returned, in document order; pictures
        // inside tables are not included here.
        QList<RtItem> out;
        for (const RtItem& it : rve->rtDocument()->items())
            if (it.kind == RtItemKind::Picture)
                out.append(it);
        return out;
    }
    QImage pictureImage(const RtItem& it) const { return rve->rtDocument()->picture(it.pictureKey).image(); }
    QString plainText() const { return rve->document()->toPlainText(); }

    std::unique_ptr<RichEditor> rve;
};

} // namespace

TEST_F(EditImagesTest, OneTabPerPictureInDocumentOrderAndUnnamedPicturesGetANameAtOnce)
{
    twoPictures();
    TfrmEditImages frm;
    frm.LoadImages4Rve(rve.get());
    ASSERT_EQ(frm.ItemCount(), 2);
    // Tab captions are numbered from 1 in document order.
    EXPECT_EQ(frm.pcImages->tabText(0), QStringLiteral("图片1"));
    EXPECT_EQ(frm.pcImages->tabText(1), QStringLiteral("图片2"));
    EXPECT_EQ(frm.Item(0)->model()->PictureSize(), QSize(40, 20));
    // The unnamed picture receives a 30-character name at load, and the name is written into the
    // document at once, before any save.
    EXPECT_EQ(frm.Item(0)->PicName.size(), 30);
    EXPECT_EQ(pictures()[0].name, frm.Item(0)->PicName); // written before anything is saved
    EXPECT_EQ(frm.Item(1)->PicName, QStringLiteral("B"));
    EXPECT_EQ(frm.windowTitle(), QStringLiteral("编辑图片"));
}

TEST_F(EditImagesTest, SaveOptionsWriteThePictureTheTextOrBoth)
{
    struct Case {
        int option;
        QString text;
        bool pictureStays;
        bool textFollows;
    } cases[] = {
        {1, QStringLiteral("She has lived here."), false, true},
        {2, QStringLiteral("She has lived here."), true, true},
        {1, QStringLiteral("  \n "), true, false},
        {0, QStringLiteral("left out"), true, false},
    };
    for (const Case& c : cases) {
        // A new editor per case gives every save the same start: "before" followed by one picture.
        rve = std::make_unique<RichEditor>();
        rve->rtDocument()->setStyles(RtTextStyles::defaults());
        rve->rtDocument()->addText(QStringLiteral("before"), 0, 0);
        ASSERT_TRUE(rve->rtDocument()->addPicture(png(picture(20, 10, qRgb(90, 90, 90))), QStringLiteral("P"),
                                                  QString(), RtDocument::Continue));
        TfrmEditImages frm;
        frm.LoadImages4Rve(rve.get());
        frm.iRve = rve.get();
        TfraImageItem* item = frm.Item(0);
        item->richEdtResult->setPlainText(c.text);
        item->setUpdateType(c.option);
        // A quarter turn makes 20 by 10 into 10 by 20, which tells a written edited picture from
        // the untouched one.
        item->model()->Rotate(90);
        frm.SaveImages2Rve(rve.get());
        const QList<RtItem> pics = pictures();
        EXPECT_EQ(pics.size(), c.pictureStays ? 1 : 0) << c.option;
        if (c.pictureStays) {
            // the edited (turned) picture is written, except with "text only"
            EXPECT_EQ(pictureImage(pics[0]).size(), c.option == 1 ? QSize(20, 10) : QSize(10, 20)) << c.option;
        }
        // Inserted text follows the picture's paragraph after a line break, and the leading
        // "before" is never disturbed.
        EXPECT_EQ(plainText().contains(QStringLiteral("\n") + c.text.trimmed()), c.textFollows) << c.option;
        EXPECT_TRUE(plainText().startsWith(QStringLiteral("before")));
    }
}

TEST_F(EditImagesTest, SavingReloadsTheTabsSoASecondSaveInsertsNothingTwice)
{
    twoPictures();
    TfrmEditImages frm;
    frm.LoadImages4Rve(rve.get());
    frm.iRve = rve.get();
    frm.Item(0)->richEdtResult->setPlainText(QStringLiteral("first text"));
    frm.Item(0)->setUpdateType(2);
    // The second tab is whitened, so after saving its picture can only hold pure black or white
    // pixels.
    frm.Item(1)->PiaoBai();
    QAction* save = frm.findChild<TFlowToolBar*>(QStringLiteral("barMgrImagesBar1"))->actions()[0];
    ASSERT_EQ(save->text(), QStringLiteral("保存修改"));
    ASSERT_EQ(save->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    save->trigger();
    EXPECT_EQ(plainText().count(QStringLiteral("first text")), 1);
    ASSERT_EQ(frm.ItemCount(), 2);
    // Saving reloads the tabs, which clears the first tab's recognised text. The second save
    // therefore has no text to insert again, and the count stays 1.
    EXPECT_TRUE(frm.Item(0)->OcrResult().isEmpty());
    save->trigger();
    EXPECT_EQ(plainText().count(QStringLiteral("first text")), 1);
    // The whitened picture is black and white.
    const QImage second = pictureImage(pictures()[1]);
    for (int y = 0; y < second.height(); ++y)
        for (int x = 0; x < second.width(); ++x)
            ASSERT_TRUE(qGray(second.pixel(x, y)) == 0 || qGray(second.pixel(x, y)) == 255);
}

TEST_F(EditImagesTest, DigitKeysRunToolsOnlyWhileNoNumberFieldHasTheFocus)
{
    twoPictures();
    TfrmEditImages frm;
    frm.LoadImages4Rve(rve.get());
    frm.show();
    frm.activateWindow();
    QApplication::setActiveWindow(&frm);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frm));

    // In the font size box, 3 is typed as a number, changing the box and the stored ConstFontSize
    // but choosing no tool.
    frm.spinEdtFontSize->setFocus();
    frm.spinEdtFontSize->selectAll();
    QTest::keyClick(frm.spinEdtFontSize, Qt::Key_3);
    EXPECT_EQ(frm.spinEdtFontSize->value(), 3);
    EXPECT_EQ(frm.CurItem()->State(), otNone);
    EXPECT_EQ(IniOptions->ConstFontSize, 3);

    frm.CurItem()->imgItem()->setFocus();
    // On the picture view, 3 picks the eraser and 4 the crop selection. Switching away from the
    // eraser also removes its brush.
    QTest::keyClick(frm.CurItem()->imgItem(), Qt::Key_3);
    EXPECT_EQ(frm.CurItem()->State(), otEraser);
    QTest::keyClick(frm.CurItem()->imgItem(), Qt::Key_4);
    EXPECT_EQ(frm.CurItem()->State(), otSel_Crop);
    EXPECT_FALSE(frm.CurItem()->model()->HasBrush()); // the brush went with the eraser

    // The text panel starts hidden; showing its parent lets the edit take focus, where 5 is typed
    // and the tool stays as it was.
    frm.CurItem()->richEdtResult->parentWidget()->show();
    frm.CurItem()->richEdtResult->setFocus();
    QTest::keyClick(frm.CurItem()->richEdtResult, Qt::Key_5);
    EXPECT_EQ(frm.CurItem()->State(), otSel_Crop);
    EXPECT_EQ(frm.CurItem()->OcrResult(), QStringLiteral("5"));
}

TEST_F(EditImagesTest, ResizeAllScalesEveryPictureByTheCurrentZoom)
{
    twoPictures();
    TfrmEditImages frm;
    frm.LoadImages4Rve(rve.get());
    // At 100 % resizing changes nothing, so no undo step is recorded.
    frm.RunTool(TfrmEditImages::ChangeAllImageSize); // at 100 %: nothing
    EXPECT_EQ(frm.Item(0)->model()->UndoCount(), 0);
    frm.CurItem()->zoom(50);
    EXPECT_EQ(frm.spinEdtZoom->value(), 50);
    // At 50 % each picture is scaled to half: 40 by 20 becomes 20 by 10 and 30 by 10 becomes 15 by
    // 5. The zoom then returns to 100 in both the field and the tab.
    frm.RunTool(TfrmEditImages::ChangeAllImageSize);
    EXPECT_EQ(frm.Item(0)->model()->PictureSize(), QSize(20, 10));
    EXPECT_EQ(frm.Item(1)->model()->PictureSize(), QSize(15, 5));
    EXPECT_EQ(frm.spinEdtZoom->value(), 100);
    EXPECT_EQ(frm.CurItem()->Zoom(), 100);
}

TEST_F(EditImagesTest, WhiteningAllAdvancesTheProgressOncePerTabAndHidesIt)
{
    twoPictures();
    rve->rtDocument()->addPicture(png(capture()), QStringLiteral("C"));
    TfrmEditImages frm;
    frm.LoadImages4Rve(rve.get());
    ASSERT_EQ(frm.ItemCount(), 3);
    TfrmPublic_Progress progress;
    // The global progress window points at a local one for this run only and is cleared before the
    // local goes out of scope.
    frmPublic_Progress = &progress;
    frm.RunTool(TfrmEditImages::PiaoBaiAll);
    frmPublic_Progress = nullptr;
    // The progress peaks at 3, one step per tab, keeps its starting hint and is hidden when done.
    // Each picture ends 1 bit deep.
    EXPECT_EQ(progress.peak(), 3);
    EXPECT_EQ(progress.hint(), QStringLiteral("开始漂白图片..."));
    EXPECT_FALSE(progress.isVisible());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(frm.Item(i)->model()->Picture().depth(), 1);
}

TEST_F(EditImagesTest, ClosingATabAsksFirst)
{
    twoPictures();
    TfrmEditImages frm;
    frm.LoadImages4Rve(rve.get());
    // Answers are consumed in order. No keeps the tab; Yes closes it, leaving "B" as the only tab.
    dialogs.messageAnswers = {DialogService::mrNo, DialogService::mrYes};
    EXPECT_FALSE(frm.CloseTab(0));
    EXPECT_EQ(frm.ItemCount(), 2);
    EXPECT_EQ(dialogs.messages.back().text, QStringLiteral("是否要取消对当前图片的编辑？"));
    EXPECT_TRUE(frm.CloseTab(0));
    EXPECT_EQ(frm.ItemCount(), 1);
    EXPECT_EQ(frm.Item(0)->PicName, QStringLiteral("B"));
}

TEST_F(EditImagesTest, PastingPlainTextAddsATextBoxInTheFontSizeOfTheField)
{
    twoPictures();
    TfrmEditImages frm;
    frm.LoadImages4Rve(rve.get());
    frm.spinEdtFontSize->setValue(18);
    QGuiApplication::clipboard()->setText(QStringLiteral("pasted words"));
    frm.RunTool(TfrmEditImages::Paste);
    // objects refers to the model's list itself, so it also sees the second paste below.
    const auto& objects = frm.CurItem()->model()->Objects();
    ASSERT_EQ(objects.size(), 1);
    // Pasted text becomes a text object at 30,30, sized 200 by 34, using the font size field's 18.
    EXPECT_EQ(objects[0].rect, QRectF(30, 30, 200, 34));
    EXPECT_EQ(objects[0].text, QStringLiteral("pasted words"));
    EXPECT_EQ(objects[0].fontSize, 18);
    // Copied objects come back through the private format, 50 pixels on.
    frm.CurItem()->model()->SelectObjects({objects[0].handle});
    frm.RunTool(TfrmEditImages::Copy);
    frm.RunTool(TfrmEditImages::Paste);
    ASSERT_EQ(objects.size(), 2);
    // The copy goes through the editor's own clipboard format and lands 50 pixels further on each
    // axis: 30,30 becomes 80,80.
    EXPECT_EQ(objects[1].rect, QRectF(80, 80, 200, 34));
}

TEST_F(EditImagesTest, RotationAngleRoundsHalvesToEvenAndPreviewAccumulates)
{
    TfrmRotateOptions dlg;
    struct {
        double value;
        bool clockwise;
        int degree;
    } cases[] = {{0.4, false, 0}, {2.5, false, 2}, {3.5, false, 4}, {90, true, -90}, {30, false, 30}};
    for (const auto& c : cases) {
        dlg.spinEdtDegree->setValue(c.value);
        (c.clockwise ? dlg.rbClockwise : dlg.rbCounterClockwise)->setChecked(true);
        EXPECT_EQ(dlg.RotateDegree(), c.degree) << c.value;
    }
    dlg.SetPicture(picture(60, 20, qRgb(200, 200, 200)));
    dlg.rbCounterClockwise->setChecked(true);
    dlg.spinEdtDegree->setValue(45);
    // Each preview click turns the preview again, so two 45 degree clicks make 60 by 20 into 20 by
    // 60. Reset restores the unturned preview and sets the angle field to 2.
    dlg.btnPreview->click();
    dlg.btnPreview->click();
    EXPECT_EQ(dlg.Preview().size(), QSize(20, 60));
    dlg.btnReset->click();
    EXPECT_EQ(dlg.Preview().size(), QSize(60, 20));
    EXPECT_EQ(dlg.spinEdtDegree->value(), 2);
}

TEST_F(EditImagesTest, RotateToolAppliesTheAngleOnceOnOk)
{
    twoPictures();
    TfrmEditImages frm;
    frm.LoadImages4Rve(rve.get());
    whenModal<TfrmRotateOptions>([](TfrmRotateOptions* dlg) {
        dlg->spinEdtDegree->setValue(90);
        dlg->rbClockwise->setChecked(true);
        // Preview is clicked twice, yet OK applies the angle once: 40 by 20 becomes 20 by 40,
        // where two quarter turns would have left 40 by 20.
        dlg->btnPreview->click();
        dlg->btnPreview->click();
        dlg->btnOK->click();
    });
    frm.RunTool(TfrmEditImages::Rotate);
    EXPECT_EQ(frm.CurItem()->model()->PictureSize(), QSize(20, 40));
    // Cancel leaves the picture as the previous OK left it.
    whenModal<TfrmRotateOptions>([](TfrmRotateOptions* dlg) { dlg->btnCancel->click(); });
    frm.RunTool(TfrmEditImages::Rotate);
    EXPECT_EQ(frm.CurItem()->model()->PictureSize(), QSize(20, 40));
}

TEST_F(EditImagesTest, RecognitionNeedsTheLanguageFileAndAppendsItsText)
{
    rve->rtDocument()->addPicture(png(capture()), QStringLiteral("C"));
    TfrmEditImages frm;
    frm.LoadImages4Rve(rve.get());
    TfraImageItem* item = frm.CurItem();
    // Without ocrlangs/eng.traineddata under the application folder, recognition stops with one
    // message. The tab stays unrecognised and its text panel hidden.
    frm.RunTool(TfrmEditImages::Ocr);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("语言包不存在！请联系开发商..."));
    EXPECT_FALSE(item->Ocred());
    EXPECT_TRUE(item->pnlOCR->isHidden());

    QDir().mkpath(appPath.file(QStringLiteral("ocrlangs")));
    // QFile::copy fails quietly when the source is missing and never overwrites, so the first of
    // these folders that exists supplies the file.
    for (const char* d : {"/usr/share/tesseract-ocr/5/tessdata", "/usr/share/tesseract-ocr/4.00/tessdata"})
        QFile::copy(QString::fromLatin1(d) + QStringLiteral("/eng.traineddata"),
                    appPath.file(QStringLiteral("ocrlangs/eng.traineddata")));
    frm.RunTool(TfrmEditImages::Ocr);
    // Ocr and OcrAll each append the recognised sentence, so the current tab holds it twice.
    // Recognition also switches the tab to update type 1 and shows the panel.
    frm.RunTool(TfrmEditImages::OcrAll);
    EXPECT_TRUE(item->Ocred());
    EXPECT_EQ(item->UpdateType(), 1);
    EXPECT_FALSE(item->pnlOCR->isHidden());
    EXPECT_EQ(item->OcrResult().count(QStringLiteral("She has lived here for years.")), 2) << item->OcrResult().toStdString();

    item->richEdtResult->setPlainText(QStringLiteral("a\nb\nc"));
    // Clearing the format joins lines with single blanks: "a\nb\nc" becomes "a b c".
    item->ClearOcrFormat();
    EXPECT_EQ(item->OcrResult(), QStringLiteral("a b c"));
    // Clearing recognition resets update type to 0 and hides the panel again.
    item->ClearOcr();
    EXPECT_FALSE(item->Ocred());
    EXPECT_EQ(item->UpdateType(), 0);
    EXPECT_TRUE(item->pnlOCR->isHidden());
}

TEST_F(EditImagesTest, RecognisedTextIsSpellChecked)
{
    TfraImageItem item;
    ASSERT_TRUE(SharedSpellChecker()->waitForLoaded());
    item.richEdtResult->setPlainText(QStringLiteral("The chidlren were playing."));
    auto* marks = item.richEdtResult->document()->findChild<SpellHighlighter*>();
    ASSERT_NE(marks, nullptr);
    marks->rehighlight();
    // "chidlren" starts at 4 and is 8 long. Position 6 falls inside it, while position 1, inside
    // "The", carries no mark.
    const SpellWords::Span word = marks->misspelledWordAt(6);
    EXPECT_EQ(word.start, 4);
    EXPECT_EQ(word.length, 8);
    EXPECT_TRUE(marks->misspelledWordAt(1).isEmpty());
}

TEST_F(EditImagesTest, ReplaceAllCountsAndIgnoresCaseWhenAsked)
{
    QPlainTextEdit edit;
    edit.setPlainText(QStringLiteral("teh cat and TEH dog and teh end"));
    TfrmOcrTextSearch search(&edit, true);
    // With an empty search text ReplaceAll returns 0 and shows no message.
    EXPECT_EQ(search.ReplaceAll(), 0); // an empty search text does nothing
    EXPECT_TRUE(dialogs.messages.isEmpty());
    search.edtFind->setText(QStringLiteral("teh"));
    search.edtReplace->setText(QStringLiteral("the"));
    search.chkCase->setChecked(true);
    // With case matched, only the two lower-case "teh" are replaced, and a message reports the
    // count.
    EXPECT_EQ(search.ReplaceAll(), 2);
    EXPECT_EQ(dialogs.messages.back().text, QStringLiteral("替换 2 个内容。"));
    EXPECT_EQ(dialogs.messages.back().title, QStringLiteral("信息"));
    // The cursor goes back to the start before the case-blind run, which then finds only the
    // upper-case "TEH" that is left.
    edit.moveCursor(QTextCursor::Start);
    search.chkCase->setChecked(false);
    EXPECT_EQ(search.ReplaceAll(), 1);
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("the cat and the dog and the end"));
    // Nothing is left to replace, so the count is 0 and the not-found message is shown.
    EXPECT_EQ(search.ReplaceAll(), 0);
    EXPECT_EQ(dialogs.messages.back().text, QStringLiteral("没有发现要查找的内容！"));
}

TEST_F(EditImagesTest, QuestionItemOpensTheEditorAndKeepsTheWhitenedPicture)
{
    TfraQuestionItem item;
    item.InitQuestionItemLayout(RtTextStyles::defaults());
    ASSERT_TRUE(item.rveQuestion->rtDocument()->addPicture(png(capture()), QStringLiteral("CAP")));
    bool shown = false;
    // The editor opens modally from the question item. The script whitens the current picture and
    // saves and closes.
    whenModal<TfrmEditImages>([&](TfrmEditImages* frm) {
        shown = true;
        frm->RunTool(TfrmEditImages::PiaoBaiCur);
        saveAndClose(*frm);
    });
    item.EditImages(item.rveQuestion);
    ASSERT_TRUE(shown);
    const auto pic = item.rveQuestion->rtDocument()->findPicture(QStringLiteral("CAP"));
    ASSERT_TRUE(pic);
    const QImage img = item.rveQuestion->rtDocument()->picture(pic->pictureKey).image();
    // The saved picture keeps its 400 by 80 size and holds no pixel between black and white.
    EXPECT_EQ(img.size(), QSize(400, 80));
    int grey = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            grey += qGray(img.pixel(x, y)) != 0 && qGray(img.pixel(x, y)) != 255;
    EXPECT_EQ(grey, 0);
}

TEST_F(EditImagesTest, ASavedPictureIsNoStepTheQuestionEditorCanUndo)
{
    const QRgb page = qRgb(205, 205, 200); // the grey of the captured page
    // Counts pixels of exactly the page grey in a grab. Over 1000 means the captured page is on
    // screen, and 0 means only its whitened copy is.
    auto pagePixels = [&](QWidget* w) {
        const QImage shot = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
        int n = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                n += shot.pixel(x, y) == page;
        return n;
    };
    const QString typed = QStringLiteral("typed");
    const QString recognised = QStringLiteral("She has lived here.");
    struct Case {
        int option;
    } cases[] = {{0}, {2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        TfraQuestionItem item;
        item.InitQuestionItemLayout(RtTextStyles::defaults());
        RichEditor* rve = item.rveQuestion;
        ASSERT_TRUE(rve->rtDocument()->addPicture(png(capture()), QStringLiteral("CAP")));
        item.resize(900, 500);
        item.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&item));
        rve->moveCursor(QTextCursor::Start);
        QTest::keyClicks(rve, typed); // an editing step made before the pictures are edited
        // Marking the document unmodified here shows that the picture edit itself marks it
        // modified again.
        rve->document()->setModified(false); // as after saving the question
        ASSERT_GT(pagePixels(rve->viewport()), 1000);

        whenModal<TfrmEditImages>([&](TfrmEditImages* frm) {
            frm->RunTool(TfrmEditImages::PiaoBaiCur);
            frm->Item(0)->richEdtResult->setPlainText(recognised);
            frm->Item(0)->setUpdateType(c.option);
            saveAndClose(*frm);
        });
        item.EditImages(rve);
        EXPECT_TRUE(rve->document()->isModified()); // the question still has to be saved
        const QString saved = rve->toPlainText();
        EXPECT_EQ(saved.contains(recognised), c.option == 2);
        EXPECT_EQ(pagePixels(rve->viewport()), 0); // the whitened picture is shown

        rve->setFocus();
        // The first undo takes back only the inserted text with its line break, and with option 0
        // changes nothing. The picture stays whitened and the typing before it remains.
        QTest::keyClick(rve, Qt::Key_Z, Qt::ControlModifier);
        // Only the inserted text is a step; the picture stays whitened and
        // the typing before it is not taken back in its place.
        EXPECT_EQ(rve->toPlainText(), c.option == 2 ? QString(saved).remove(QStringLiteral("\n") + recognised) : saved);
        EXPECT_TRUE(rve->toPlainText().startsWith(typed));
        // A second undo still leaves the typing and the whitened picture in place: writing the
        // picture made no undo step for either.
        QTest::keyClick(rve, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_TRUE(rve->toPlainText().startsWith(typed));
        EXPECT_EQ(pagePixels(rve->viewport()), 0);
        const auto pic = rve->rtDocument()->findPicture(QStringLiteral("CAP"));
        ASSERT_TRUE(pic);
        EXPECT_EQ(rve->rtDocument()->picture(pic->pictureKey).image().size(), QSize(400, 80));
    }
}

TEST_F(EditImagesTest, EachTabIsWrittenBackToItsOwnPictureWhenTwoShareAName)
{
    // Two different pictures named "A" (a copy pasted and then edited apart)
    // and a third one of that name inside a table, which the editor never shows.
    auto halves = [](QRgb left, QRgb right) {
        // A 20 by 10 picture with different left and right halves, so the direction of a turn
        // shows in where each colour lands.
        QImage img(20, 10, QImage::Format_RGB32);
        img.fill(left);
        QPainter(&img).fillRect(10, 0, 10, 10, QColor(right));
        return img;
    };
    const QImage first = halves(qRgb(200, 0, 0), qRgb(0, 0, 200));
    const QImage second = halves(qRgb(0, 160, 0), qRgb(240, 240, 0));
    const QImage inTable = picture(8, 8, qRgb(0, 200, 200));
    struct Case {
        bool rotateSecond;
    } cases[] = {{true}, {false}};
    for (const Case& c : cases) {
        rve = std::make_unique<RichEditor>();
        rve->rtDocument()->setStyles(RtTextStyles::defaults());
        RtDocument* doc = rve->rtDocument();
        ASSERT_TRUE(doc->addPicture(png(first), QStringLiteral("A")));
        doc->addText(QStringLiteral("between"), 0, 0);
        ASSERT_TRUE(doc->addPicture(png(second), QStringLiteral("A")));
        // The third "A" sits in a table cell, and the editor offers only the two top-level
        // pictures as tabs.
        QTextTable* table = doc->addTable(1, 1, QStringLiteral("T"));
        QTextCursor cell = table->cellAt(0, 0).firstCursorPosition();
        cell.insertImage(doc->pictureFormat(RtPicture::fromEncoded(png(inTable)), QStringLiteral("A")));

        TfrmEditImages frm;
        frm.LoadImages4Rve(rve.get());
        frm.iRve = rve.get();
        ASSERT_EQ(frm.ItemCount(), 2);
        if (c.rotateSecond)
            frm.Item(1)->model()->Rotate(-90); // a quarter turn clockwise
        saveAndClose(frm);

        // What the question stores, read back.
        QByteArray blob;
        // Saving and reloading the blob checks what the question would store. Reading with
        // RtScope::Everywhere includes the table's picture.
        ASSERT_TRUE(rve->saveBlob(&blob));
        RichEditor saved;
        ASSERT_TRUE(saved.loadBlob(blob).ok());
        QList<QImage> images;
        for (const RtItem& it : saved.items(RtScope::Everywhere))
            if (it.kind == RtItemKind::Picture)
                images.append(saved.rtDocument()->picture(it.pictureKey).image().convertToFormat(QImage::Format_RGB32));
        ASSERT_EQ(images.size(), 3);
        // Each tab is written back to its own picture by position, not by name. The first picture
        // and the table picture come back unchanged in both cases.
        EXPECT_EQ(images[0], first) << c.rotateSecond;
        if (c.rotateSecond) {
            ASSERT_EQ(images[1].size(), QSize(10, 20));
            EXPECT_EQ(images[1].pixel(5, 3), qRgb(0, 160, 0)); // the left half is now on top
            EXPECT_EQ(images[1].pixel(5, 16), qRgb(240, 240, 0));
        } else {
            EXPECT_EQ(images[1], second);
        }
        EXPECT_EQ(images[2], inTable) << c.rotateSecond;
    }
}

TEST_F(EditImagesTest, LeavingTheEraserWithoutAToolBringsBackTheHandCursor)
{
    TfrmEditImages frm;
    ASSERT_TRUE(showTwoPictures(frm));
    struct Case {
        const char* what;
        std::function<void()> act;
    } cases[] = {
        {"漂白当前图片 by its key", [&] { QTest::keyClick(frm.CurItem()->imgItem(), Qt::Key_QuoteLeft); }},
        {"font size", [&] { frm.spinEdtFontSize->setValue(frm.spinEdtFontSize->value() + 1); }},
        {"line width", [&] { frm.spinEdtLineW->setValue(frm.spinEdtLineW->value() + 1); }},
        {"line colour",
         [&] {
             whenModal<QColorDialog>([](QColorDialog* dlg) {
                 dlg->setCurrentColor(QColor(0, 0, 255));
                 dlg->accept();
             });
             frm.colorEdtLine->click();
         }},
        {"brush removed", [&] { frm.CurItem()->ClearEraser(); }},
    };
    for (const Case& c : cases) {
        QWidget* canvas = frm.CurItem()->imgItem()->widget();
        frm.CurItem()->imgItem()->setFocus();
        // Key 3 picks the eraser, which hides the pointer over the picture.
        QTest::keyClick(frm.CurItem()->imgItem(), Qt::Key_3);
        ASSERT_EQ(frm.CurItem()->State(), otEraser) << c.what;
        ASSERT_EQ(canvas->cursor().shape(), Qt::BlankCursor) << c.what;
        // Each action leaves the eraser: the backquote key whitening, the font size or line width
        // changing, a line colour chosen in the colour dialog, or the brush being cleared.
        // Afterwards there is no brush, the open hand returns, and a click no longer paints.
        c.act();
        EXPECT_FALSE(frm.CurItem()->model()->HasBrush()) << c.what;
        EXPECT_EQ(canvas->cursor().shape(), Qt::OpenHandCursor) << c.what;
        // A press on the picture then changes nothing.
        const QImage before = frm.CurItem()->model()->Picture();
        QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_EQ(frm.CurItem()->model()->Picture(), before) << c.what;
    }
}

TEST_F(EditImagesTest, OneUndoRemovesATextBoxWithItsText)
{
    TfrmEditImages frm;
    ASSERT_TRUE(showTwoPictures(frm));
    TfraImageItem* item = frm.CurItem();
    // At 400 % the drag coordinates below are screen pixels on an enlarged picture.
    item->zoom(400);
    const QImage before = item->model()->Flattened();
    QWidget* canvas = item->imgItem()->widget();
    item->imgItem()->setFocus();
    // Key 6 picks the text tool. The drag then draws a box and opens the editor named
    // edtObjectText on the canvas.
    QTest::keyClick(item->imgItem(), Qt::Key_6); // 绘制文字
    ASSERT_EQ(item->State(), otText);
    QTest::mousePress(canvas, Qt::LeftButton, {}, QPoint(8, 8));
    QTest::mouseMove(canvas, QPoint(100, 60));
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, QPoint(140, 70));
    auto* edit = canvas->findChild<QPlainTextEdit*>(QStringLiteral("edtObjectText"));
    ASSERT_NE(edit, nullptr);
    QTest::keyClicks(edit, QStringLiteral("Hi"));
    // A click on the picture ends the typing; then one undo.
    QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(150, 75));
    ASSERT_EQ(item->model()->Objects().size(), 1);
    EXPECT_EQ(item->model()->Objects()[0].text, QStringLiteral("Hi"));
    // A single undo removes both the box and its text, so the flattened picture equals the one
    // before the box.
    QTest::keyClick(item->imgItem(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(item->model()->Objects().isEmpty());
    EXPECT_EQ(item->model()->Flattened(), before);
    // Redo brings the box back with its text, in one step as well.
    QTest::keyClick(item->imgItem(), Qt::Key_Y, Qt::ControlModifier);
    ASSERT_EQ(item->model()->Objects().size(), 1);
    EXPECT_EQ(item->model()->Objects()[0].text, QStringLiteral("Hi"));
}

TEST_F(EditImagesTest, ManualWhiteningShowsThePictureAt100Percent)
{
    TfrmEditImages frm;
    ASSERT_TRUE(showTwoPictures(frm));
    TfraImageItem* item = frm.CurItem();
    item->zoom(250);
    ASSERT_EQ(frm.spinEdtZoom->value(), 250);
    QSignalSpy zoomed(item, &TfraImageItem::OnZoom);
    frm.trackPiaoBai_M->setFocus();
    // Moving the manual whitening slider switches to that tool and sets the zoom back to 100. The
    // spy shows that this happens without emitting OnZoom.
    QTest::keyClick(frm.trackPiaoBai_M, Qt::Key_Right); // 100 -> 101
    EXPECT_EQ(item->State(), otM_PiaoBai);
    EXPECT_EQ(item->Zoom(), 100);
    EXPECT_EQ(frm.spinEdtZoom->value(), 100);
    EXPECT_EQ(zoomed.count(), 0);
    // grey 100 is not above 101: black
    EXPECT_EQ(item->model()->Picture().pixel(3, 3) & 0xffffff, 0u);
}

TEST_F(EditImagesTest, ToolKeysWorkWhateverModifiersAreHeldButNotOnTheKeypad)
{
    TfrmEditImages frm;
    ASSERT_TRUE(showTwoPictures(frm));
    // The window is a tool window, not an ordinary top-level one.
    EXPECT_EQ(frm.windowFlags() & Qt::WindowType_Mask, Qt::Tool);
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        // A shifted digit key still acts as its digit: '#' as 3, '$' as 4, '^' as 6 and '@' as 2.
        // Control, Alt and Meta are ignored. Keypad digits pick no tool.
        TOTState state;
    } cases[] = {
        {Qt::Key_3, Qt::ControlModifier, otEraser},
        {Qt::Key_NumberSign, Qt::ShiftModifier, otEraser}, // Shift+3
        {Qt::Key_4, Qt::AltModifier, otSel_Crop},
        {Qt::Key_Dollar, Qt::ShiftModifier | Qt::ControlModifier, otSel_Crop},
        {Qt::Key_5, Qt::MetaModifier, otDraw_Line},
        {Qt::Key_AsciiCircum, Qt::ShiftModifier, otText},
        {Qt::Key_At, Qt::ShiftModifier, otDraw_Rectangle},
        {Qt::Key_3, Qt::KeypadModifier, otNone}, // the keypad is not the digit row
    };
    for (const auto& c : cases) {
        TfraImageItem* item = frm.CurItem();
        // Each case starts with no tool, so the expected state comes from its key alone.
        item->ClearAll();
        ASSERT_EQ(item->State(), otNone);
        item->imgItem()->setFocus();
        QTest::keyClick(item->imgItem(), c.key, c.modifiers);
        EXPECT_EQ(item->State(), c.state) << c.key << " " << c.modifiers;
    }
    // Shift+` whitens the current picture.
    QTest::keyClick(frm.CurItem()->imgItem(), Qt::Key_AsciiTilde, Qt::ShiftModifier);
    // Shift with backquote arrives as a tilde and still whitens, leaving a 1 bit picture.
    EXPECT_EQ(frm.CurItem()->model()->Picture().depth(), 1);
}

TEST_F(EditImagesTest, RecognisedTextIsCorrectedAsTypedAndIgnoreAllLastsTheSession)
{
    TfraImageItem item;
    ASSERT_TRUE(SharedSpellChecker()->waitForLoaded());
    item.pnlOCR->show();
    item.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&item));
    QPlainTextEdit* edit = item.richEdtResult;
    edit->setFocus();
    // Words are corrected as they are typed: "freind" becomes "friend" and "tHIS" becomes "This".
    // "teh" is left as typed.
    QTest::keyClicks(edit, QStringLiteral("My freind tHIS teh "));
    QTest::qWait(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("My friend This teh "));
    // Undo takes back only the last correction, leaving the earlier one in place.
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier); // the last correction comes back out
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("My friend tHIS teh "));
    // Recognised text arrives as it was read.
    item.richEdtResult->appendPlainText(QStringLiteral("a freind of Tolvarn"));
    EXPECT_TRUE(edit->toPlainText().endsWith(QStringLiteral("a freind of Tolvarn")));

    auto* marks = edit->document()->findChild<SpellHighlighter*>();
    ASSERT_NE(marks, nullptr);
    // +2 lands the position inside "Tolvarn", where the misspelling mark must be.
    const int at = int(edit->toPlainText().lastIndexOf(QStringLiteral("Tolvarn"))) + 2;
    ASSERT_FALSE(marks->misspelledWordAt(at).isEmpty());
    QTextCursor c = edit->textCursor();
    c.setPosition(at);
    const QPoint pos = edit->cursorRect(c).center();
    // The timer fires while the menu opened for the emitted signal is the active popup. It closes
    // the menu, then triggers "ignore all".
    QTimer::singleShot(0, [] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        QAction* ignore = menu->findChild<QAction*>(QStringLiteral("actIgnoreAll"));
        ASSERT_NE(ignore, nullptr);
        EXPECT_EQ(ignore->text(), QStringLiteral("全部忽略"));
        menu->close();
        ignore->trigger();
    });
    emit edit->customContextMenuRequested(pos);
    EXPECT_TRUE(marks->misspelledWordAt(at).isEmpty());
    // Another picture's text, later in the session, leaves the word alone too.
    TfraImageItem other;
    // A second frame made later still leaves "Tolvarn" unmarked, so the ignore list outlives the
    // first frame.
    other.richEdtResult->setPlainText(QStringLiteral("Tolvarn"));
    auto* otherMarks = other.richEdtResult->document()->findChild<SpellHighlighter*>();
    otherMarks->rehighlight();
    EXPECT_TRUE(otherMarks->misspelledWordAt(2).isEmpty());
}

TEST_F(EditImagesTest, PastedLayersArePickedMovedAndResizedWithTheMouse)
{
    rve->rtDocument()->addPicture(png(picture(80, 60, qRgb(128, 128, 128))), QStringLiteral("P"));
    TfrmEditImages frm;
    frm.LoadImages4Rve(rve.get());
    frm.iRve = rve.get();
    ASSERT_TRUE(showActive(frm));
    TfraImageItem* item = frm.CurItem();
    QGuiApplication::clipboard()->setImage(picture(20, 20, qRgb(220, 0, 0)));
    frm.RunTool(TfrmEditImages::Paste);
    QGuiApplication::clipboard()->setImage(picture(16, 16, qRgb(0, 0, 220)));
    frm.RunTool(TfrmEditImages::Paste);
    // Two pastes add two layers over the base picture, giving three. The newest is last in the
    // list.
    ASSERT_EQ(item->model()->Layers().size(), 3);
    QWidget* canvas = item->imgItem()->widget();
    // Points in the picture (at 100 %: picture pixels are screen pixels).
    auto drag = [canvas, view = item->imgItem()](QPoint fromPic, QPoint toPic) {
        // The helper takes picture coordinates and maps them to the view, moving through a
        // midpoint so the move is seen as a drag.
        const QPoint from = view->fromPicture(fromPic), to = view->fromPicture(toPic);
        QTest::mousePress(canvas, Qt::LeftButton, {}, from);
        QTest::mouseMove(canvas, (from + to) / 2);
        QTest::mouseMove(canvas, to);
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, to);
    };
    // Both pastes lie at 0,0. The press at 8,8 hits the 16 by 16 blue, which is on top, and the
    // drag moves it by 50,30.
    drag({8, 8}, {58, 38}); // the newest (blue) is on top: it moves
    EXPECT_EQ(item->model()->Layers()[2].pos, QPoint(50, 30));
    // With the blue moved away, 15,15 hits the 20 by 20 red, which moves by 20,10 and becomes the
    // current layer.
    drag({15, 15}, {35, 25}); // the first pasted one is picked now
    EXPECT_EQ(item->model()->Layers()[1].pos, QPoint(20, 10));
    EXPECT_EQ(item->model()->CurrentLayer(), 1);
    // 40,30 is the red's bottom right corner (20+20, 10+20). Dragging it to 60,50 makes the layer
    // 40 by 40 without moving its top left.
    drag({40, 30}, {60, 50}); // its bottom right handle
    EXPECT_EQ(QRect(item->model()->Layers()[1].pos, item->model()->Layers()[1].image.size()), QRect(20, 10, 40, 40));

    // Undo takes back only the resize; the earlier move stays.
    QTest::keyClick(item->imgItem(), Qt::Key_Z, Qt::ControlModifier); // one step: the size
    EXPECT_EQ(item->model()->Layers()[1].image.size(), QSize(20, 20));
    EXPECT_EQ(item->model()->Layers()[1].pos, QPoint(20, 10));
    QTest::keyClick(item->imgItem(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(item->model()->Layers()[1].image.size(), QSize(40, 40));

    // What is saved is what was seen.
    saveAndClose(frm);
    const QImage saved = pictureImage(pictures()[0]).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(saved.size(), QSize(80, 60));
    EXPECT_EQ(saved.pixel(5, 5), qRgb(128, 128, 128));
    // The flattened save shows red over 20..60 by 10..50 and blue over 50..66 by 30..46. So 30,45
    // is red, 55,35 is blue on top, and 70,55 is the plain grey base.
    EXPECT_EQ(saved.pixel(30, 45), qRgb(220, 0, 0)); // the enlarged red
    EXPECT_EQ(saved.pixel(55, 35), qRgb(0, 0, 220)); // the blue above it
    EXPECT_EQ(saved.pixel(70, 55), qRgb(128, 128, 128));
}

// A pasted layer as large as the picture has its handles on the picture's
// edges: each is drawn whole where the view shows it, and a corner handle
// grabbed by its outer half resizes the layer.
TEST_F(EditImagesTest, HandlesOfALayerAsLargeAsThePictureAreWholeAndGrabbed)
{
    rve->rtDocument()->addPicture(png(picture(80, 60, qRgb(128, 128, 128))), QStringLiteral("P"));
    TfrmEditImages frm;
    frm.LoadImages4Rve(rve.get());
    ASSERT_TRUE(showActive(frm));
    TfraImageItem* item = frm.CurItem();
    TPictureView* view = item->imgItem();
    QWidget* canvas = view->widget();
    // The same checks run at 100 % and at 300 %. Each pass pastes a new full-size layer and checks
    // that it becomes current.
    for (const double zoom : {100.0, 300.0}) {
        SCOPED_TRACE(testing::Message() << zoom << " %");
        item->zoom(zoom);
        QApplication::processEvents();
        QGuiApplication::clipboard()->setImage(picture(80, 60, qRgb(220, 0, 0)));
        frm.RunTool(TfrmEditImages::Paste);
        const int layer = int(item->model()->Layers().size()) - 1;
        ASSERT_EQ(QRect(item->model()->Layers()[layer].pos, item->model()->Layers()[layer].image.size()), QRect(0, 0, 80, 60));
        ASSERT_EQ(item->model()->CurrentLayer(), layer);
        QApplication::processEvents();

        // What the view shows: a handle is a white square with a blue outline,
        // 8 pixels across, centred on its point.
        const QImage shot = view->grab().toImage();
        const QRect shown(view->viewport()->mapTo(view, QPoint()), view->viewport()->size());
        // A side counts as blue if the point or any of its four neighbours inside the view is
        // clearly blue. This allows the outline to fall a pixel off at either zoom.
        const auto blue = [&](QPoint at) {
            for (const QPoint d : {QPoint(0, 0), QPoint(-1, 0), QPoint(1, 0), QPoint(0, -1), QPoint(0, 1)}) {
                const QPoint p = at + d;
                if (!shown.contains(p))
                    continue;
                const QColor c = shot.pixelColor(p);
                if (c.blue() > 90 && c.blue() > c.red() + 60)
                    return true;
            }
            return false;
        };
        // Eight handle points: the four corners and the four edge midpoints of the 80 by 60 layer.
        const QPoint corners[] = {{0, 0}, {40, 0}, {80, 0}, {80, 30}, {80, 60}, {40, 60}, {0, 60}, {0, 30}};
        for (const QPoint& corner : corners) {
            const QPoint c = canvas->mapTo(view, view->fromPicture(corner));
            SCOPED_TRACE(testing::Message() << "handle at " << corner.x() << "," << corner.y());
            // The whole 11 by 11 square around the handle's centre must lie inside the viewport,
            // including for handles on the picture's edge.
            EXPECT_TRUE(shown.contains(QRect(c - QPoint(5, 5), QSize(11, 11)))) << "cut off by the view's edge";
            EXPECT_EQ(shot.pixel(c), qRgb(255, 255, 255));
            EXPECT_TRUE(blue(c + QPoint(-4, 0)) && blue(c + QPoint(4, 0))) << "left and right sides";
            EXPECT_TRUE(blue(c + QPoint(0, -4)) && blue(c + QPoint(0, 4))) << "top and bottom sides";
        }

        // The bottom right handle taken by its half off the picture; the
        // corner goes where the mouse is let go.
        const QPoint from = view->fromPicture(QPointF(80, 60)) + QPoint(3, 3);
        const QPoint to = view->fromPicture(QPointF(60, 45));
        QTest::mousePress(canvas, Qt::LeftButton, {}, from);
        QTest::mouseMove(canvas, (from + to) / 2);
        QTest::mouseMove(canvas, to);
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, to);
        const TPictureLayer& resized = item->model()->Layers()[layer];
        const QRect got(resized.pos, resized.image.size());
        EXPECT_EQ(got.topLeft(), QPoint(0, 0));
        EXPECT_NEAR(got.width(), 60, 1);
        EXPECT_NEAR(got.height(), 45, 1);
        // The picture itself keeps its size.
        EXPECT_EQ(item->model()->Flattened().size(), QSize(80, 60));
    }
}

TEST_F(EditImagesTest, TheFrameHasItsOwnRecognitionAction)
{
    TfraImageItem item;
    item.LoadImage(capture());
    QAction* act = item.findChild<QAction*>(QStringLiteral("actOCR"));
    ASSERT_NE(act, nullptr);
    EXPECT_EQ(act->text(), QStringLiteral("转化成文字"));
    // The frame's own action reports the missing language pack just as the window's tool does.
    act->trigger(); // no language file here
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("语言包不存在！请联系开发商..."));
}

// Without its language pack recognition cannot run: the picture's objects
// stay objects, not drawn into the picture for nothing.
TEST_F(EditImagesTest, AMissingLanguagePackLeavesTheObjectsEditable)
{
    TfraImageItem item;
    item.LoadImage(capture());
    // A text object added before recognition is attempted.
    item.model()->ObjTextAdd(20, QStringLiteral("note"));
    const QImage before = item.model()->Picture();
    item.findChild<QAction*>(QStringLiteral("actOCR"))->trigger();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("语言包不存在！请联系开发商..."));
    ASSERT_EQ(item.model()->Objects().size(), 1);
    EXPECT_EQ(item.model()->Objects()[0].text, QStringLiteral("note"));
    // The failed attempt drew nothing into the picture, and the object kept its text.
    EXPECT_EQ(item.model()->Picture(), before);
}

// A box drawn lower than one line of its font: the typing shows whole, and so
// does the text in the picture afterwards.
TEST_F(EditImagesTest, ATextBoxDrawnLowerThanALineGrowsToItsText)
{
    TfrmEditImages frm;
    rve->rtDocument()->addPicture(png(picture(300, 120, qRgb(200, 200, 200))), QStringLiteral("P"));
    frm.LoadImages4Rve(rve.get());
    ASSERT_TRUE(showActive(frm));
    TfraImageItem* item = frm.CurItem();
    item->zoom(100);
    frm.spinEdtFontSize->setValue(30);
    QWidget* canvas = item->imgItem()->widget();
    item->imgItem()->setFocus();
    QTest::keyClick(item->imgItem(), Qt::Key_6); // 绘制文字
    const QPoint from = item->imgItem()->fromPicture(QPointF(10, 10));
    QTest::mousePress(canvas, Qt::LeftButton, {}, from);
    // The box is drawn only 5 pixels high, less than one line of the 30-point font.
    QTest::mouseMove(canvas, from + QPoint(200, 5));
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, from + QPoint(200, 5));
    auto* edit = canvas->findChild<QPlainTextEdit*>(QStringLiteral("edtObjectText"));
    ASSERT_NE(edit, nullptr);
    QTest::keyClicks(edit, QStringLiteral("Hg"));
    QCoreApplication::processEvents();

    // While typing: the editor holds the line without scrolling it away.
    const QFontMetrics editorFont(edit->font());
    EXPECT_GE(edit->viewport()->height(), editorFont.height());
    EXPECT_EQ(edit->verticalScrollBar()->value(), 0);
    const QImage typed = edit->grab().toImage();
    // At least 21 rows (30 × 0.7) of the typing's grab carry ink, so the line is not cut off while
    // it is edited.
    EXPECT_GE(FindInkRows(typed, 2, typed.width() - 3).count, 30 * 0.7) << "rows of ink while typing";

    // After: the box is as high as its line, and the picture shows all of it.
    QTest::mouseClick(canvas, Qt::LeftButton, {}, item->imgItem()->fromPicture(QPointF(280, 110)));
    ASSERT_EQ(item->model()->Objects().size(), 1);
    const TVectorObject& box = item->model()->Objects()[0];
    EXPECT_EQ(box.text, QStringLiteral("Hg"));
    EXPECT_GE(box.rect.height(), QFontMetricsF(VectorObjectFont(box)).height());
    // Columns 10 to 209 span the drawn box. Its ink in the flattened picture covers at least 21
    // rows as well.
    const InkRows ink = FindInkRows(item->model()->Flattened(), 10, 209);
    EXPECT_GE(ink.span(), 30 * 0.7) << "ink rows " << ink.top << " to " << ink.bottom;
}

// The pen, crop and selection tools each show their own pointer; manual
// whitening the thin cross hair, objects the arrow, no tool the hand.
TEST_F(EditImagesTest, EachToolShowsItsOwnPointer)
{
    TfrmEditImages frm;
    ASSERT_TRUE(showTwoPictures(frm));
    TfraImageItem* item = frm.CurItem();
    QWidget* canvas = item->imgItem()->widget();
    const struct {
        const char* what;
        int tag;
        TToolCursor pointer;
    } cases[] = {
        {"绘制直线", TfrmEditImages::DrawLine, TToolCursor::Pen},
        {"裁剪", TfrmEditImages::Crop, TToolCursor::CropMarks},
        {"选取", TfrmEditImages::Sel, TToolCursor::ArrowRect},
        {"绘制挡板", TfrmEditImages::DrawRect, TToolCursor::ArrowRect},
        {"绘制文字", TfrmEditImages::DrawText, TToolCursor::ArrowRect},
        {"手工漂白选区", TfrmEditImages::PiaoBaiSel_M, TToolCursor::CrossHair},
        {"选取物件", TfrmEditImages::ObjSel, TToolCursor::ObjectArrow},
        {"橡皮擦", TfrmEditImages::Eraser, TToolCursor::Eraser},
    };
    for (const auto& c : cases) {
        // Each tool is picked by its button, and its pointer must match ToolCursor. Bitmap
        // pointers are compared by their pixmaps, since their shapes alone are all equal.
        frm.toolButton(c.tag)->click();
        const QCursor expected = ToolCursor(c.pointer);
        EXPECT_EQ(canvas->cursor().shape(), expected.shape()) << c.what;
        if (expected.shape() == Qt::BitmapCursor) {
            EXPECT_EQ(canvas->cursor().pixmap().toImage(), expected.pixmap().toImage()) << c.what;
        }
        // A right click leaves the tool and brings back the open hand.
        QTest::mouseClick(canvas, Qt::RightButton, {}, QPoint(5, 5)); // leaves the tool
        EXPECT_EQ(canvas->cursor().shape(), Qt::OpenHandCursor) << c.what;
    }
    // Three pointers of their own, none of them the cross of before.
    const QImage pen = ToolCursor(TToolCursor::Pen).pixmap().toImage();
    const QImage crop = ToolCursor(TToolCursor::CropMarks).pixmap().toImage();
    const QImage rect = ToolCursor(TToolCursor::ArrowRect).pixmap().toImage();
    for (const QImage* img : {&pen, &crop, &rect})
        EXPECT_FALSE(img->isNull());
    EXPECT_NE(pen, crop);
    EXPECT_NE(pen, rect);
    EXPECT_NE(crop, rect);
}

// "另存当前图片" with a name typed without an extension writes a PNG file.
TEST_F(EditImagesTest, SavingThePictureAsAFileAddsPngToANameWithoutExtension)
{
    TfrmEditImages frm;
    ASSERT_TRUE(showTwoPictures(frm));
    const QString bare = appPath.file(QStringLiteral("我的图片"));
    // The file dialog is answered with a name that has no extension.
    dialogs.fileAnswers = {bare};
    for (QAction* a : frm.findChild<TFlowToolBar*>(QStringLiteral("barMgrImagesBar1"))->actions())
        if (a->text() == QStringLiteral("另存当前图片"))
            a->trigger();
    ASSERT_EQ(dialogs.fileRequests.size(), 1);
    EXPECT_EQ(dialogs.fileRequests[0].caption, QStringLiteral("另存当前图片"));
    // No file is written under the bare name. The .png file holds the flattened current picture,
    // and no message is shown.
    EXPECT_FALSE(QFile::exists(bare));
    QImage saved;
    ASSERT_TRUE(saved.load(bare + QStringLiteral(".png"), "png"));
    EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32), frm.CurItem()->model()->Flattened().convertToFormat(QImage::Format_RGB32));
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(EditImagesTest, OnlyTheCurrentTabHasACloseButton)
{
    TfrmEditImages frm;
    // Picture "C" is added first, so the editor opens three tabs with "C" in front.
    rve->rtDocument()->addPicture(png(picture(20, 10, qRgb(1, 2, 3))), QStringLiteral("C"));
    ASSERT_TRUE(showTwoPictures(frm));
    QTabBar* bar = frm.pcImages->tabBar();
    const auto shown = [&] {
        QList<int> tabs;
        for (int i = 0; i < bar->count(); ++i)
            for (auto side : {QTabBar::LeftSide, QTabBar::RightSide})
                if (QWidget* b = bar->tabButton(i, side); b && b->isVisible())
                    tabs.append(i);
        return tabs;
    };
    ASSERT_EQ(frm.ItemCount(), 3);
    EXPECT_EQ(shown(), QList<int>{0});
    frm.pcImages->setCurrentIndex(2);
    EXPECT_EQ(shown(), QList<int>{2});
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    EXPECT_EQ(shown(), QList<int>{1});
    // Its button closes the tab; the tab that becomes current shows its own.
    QWidget* close = bar->tabButton(1, QTabBar::RightSide) ? bar->tabButton(1, QTabBar::RightSide)
                                                           : bar->tabButton(1, QTabBar::LeftSide);
    ASSERT_NE(qobject_cast<QAbstractButton*>(close), nullptr);
    qobject_cast<QAbstractButton*>(close)->click();
    ASSERT_EQ(frm.ItemCount(), 2);
    // After closing, whichever tab became current shows the only button.
    EXPECT_EQ(shown(), QList<int>{frm.pcImages->currentIndex()});
    // Saving reloads the tabs: still one button.
    frm.iRve = rve.get();
    for (QAction* a : frm.findChild<TFlowToolBar*>(QStringLiteral("barMgrImagesBar1"))->actions())
        if (a->text() == QStringLiteral("保存修改"))
            a->trigger();
    EXPECT_EQ(shown(), QList<int>{frm.pcImages->currentIndex()});
}

TEST_F(EditImagesTest, TheRecognisedTextPanelsButtonsShowCaptionAndIcon)
{
    TfraImageItem item;
    auto* bar = item.findChild<TFlowToolBar*>(QStringLiteral("dockCtrlItem"));
    ASSERT_NE(bar, nullptr);
    const struct {
        const char* name;
        const char* caption;
    } buttons[] = {{"actClearFormat", "清除格式（段落）"}, {"actClear", "清除全部"}, {"actFind", "查找"}, {"actReplace", "替换"}};
    QList<QImage> icons;
    for (const auto& b : buttons) {
        QAction* act = item.findChild<QAction*>(QLatin1String(b.name));
        ASSERT_NE(act, nullptr) << b.name;
        QToolButton* button = bar->buttonFor(act);
        ASSERT_NE(button, nullptr) << b.name;
        // Each button shows its caption beside its icon.
        EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonTextBesideIcon) << b.name;
        EXPECT_EQ(button->text(), QString::fromUtf8(b.caption));
        const QImage icon = button->icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
        int opaque = 0;
        for (int y = 0; y < icon.height(); ++y)
            for (int x = 0; x < icon.width(); ++x)
                opaque += qAlpha(icon.pixel(x, y)) > 128;
        // An icon needs more than 10 mostly opaque pixels at 16 by 16 to count as drawn.
        EXPECT_GT(opaque, 10) << b.name << " draws no icon";
        icons.append(icon);
    }
    // Four different pictures, one a button.
    for (int i = 0; i < icons.size(); ++i)
        for (int j = i + 1; j < icons.size(); ++j)
            EXPECT_NE(icons[i], icons[j]) << buttons[i].name << " and " << buttons[j].name;
}
