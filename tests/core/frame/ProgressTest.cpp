/*
 * Tests for the progress window: init sets the hint and maximum without showing the window or
 * moving the bar, and StepIt advances both the position and the peak. Both calls first run
 * messages already posted, then change the window. StepIt repaints at once, even though the caller
 * never returns to the event loop, while mouse and key input to other windows is discarded rather
 * than queued. The window centres on its owner, draws a marker at the peak, and starts empty on
 * every init, whatever the previous use left behind.
 */
#include "core/uPublic_Progress.h"

#include <QApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

// Counts Paint events on the watched widget, which shows that StepIt repaints without the test
// returning to the event loop.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // Passes every event on, so the counter only observes.
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

TEST(Progress, OneStepPerPictureEndsWithAFullBar)
{
    TfrmPublic_Progress progress;
    progress.init(QStringLiteral("正在漂白图片..."), 7);
    // init neither shows the window nor moves the bar.
    EXPECT_FALSE(progress.isVisible());
    EXPECT_EQ(progress.position(), 0);
    EXPECT_EQ(progress.maximum(), 7);
    EXPECT_EQ(progress.hint(), QStringLiteral("正在漂白图片..."));
    progress.show();
    for (int i = 0; i < 7; ++i)
        progress.StepIt();
    EXPECT_EQ(progress.position(), progress.maximum());
    EXPECT_EQ(progress.peak(), 7);
    progress.hide();
}

TEST(Progress, RepaintsWhileWorkRunsButTakesNoClicks)
{
    QWidget other;
    auto* button = new QPushButton(QStringLiteral("确定"), &other);
    button->setGeometry(10, 10, 100, 30);
    other.resize(200, 100);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&]() { ++clicks; });
    // The window takes clicks while no work runs.
    QTest::mouseClick(other.windowHandle(), Qt::LeftButton, {}, QPoint(50, 25));
    // Baseline: before any work runs, a click on the other window reaches its button.
    ASSERT_EQ(clicks, 1);

    TfrmPublic_Progress progress;
    PaintCounter counter;
    progress.installEventFilter(&counter);
    progress.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&progress));
    // init is called after show here, the order used when the window is reused.
    progress.init(QStringLiteral("处理中"), 5);

    // The work runs on the main thread without returning to the event loop.
    for (int i = 0; i < 5; ++i) {
        const int before = counter.paints;
        progress.setPHint(QStringLiteral("第 %1 张").arg(i + 1));
        progress.StepIt();
        // Each step must have painted at least once more than before it.
        EXPECT_GT(counter.paints, before) << "step " << i;
        // The click and key press sent during the work must be dropped, so the count stays 1.
        QTest::mouseClick(other.windowHandle(), Qt::LeftButton, {}, QPoint(50, 25));
        QTest::keyClick(other.windowHandle(), Qt::Key_Space);
    }
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(progress.hint(), QStringLiteral("第 5 张"));

    progress.hide();
    QApplication::processEvents();
    // Nothing held back fires once the work is done.
    EXPECT_EQ(clicks, 1);
}

TEST(Progress, PendingMessagesRunBeforeTheWindowChangesAndItShowsCentredOnItsOwner)
{
    QWidget owner;
    owner.setGeometry(100, 80, 900, 600);
    owner.show();
    // Passing the owner makes the window centre on it when shown.
    TfrmPublic_Progress progress(&owner);
    progress.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&progress));
    EXPECT_EQ(progress.geometry().center(), owner.geometry().center());

    // A message already waiting sees the window as it was before the change.
    QString seen;
    // A zero timer posts a message now; init must run it before it changes the hint, so the
    // callback sees the old hint, which is empty.
    QTimer::singleShot(0, [&] { seen = progress.hint(); });
    progress.init(QStringLiteral("新的提示"), 4);
    EXPECT_EQ(seen, QString());
    // Likewise StepIt runs the posted message first, so the callback sees position 0 and the bar
    // then reads 1.
    QTimer::singleShot(0, [&] { seen = QString::number(progress.position()); });
    progress.StepIt();
    EXPECT_EQ(seen, QStringLiteral("0"));
    EXPECT_EQ(progress.position(), 1);

    // The bar's marker stands at the peak.
    progress.StepIt();
    progress.StepIt();
    const QImage bar = progress.findChild<QProgressBar*>()->grab().toImage();
    // Marker column for a peak of 3 out of 4: (width − 3) · 3 / 4 + 1, so a bar 203 px wide gives
    // 200 · 3 / 4 + 1 = 151.
    const int x = (bar.width() - 3) * 3 / 4 + 1;
    const QColor marker = progress.palette().color(QPalette::WindowText);
    EXPECT_EQ(QColor(bar.pixel(x, bar.height() / 2)), marker);
    // Six pixels further right the colour differs, so the marker is a thin line, not a filled
    // region.
    EXPECT_NE(QColor(bar.pixel(x + 6, bar.height() / 2)), marker);
    progress.hide();
}

TEST(Progress, EachUseStartsEmptyAndEndsFullWhateverTheUseBeforeIt)
{
    struct Case {
        int firstMax;
        int firstSteps;
        int secondMax;
    };
    // A smaller maximum than the last position (Qt would reset the bar to -1),
    // one equal to it, a larger one, and a first use that stopped half-way.
    const Case cases[] = {{7, 7, 3}, {3, 3, 3}, {2, 2, 5}, {10, 4, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.firstMax << "/" << c.firstSteps << " then " << c.secondMax);
        TfrmPublic_Progress progress;
        progress.init(QStringLiteral("第一次"), c.firstMax);
        for (int i = 0; i < c.firstSteps; ++i)
            progress.StepIt();
        // The second init must reset both position and peak to 0, even when its maximum is below
        // the position the first use reached.
        progress.init(QStringLiteral("第二次"), c.secondMax);
        EXPECT_EQ(progress.position(), 0);
        EXPECT_EQ(progress.peak(), 0);
        for (int i = 0; i < c.secondMax; ++i)
            progress.StepIt();
        // Stepping exactly secondMax times must then fill the bar.
        EXPECT_EQ(progress.position(), c.secondMax);
        EXPECT_EQ(progress.peak(), c.secondMax);
    }
}

TEST(Progress, TheMarkerOfTheUseBeforeIsGone)
{
    TfrmPublic_Progress progress;
    progress.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&progress));
    progress.init(QStringLiteral("第一次"), 4);
    for (int i = 0; i < 3; ++i)
        progress.StepIt();
    // The first use left the peak at 3 of 4; this init must also erase that marker.
    progress.init(QStringLiteral("第二次"), 4);
    progress.StepIt();
    const QImage bar = progress.findChild<QProgressBar*>()->grab().toImage();
    const QColor marker = progress.palette().color(QPalette::WindowText);
    const auto markerAt = [&](int steps) {
        return QColor(bar.pixel((bar.width() - 3) * steps / 4 + 1, bar.height() / 2)) == marker;
    };
    // After one step the marker stands at 1/4 and no longer at 3/4.
    EXPECT_TRUE(markerAt(1));
    EXPECT_FALSE(markerAt(3));
    progress.hide();
}
