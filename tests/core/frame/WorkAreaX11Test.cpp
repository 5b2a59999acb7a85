// Large windows under a real window manager: the frame, title bar and close
// box included, the window lies inside the work area, and the close box that
// the pupil sees closes it.
#include "core/uWorkArea.h"
#include "tests/support/Openbox.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>
#include <memory>

namespace {

TEST(WorkArea, ClientRectLeavesRoomForTheFrame)
{
    struct Case {
        QRect area;
        QMargins frame;
        QRect client;
    };
    for (const Case& c : {Case{QRect(0, 0, 1024, 768), QMargins(), QRect(0, 0, 1024, 768)},
             Case{QRect(0, 0, 1024, 768), QMargins(1, 25, 1, 1), QRect(1, 25, 1022, 742)},
             Case{QRect(0, 30, 1600, 970), QMargins(4, 22, 4, 4), QRect(4, 52, 1592, 944)},
             Case{QRect(0, 0, 20, 20), QMargins(15, 15, 15, 15), QRect(15, 15, 1, 1)}}) {
        EXPECT_EQ(ClientRectInWorkArea(c.area, c.frame), c.client);
    }
}

class WorkAreaX11 : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(wm.start()); }
    static void TearDownTestSuite() { wm.stop(); }
    static inline OpenboxSession wm;
};

bool waitFor(const std::function<bool()>& done, int ms = 5000)
{
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QTest::qWait(50);
    return done();
}

TEST_F(WorkAreaX11, LargeWindowsFitTheWorkAreaWithTheirFrame)
{
    struct Case {
        const char* name;
        Qt::WindowFlags flags;
    };
    // The flags of the analysis window, the note editor and the picture editor.
    for (const Case& c : {Case{"tool window", Qt::Tool | Qt::WindowCloseButtonHint},
             Case{"dialog with a close box",
                 Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint},
             Case{"window", Qt::Window}}) {
        SCOPED_TRACE(c.name);
        QDialog window(nullptr, c.flags);
        window.resize(640, 480);
        FillWorkArea(&window);
        window.show();
        const QRect area = window.screen()->availableGeometry();
        ASSERT_TRUE(waitFor([&] { return !window.windowHandle()->frameMargins().isNull(); }));
        ASSERT_TRUE(waitFor([&] { return window.frameGeometry() == area; }))
            << "frame " << window.frameGeometry().x() << "," << window.frameGeometry().y() << " "
            << window.frameGeometry().width() << "x" << window.frameGeometry().height() << " in "
            << area.width() << "x" << area.height();
        EXPECT_TRUE(area.contains(window.geometry()));

        // The close box, at the right end of the title bar, closes the window.
        const QMargins frame = window.windowHandle()->frameMargins();
        const QPoint closeBox(window.frameGeometry().right() - frame.right() - 8,
            window.frameGeometry().top() + frame.top() / 2);
        QProcess::execute(QStringLiteral("xdotool"),
            {QStringLiteral("mousemove"), QString::number(closeBox.x()), QString::number(closeBox.y()),
                QStringLiteral("click"), QStringLiteral("1")});
        EXPECT_TRUE(waitFor([&] { return !window.isVisible(); })) << "the close box did not close the window";
    }
}

} // namespace
