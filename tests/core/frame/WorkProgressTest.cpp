#include "core/uPublic_Progress.h"
#include "core/uWorkProgress.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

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
            progress.callback()(r.done, r.total);
            ASSERT_NE(progress.window(), nullptr);
            EXPECT_TRUE(progress.window()->isVisible());
            EXPECT_EQ(progress.window()->position(), r.position) << r.done << "/" << r.total;
        }
        EXPECT_EQ(progress.window()->hint(), QStringLiteral("正在导入笔记..."));
    }
    EXPECT_FALSE(progressShown());
}
