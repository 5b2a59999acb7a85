#include "platform/capture/CaptureView.h"
#include "tests/app/hotkeys/OtherXClient.h"
#include "tests/platform/capture/PositionPattern.h"
#include "tests/questionbank/QuestionBankFixture.h"
#include "platform/richtext/RichEditor.h"
#include "platform/richtext/RtBlob.h"
#include "platform/spell/SpellChecker.h"
#include "questionbank/uCapture.h"
#include "app/uCaptureHotKeys.h"
#include "core/uDMMain.h"
#include "questionbank/uFraModuleQuestionInput.h"
#include "questionbank/uFraQuestionItem.h"
#include "questionbank/uQuestionSpell.h"
#include "app/uModules.h"
#include "app/uTolvarnMain.h"

#include <QFrame>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

namespace {

QString num(int value)
{
    return QString::number(value);
}

QList<RtItem> picturesOf(const QList<RtItem>& items)
{
    QList<RtItem> pictures;
    for (const RtItem& item : items)
        if (item.isPicture())
            pictures.append(item);
    return pictures;
}

class CaptureRoadX11 : public QuestionBankFixture {
protected:
    void TearDown() override
    {
        SharedSpellChecker()->waitForLoaded();
        QuestionBankFixture::TearDown();
    }
};

} // namespace

// The pupil's road on a real X server: F2 pressed while another program has
// the focus, a rectangle dragged over the screen with the real mouse, "完成",
// and the picture is in a new question and in its stored row.
TEST_F(CaptureRoadX11, F2DragAndFinishPutThePictureInANewQuestion)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    TfrmTolvarnMain window;
    CreateModules(window);
    InstallCaptureHotKeys(window, GlobalHotKeys::create());
    EXPECT_TRUE(dialogs.messages.isEmpty());
    // The question input is first built by the capture itself.
    ASSERT_EQ(fraModuleQuestionInput, nullptr);

    // Without a window manager a minimised window stays on the screen: minimise
    // it before the screen fills with the pattern, so that the capture's own
    // minimising leaves the pattern in front.
    window.showMinimized();
    QScreen* screen = QGuiApplication::primaryScreen();
    PositionPattern pattern(screen->geometry());
    pattern.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pattern));
    OtherXClient other;
    ASSERT_TRUE(other.showFocusedWindow(screen->geometry().width() - 120, screen->geometry().height() - 80, 100, 60));
    QTest::qWait(100);

    const QPoint from(1300, 700);
    const QPoint to(200, 150);
    const QRect expected(to, QSize(from.x() - to.x(), from.y() - to.y()));
    ASSERT_TRUE(xdotool({"mousemove", num(from.x()), num(from.y())}));

    // The capture window runs modally inside the key's handler: a timer drives it.
    bool dragged = false;
    bool finished = false;
    int stateWhileOpen = -1;
    QTimer driver;
    driver.setInterval(50);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        auto* form = qobject_cast<TfrmCapture*>(QApplication::activeModalWidget());
        if (!form || !form->isVisible())
            return;
        driver.stop();
        stateWhileOpen = CaptureState;
        if (!QTest::qWaitForWindowExposed(form))
            return form->reject();
        dragged = xdotool({"mousedown", "1"}) && xdotool({"mousemove", num(700), num(400)})
            && xdotool({"mousemove", num(to.x()), num(to.y())}) && xdotool({"mouseup", "1"});
        if (!dragged || !QTest::qWaitFor([&] { return form->pnlTool->isVisible() && form->img1->selection() == expected; }))
            return form->reject();
        const QPoint ok = form->btnOK->mapToGlobal(form->btnOK->rect().center());
        finished = xdotool({"mousemove", num(ok.x()), num(ok.y())}) && xdotool({"click", "1"});
        if (!finished || !QTest::qWaitFor([&] { return !form->isVisible(); }))
            form->reject();
    });
    driver.start();

    ASSERT_TRUE(xdotool({"key", "F2"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return fraModuleQuestionInput && fraModuleQuestionInput->ItemCount() == 1; }, 10000));
    TfraModuleQuestionInput* module = fraModuleQuestionInput;
    EXPECT_EQ(window.detailPage(QStringLiteral("tileItemQuestionInput")), module);
    EXPECT_TRUE(dragged);
    EXPECT_TRUE(finished);
    EXPECT_EQ(stateWhileOpen, 1);
    EXPECT_EQ(CaptureState, 0);
    EXPECT_TRUE(window.isMinimized());

    TfraQuestionItem* item = module->CurItem();
    ASSERT_NE(item, nullptr);
    const QList<RtItem> pictures = picturesOf(item->rveQuestion->items());
    ASSERT_EQ(pictures.size(), 1);
    const RtPicture inDocument = item->rveQuestion->rtDocument()->picture(pictures[0].pictureKey);
    EXPECT_EQ(inDocument.format(), QByteArray("png"));
    ASSERT_EQ(inDocument.image().size(), expected.size());
    EXPECT_EQ(PositionPattern::wrongPixels(inDocument.image(), expected.topLeft()), 0);

    ASSERT_TRUE(item->Save(QString::fromLatin1(DefaultDirectoryId)));
    RtDocument stored;
    ASSERT_TRUE(RtBlob::load(scalar("select question from tb_question where id=?", {item->Id()}).toByteArray(), &stored).ok());
    const QList<RtItem> storedPictures = picturesOf(stored.items());
    ASSERT_EQ(storedPictures.size(), 1);
    EXPECT_EQ(stored.picture(storedPictures[0].pictureKey).bytes(), inDocument.bytes());

    // F4 brings the window back on the question input page, the new question in it.
    ASSERT_TRUE(xdotool({"key", "F4"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.isMinimized(); }, 3000));
    EXPECT_EQ(window.openPage(), OpenPage::QuestionInput);
}
