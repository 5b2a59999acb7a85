/*
 * Tests for TWorkProgress, which ties a progress window to one piece of work. No window exists
 * until the first report, so a question can be asked before any progress shows. Each report of
 * done and total sets the bar as a percentage, and destroying the object hides the window. When
 * the global frmPublic_Progress is set, that shared window is used and starts empty, whatever an
 * earlier use left on it.
 */
#include "core/uPublic_Progress.h"
#include "core/uWorkProgress.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

// Scans every top-level widget for a visible progress window, so the test also catches a window
// that TWorkProgress no longer points to.
bool progressShown()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (qobject_cast<TfrmPublic_Progress*>(w) && w->isVisible())
            return true;
    }
    return false;
}

} // namespace

TEST(WorkProgress, ShowsAtTheFirstReportFollowsTheWorkAndHidesAtItsEnd)
{
    {
        TWorkProgress progress(QStringLiteral("正在导入笔记..."));
        // Nothing shows before the work starts (a question may come first).
        EXPECT_EQ(progress.window(), nullptr);
        EXPECT_FALSE(progressShown());
        const struct {
            qint64 done, total;
            int position;
        } reports[] = {{0, 0, 0}, {1, 4, 25}, {1, 4, 25}, {3, 4, 75}, {9, 4, 100}, {4, 4, 100}};
        for (const auto& r : reports) {
            // callback() returns a function taking done and total; calling it shows the window on
            // the first report.
            progress.callback()(r.done, r.total);
            ASSERT_NE(progress.window(), nullptr);
            EXPECT_TRUE(progress.window()->isVisible());
            EXPECT_EQ(progress.window()->position(), r.position) << r.done << "/" << r.total;
        }
        EXPECT_EQ(progress.window()->hint(), QStringLiteral("正在导入笔记..."));
    }
    EXPECT_FALSE(progressShown());
}

TEST(WorkProgress, UsesTheSharedWindowStartingItEmpty)
{
    TfrmPublic_Progress shared;
    // Points the global at this stack window; it is set back to nullptr at the end, so nothing
    // reaches this object after the test.
    frmPublic_Progress = &shared;
    // An earlier use left the bar full.
    shared.init(QStringLiteral("正在备份数据，请稍候..."), 100);
    for (int i = 0; i < 100; ++i)
        shared.StepIt();
    {
        TWorkProgress progress(QStringLiteral("正在导入题目..."));
        // report is called directly; a peak of 25 shows the earlier full bar was cleared first.
        progress.report(1, 4);
        EXPECT_EQ(progress.window(), &shared);
        EXPECT_TRUE(shared.isVisible());
        EXPECT_EQ(shared.position(), 25);
        EXPECT_EQ(shared.peak(), 25);
        EXPECT_EQ(shared.hint(), QStringLiteral("正在导入题目..."));
    }
    EXPECT_FALSE(shared.isVisible());
    frmPublic_Progress = nullptr;
}
