/*
 * Drives the picture editor under a real X11 session, using xdotool to move and click the real
 * pointer and xprop to read window properties. The first test covers the primary screen with a
 * grey Page and drags out a region in the capture dialog. It hands that capture to a new question,
 * then opens the image editor, whitens the picture, saves, and inspects the one picture left in
 * the question's document. The second test asks the window manager what type it recorded for the
 * editor window. Each modal step is driven from a zero-delay timer queued before the blocking
 * call, so its lambda runs inside that dialog's own event loop.
 */
#include "QuestionBankFixture.h"
#include "tests/support/PngBytes.h"

#include "core/uFlowToolBar.h"
#include "platform/capture/CaptureView.h"
#include "platform/richtext/RichEditor.h"
#include "platform/richtext/RtDocument.h"
#include "platform/spell/SpellChecker.h"
#include "questionbank/uCapture.h"
#include "questionbank/uEditImages.h"
#include "questionbank/uFraImageItem.h"
#include "questionbank/uFraModuleQuestionInput.h"
#include "questionbank/uFraQuestionItem.h"
#include "questionbank/uQuestionSpell.h"

#include <QAction>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// Runs xdotool synchronously and succeeds only on exit status 0. QProcess::execute returns a
// negative value when the program cannot start or crashes, so those cases also read as false.
bool xdotool(const QStringList& args)
{
    return QProcess::execute(QStringLiteral("xdotool"), args) == 0;
}

// Clicks the centre of w with the real pointer. Returns false if the window is never exposed, the
// widget never gets a visible region within QTest's default timeout, or xdotool fails.
bool clickAt(QWidget* w)
{
    // A panel that has just appeared may not be laid out or on the screen yet
    // on a busy machine; a click before that lands on whatever is below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (!QTest::qWaitForWindowExposed(w->window()) || !QTest::qWaitFor([w] { return !w->visibleRegion().isEmpty(); }))
        return false;
    QTest::qWait(50);
    // xdotool works in screen coordinates, so the widget's centre is mapped to global coordinates
    // first.
    const QPoint p = w->mapToGlobal(w->rect().center());
    return xdotool({"mousemove", QString::number(p.x()), QString::number(p.y()), "click", "1"});
}

// A grey page of an exercise filling the screen.
class Page : public QWidget {
public:
    // Frameless, so no decoration shifts the painted content away from the screen geometry it is
    // given.
    explicit Page(const QRect& geometry)
        : QWidget(nullptr, Qt::FramelessWindowHint)
    {
        setGeometry(geometry);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // The light grey background and the dark text give the later whitening one colour to turn
        // white and one to turn black. With the primary screen at the origin, the text baseline at
        // y=160 from x=120 lies inside the 100..700 by 100..200 drag below.
        p.fillRect(rect(), QColor(200, 202, 196));
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(24);
        p.setFont(f);
        p.setPen(QColor(70, 70, 80));
        p.drawText(120, 160, QStringLiteral("The children were playing in the park."));
    }
};

class EditImagesX11Test : public QuestionBankFixture {
protected:
    // Waits for the shared spell checker to finish loading before the base teardown runs.
    void TearDown() override
    {
        SharedSpellChecker()->waitForLoaded();
        QuestionBankFixture::TearDown();
    }
};

} // namespace

// Capture into a question, "编辑图片", "漂白当前图片", "保存并关闭" with the real
// mouse: the question's document then holds the whitened picture.
TEST_F(EditImagesX11Test, CapturedPictureIsWhitenedThroughTheEditor)
{
    Page page(QGuiApplication::primaryScreen()->geometry());
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    // Gives the page time to paint before the capture grabs the screen.
    QTest::qWait(100);

    TfraModuleQuestionInput module;
    module.InitModuleLayout();
    module.CreateQuestion();
    TfrmCapture form;
    form.Init();
    bool captured = false;
    // Queued before form.exec(), so it runs inside the capture dialog's loop. Every failure path
    // rejects the dialog, so exec returns instead of hanging.
    QTimer::singleShot(0, [&] {
        if (!QTest::qWaitForWindowExposed(&form))
            return form.reject();
        // Presses at (100,100), moves through (400,150) and releases at (700,200), selecting 600
        // by 100 screen pixels. The chain short-circuits, so clicking OK only happens after the
        // tool panel appears.
        captured = xdotool({"mousemove", "100", "100", "mousedown", "1"}) && xdotool({"mousemove", "400", "150"})
            && xdotool({"mousemove", "700", "200", "mouseup", "1"})
            && QTest::qWaitFor([&] { return form.pnlTool->isVisible(); }) && clickAt(form.btnOK);
        if (!captured || !QTest::qWaitFor([&] { return !form.isVisible(); }))
            form.reject();
    });
    ASSERT_EQ(form.exec(), QDialog::Accepted);
    ASSERT_TRUE(captured);
    // The size is kept so the stored picture can be checked against it: whitening must not change
    // the dimensions.
    const QSize capturedSize = form.selectionImage().size();
    module.CaptureBMP(form.selectionImage(), 0);
    form.img1->blank();
    // Hidden so the page does not cover the question module shown next.
    page.hide();

    TfraQuestionItem* item = module.CurItem();
    module.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&module));
    bool edited = false;
    // Runs inside the modal loop of EditImages. If the active modal widget is not the image
    // editor, edited stays false and the test fails.
    QTimer::singleShot(0, [&] {
        auto* frm = qobject_cast<TfrmEditImages*>(QApplication::activeModalWidget());
        if (!frm || !QTest::qWaitForWindowExposed(frm))
            return;
        QAction* saveExit = nullptr;
        // Finds the save-and-close action by its text in the toolbar named barMgrImagesBar1; if
        // several match, the last one wins.
        for (QAction* a : frm->findChild<TFlowToolBar*>(QStringLiteral("barMgrImagesBar1"))->actions())
            if (a->text() == QStringLiteral("保存并关闭"))
                saveExit = a;
        QWidget* saveButton = frm->findChild<TFlowToolBar*>(QStringLiteral("barMgrImagesBar1"))->buttonFor(saveExit);
        // Whitening is confirmed by the current item's picture becoming 1 bit deep before save is
        // clicked. The test then waits for the editor to close.
        edited = clickAt(frm->toolButton(TfrmEditImages::PiaoBaiCur))
            && QTest::qWaitFor([&] { return frm->CurItem()->model()->Picture().depth() == 1; })
            && clickAt(saveButton) && QTest::qWaitFor([&] { return !frm->isVisible(); });
        if (!edited)
            frm->reject();
    });
    // Blocks until the editor closes.
    item->EditImages(item->rveQuestion);
    ASSERT_TRUE(edited);

    QList<RtItem> pictures;
    for (const RtItem& it : item->rveQuestion->rtDocument()->items())
        if (it.kind == RtItemKind::Picture)
            pictures.append(it);
    // Exactly one picture must remain in the document after the edit.
    ASSERT_EQ(pictures.size(), 1);
    const QImage img = item->rveQuestion->rtDocument()->picture(pictures[0].pictureKey).image();
    ASSERT_EQ(img.size(), capturedSize);
    // Any gray level other than 0 or 255 counts as grey. So antialiasing or background that was
    // not whitened fails the first expectation, while the text strokes supply the black pixels.
    int black = 0, grey = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const int g = qGray(img.pixel(x, y));
            black += g == 0;
            grey += g != 0 && g != 255;
        }
    EXPECT_EQ(grey, 0);
    EXPECT_GT(black, 100); // the strokes of the text
}

// The window manager is told the editor is a tool window: the small border.
TEST_F(EditImagesX11Test, TheEditorHasAToolWindowBorder)
{
    RichEditor rve;
    // One 40 by 20 grey PNG under key "P" gives the editor something to load.
    ASSERT_TRUE(rve.rtDocument()->addPicture(pngBytes(40, 20, Qt::gray), QStringLiteral("P")));
    TfrmEditImages frm;
    frm.LoadImages4Rve(&rve);
    frm.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frm));
    QProcess xprop;
    // Asks xprop for this window's _NET_WM_WINDOW_TYPE property, waiting up to ten seconds; the
    // raw output is printed if the check fails.
    xprop.start(QStringLiteral("xprop"),
                {QStringLiteral("-id"), QString::number(frm.winId()), QStringLiteral("_NET_WM_WINDOW_TYPE")});
    ASSERT_TRUE(xprop.waitForFinished(10000));
    const QString type = QString::fromLatin1(xprop.readAllStandardOutput());
    EXPECT_TRUE(type.contains(QStringLiteral("_NET_WM_WINDOW_TYPE_UTILITY"))) << type.toStdString();
    EXPECT_EQ(frm.windowTitle(), QStringLiteral("编辑图片"));
}
