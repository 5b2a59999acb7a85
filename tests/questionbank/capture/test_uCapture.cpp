/*
 * Tests the capture window on its own. The fixture covers the primary screen with the position
 * pattern, then shows the capture form without running it modally. Each test drags on the form's
 * image widget with synthetic mouse events and reads the selection, the tool panel and any saved
 * file directly. matchesPattern compares an image pixel by pixel with the pattern's colour at the
 * matching screen position, which proves the picture came from the selected place. FakeDialogs
 * answers the file and message dialogs the form raises.
 */
#include "platform/capture/CaptureView.h"
#include "tests/support/FakeDialogs.h"
#include "tests/platform/capture/PositionPattern.h"
#include "questionbank/uCapture.h"

#include <QFrame>
#include <QGuiApplication>
#include <QImageReader>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>
#include <memory>

namespace {

// The capture window over a screen covered by the position pattern; the
// window is shown but not run modally, so the test drives it directly.
struct CaptureFixture : ::testing::Test {
    void SetUp() override
    {
        screen = QGuiApplication::primaryScreen();
        pattern = std::make_unique<PositionPattern>(screen->geometry());
        pattern->show();
        // The pattern is exposed before the form is created, and both waits must succeed before
        // any test body runs.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(pattern.get()));
        form = std::make_unique<TfrmCapture>();
        form->Init();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }

    void drag(const QPoint& from, const QPoint& to)
    {
        // The single move halfway makes the widget see a drag rather than a click. The press and
        // release points are the selection's two corners, in either order.
        QTest::mousePress(form->img1, Qt::LeftButton, {}, from);
        QTest::mouseMove(form->img1, (from + to) / 2);
        QTest::mouseRelease(form->img1, Qt::LeftButton, {}, to);
    }

    QScreen* screen = nullptr;
    std::unique_ptr<PositionPattern> pattern;
    std::unique_ptr<TfrmCapture> form;
    FakeDialogs dialogs;
};

bool matchesPattern(const QImage& image, const QPoint& origin)
{
    // Only the low 24 RGB bits are compared, so a difference in alpha between the saved image and
    // the pattern does not count.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != (PositionPattern::colourAt(origin.x() + x, origin.y() + y) & 0xFFFFFF))
                return false;
    return true;
}

} // namespace

TEST_F(CaptureFixture, CoversTheScreenWithItsStillAndWaitsForASelection)
{
    EXPECT_EQ(form->geometry(), screen->geometry());
    EXPECT_TRUE(form->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(form->img1->geometry(), form->rect());
    EXPECT_FALSE(form->img1->shot().isNull());
    EXPECT_TRUE(form->pnlTool->isHidden());
    // The edge rules checked in ToolPanelFollowsTheCursorAndKeepsOffTheEdges are computed from
    // this fixed 220 by 25 size.
    EXPECT_EQ(form->pnlTool->size(), QSize(220, 25));
    EXPECT_EQ(form->btnSaveAs->text(), QStringLiteral("另存为"));
    EXPECT_EQ(form->btnCancel->text(), QStringLiteral("取消"));
    EXPECT_EQ(form->btnOK->text(), QStringLiteral("完成"));
    // Side by side once a selection shows the panel.
    drag(QPoint(100, 100), QPoint(300, 200));
    EXPECT_LT(form->btnSaveAs->x(), form->btnCancel->x());
    EXPECT_LT(form->btnCancel->x(), form->btnOK->x());
    // 219 is the last column of a 220-wide panel, so all three buttons must fit inside it.
    EXPECT_LE(form->btnOK->geometry().right(), 219);
}

TEST_F(CaptureFixture, FinishHandsOnTheSelectedPixels)
{
    // Dragging up and left from (420,300) to (120,100) selects a 300 by 200 rectangle with its
    // top-left at (120,100), where the pattern check starts.
    drag(QPoint(420, 300), QPoint(120, 100));
    ASSERT_FALSE(form->pnlTool->isHidden());
    form->btnOK->click();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    const QImage picture = form->selectionImage();
    ASSERT_EQ(picture.size(), QSize(300, 200));
    EXPECT_TRUE(matchesPattern(picture, QPoint(120, 100)));
}

TEST_F(CaptureFixture, ToolPanelFollowsTheCursorAndKeepsOffTheEdges)
{
    struct Case {
        QPoint from, to;
        QPoint panel;
    };
    // A panel 25 high that ends at the form's bottom edge has its top at height minus 25.
    const int bottom = form->height() - 25;
    // Case one: the cursor at x 400 puts the right edge there, so the left is 400 - 220 = 180.
    // Case two: the cursor at x 60 is nearer the left edge than the panel is wide, so the panel
    // sits 18 pixels in. Case three: a cursor 5 pixels above the bottom would push the panel off
    // screen, so its top becomes height minus 25 and its left is 500 - 220 = 280.
    const Case cases[] = {
        {{100, 100}, {400, 300}, {180, 300}}, // right edge at the cursor
        {{400, 300}, {60, 120}, {18, 120}}, // near the left edge
        {{300, 100}, {500, form->height() - 5}, {280, bottom}}, // near the bottom edge
    };
    for (const Case& c : cases) {
        drag(c.from, c.to);
        EXPECT_FALSE(form->pnlTool->isHidden());
        EXPECT_EQ(form->pnlTool->pos(), c.panel) << c.to.x() << "," << c.to.y();
    }
}

TEST_F(CaptureFixture, EmptySelectionFinishesNothing)
{
    drag(QPoint(100, 100), QPoint(300, 200));
    // A click without movement replaces the earlier selection with an empty one and hides the
    // panel. Finish and save-as must then neither close the form, show a message nor produce an
    // image.
    QTest::mouseClick(form->img1, Qt::LeftButton, {}, QPoint(250, 250));
    EXPECT_TRUE(form->pnlTool->isHidden());
    form->btnOK->click();
    form->btnSaveAs->click();
    EXPECT_TRUE(form->isVisible());
    // Result 0 means the form was neither accepted nor rejected.
    EXPECT_EQ(form->result(), 0);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_TRUE(form->selectionImage().isNull());
}

TEST_F(CaptureFixture, CancelEscAndRightButtonCloseWithCancel)
{
    const std::function<void()> ways[] = {
        [&] { form->btnCancel->click(); },
        [&] { QTest::keyClick(form.get(), Qt::Key_Escape); },
        [&] { QTest::mouseClick(form->img1, Qt::RightButton, {}, QPoint(50, 50)); },
    };
    for (const auto& way : ways) {
        // The previous way closed the form as Rejected, so the result is reset and the form shown
        // again before each way is tried.
        form->setResult(0);
        form->show();
        drag(QPoint(100, 100), QPoint(300, 200));
        way();
        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(form->result(), QDialog::Rejected);
    }
}

TEST_F(CaptureFixture, EnterDoesNotFinish)
{
    drag(QPoint(100, 100), QPoint(300, 200));
    // Return is expected to leave the form open with its result unset.
    QTest::keyClick(form.get(), Qt::Key_Return);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->result(), 0);
}

TEST_F(CaptureFixture, SaveAsWritesTheSelectionAndNeverFinishes)
{
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("题目.png"));
    // The fake file dialog answers with this non-ASCII path. Save as writes the selection there,
    // yet the form ends as Rejected, so a saved picture never reaches a question.
    dialogs.fileAnswers = {png};
    drag(QPoint(10, 20), QPoint(90, 70));
    form->btnSaveAs->click();
    EXPECT_EQ(form->result(), QDialog::Rejected);
    QImage saved(png);
    ASSERT_EQ(saved.size(), QSize(80, 50));
    EXPECT_TRUE(matchesPattern(saved, QPoint(10, 20)));
}

TEST_F(CaptureFixture, SaveAsWithoutExtensionWritesPng)
{
    QTemporaryDir dir;
    // With no extension given, ".png" is appended and the image is written as PNG, with no
    // message.
    dialogs.fileAnswers = {dir.filePath(QStringLiteral("题目"))};
    drag(QPoint(10, 20), QPoint(90, 70));
    form->btnSaveAs->click();
    EXPECT_TRUE(dialogs.messages.isEmpty());
    QImage saved(dir.filePath(QStringLiteral("题目.png")), "png");
    ASSERT_EQ(saved.size(), QSize(80, 50));
    EXPECT_TRUE(matchesPattern(saved, QPoint(10, 20)));
}

TEST_F(CaptureFixture, SaveAsCancelledWritesNothing)
{
    QTemporaryDir dir;
    drag(QPoint(10, 20), QPoint(90, 70));
    form->btnSaveAs->click(); // the dialog answers with no file
    EXPECT_EQ(form->result(), QDialog::Rejected);
    // No file answer was queued, so the fake dialog returns no file and the directory stays empty.
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(CaptureFixture, SaveAsUnknownFormatIsReported)
{
    QTemporaryDir dir;
    const QString odd = dir.filePath(QStringLiteral("picture.xyz"));
    dialogs.fileAnswers = {odd};
    drag(QPoint(10, 20), QPoint(90, 70));
    form->btnSaveAs->click();
    EXPECT_EQ(form->result(), QDialog::Rejected);
    // An unknown extension writes no file and raises one error message that names the extension.
    EXPECT_FALSE(QFile::exists(odd));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].icon, DialogService::Icon::Error);
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("xyz")));
}
