#include "platform/capture/CaptureView.h"
#include "tests/platform/capture/PositionPattern.h"
#include "tests/questionbank/QuestionBankFixture.h"
#include "platform/richtext/RichEditor.h"
#include "platform/richtext/RtBlob.h"
#include "questionbank/uCapture.h"
#include "core/uDMMain.h"
#include "questionbank/uFraModuleQuestionInput.h"
#include "questionbank/uFraQuestionItem.h"
#include "questionbank/uQuestionSpell.h"
#include "platform/spell/SpellChecker.h"

#include <QDeadlineTimer>
#include <QFrame>
#include <QGuiApplication>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <memory>

namespace {

bool xdotool(const QStringList& args)
{
    return QProcess::execute(QStringLiteral("xdotool"), args) == 0;
}

QString num(int v)
{
    return QString::number(v);
}

class CaptureX11Test : public QuestionBankFixture {
protected:
    void TearDown() override
    {
        SharedSpellChecker()->waitForLoaded();
        QuestionBankFixture::TearDown();
    }
};

} // namespace

// The whole road on a real X server: a screen showing the position pattern,
// the capture window over it, a drag and "完成" with the real mouse, the
// picture in the new question's document and in its stored row.
TEST_F(CaptureX11Test, CapturedRectangleLandsInTheQuestionPixelForPixel)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    // Also run on a screen scaled by 2, where logical and device pixels differ.
    const qreal ratio = screen->devicePixelRatio();
    const auto device = [ratio](const QPoint& p) { return (QPointF(p) * ratio).toPoint(); };
    PositionPattern pattern(screen->geometry());
    pattern.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pattern));
    QTest::qWait(100);

    TfraModuleQuestionInput module;
    module.InitModuleLayout();
    for (int i = 0; i < 3; ++i)
        module.CreateQuestion();

    // Dragged up and to the left, in logical pixels.
    const QPoint from = QPoint(1517, 823) / ratio;
    const QPoint to = QPoint(261, 97) / ratio;
    const QRect expected(to, QSize(from.x() - to.x(), from.y() - to.y()));
    // xdotool speaks device pixels.
    ASSERT_TRUE(xdotool({"mousemove", num(device(from).x()), num(device(from).y())}));

    TfrmCapture form;
    form.Init();
    bool dragged = false;
    bool finished = false;
    QTimer::singleShot(0, [&] {
        if (!QTest::qWaitForWindowExposed(&form))
            return form.reject();
        const QPoint middle = device(QPoint((from.x() + to.x()) / 2, from.y() - 50));
        dragged = xdotool({"mousedown", "1"}) && xdotool({"mousemove", num(middle.x()), num(middle.y())})
            && xdotool({"mousemove", num(device(to).x()), num(device(to).y())}) && xdotool({"mouseup", "1"});
        if (!dragged || !QTest::qWaitFor([&] { return form.pnlTool->isVisible() && form.img1->selection() == expected; }))
            return form.reject();
        const QPoint ok = device(form.btnOK->mapToGlobal(form.btnOK->rect().center()));
        finished = xdotool({"mousemove", num(ok.x()), num(ok.y())}) && xdotool({"click", "1"});
        if (!finished || !QTest::qWaitFor([&] { return !form.isVisible(); }))
            form.reject();
    });
    const int result = form.exec();
    ASSERT_TRUE(dragged);
    ASSERT_TRUE(finished);
    ASSERT_EQ(result, QDialog::Accepted);
    ASSERT_EQ(form.img1->selection(), expected);
    // The tool panel stood with its right edge at the cursor, or 18 pixels
    // from the left edge when the cursor was closer to it than its width.
    EXPECT_EQ(form.pnlTool->geometry().right() + 1, to.x() < 220 ? 220 + 18 : to.x());
    EXPECT_EQ(form.pnlTool->y(), to.y());

    module.CaptureBMP(form.selectionImage(), 0);
    form.img1->blank();

    ASSERT_EQ(module.ItemCount(), 4);
    TfraQuestionItem* item = module.CurItem();
    RichEditor* rve = item->rveQuestion;
    QList<RtItem> pictures;
    for (const RtItem& it : rve->items())
        if (it.isPicture())
            pictures.append(it);
    ASSERT_EQ(pictures.size(), 1);
    const RtPicture inDocument = rve->rtDocument()->picture(pictures[0].pictureKey);
    ASSERT_EQ(inDocument.format(), QByteArray("png"));
    ASSERT_EQ(inDocument.image().size(), (QSizeF(expected.size()) * ratio).toSize());
    EXPECT_EQ(PositionPattern::wrongPixels(inDocument.image(), device(expected.topLeft())), 0);

    // And so it stays once the question is stored.
    ASSERT_TRUE(item->Save(QString::fromLatin1(DefaultDirectoryId)));
    const QByteArray blob = scalar("select question from tb_question where id=?", {item->Id()}).toByteArray();
    RtDocument stored;
    ASSERT_TRUE(RtBlob::load(blob, &stored).ok());
    QList<RtItem> storedPictures;
    for (const RtItem& it : stored.items())
        if (it.isPicture())
            storedPictures.append(it);
    ASSERT_EQ(storedPictures.size(), 1);
    EXPECT_EQ(storedPictures[0].name, pictures[0].name);
    EXPECT_EQ(stored.picture(storedPictures[0].pictureKey).bytes(), inDocument.bytes());
}

TEST_F(CaptureX11Test, CancelledCaptureLeavesTheQuestionsAlone)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    PositionPattern pattern(screen->geometry());
    pattern.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pattern));

    TfraModuleQuestionInput module;
    module.InitModuleLayout();
    module.CreateQuestion();

    TfrmCapture form;
    form.Init();
    QTimer::singleShot(0, [&] {
        if (!QTest::qWaitForWindowExposed(&form))
            return form.reject();
        // A click leaves an empty selection; "完成" then does nothing; the
        // right button cancels.
        xdotool({"mousemove", "300", "200", "click", "1"});
        QTest::qWait(50);
        form.btnOK->click();
        xdotool({"click", "3"});
        if (!QTest::qWaitFor([&] { return !form.isVisible(); }, 2000))
            form.accept();
    });
    EXPECT_EQ(form.exec(), QDialog::Rejected);
    EXPECT_TRUE(form.selectionImage().isNull());
    EXPECT_EQ(module.ItemCount(), 1);
}
