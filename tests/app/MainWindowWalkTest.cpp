#include "app/uModules.h"
#include "tests/app/LauncherFixture.h"
#include "tests/support/WindowWalk.h"

#include "app/uTileControl.h"
#include "app/uTolvarnMain.h"
#include "core/uSkin.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The whole program's main window, with every module composed as at start-up:
// the launcher and each module page, in each skin (the skins size controls too).
class MainWindowWalkTest : public ComposedSkinTest { };

QString joined(const QStringList& lines)
{
    return lines.join(QLatin1Char('\n'));
}

// The window's two corner buttons keep their fixed 18x18 size.
QStringList problemsOf(QWidget* window)
{
    QStringList problems = WindowProblems(window);
    problems.removeIf([](const QString& p) {
        return p.contains(QLatin1String("click target"))
            && (p.contains(QLatin1String("btnMinimize")) || p.contains(QLatin1String("btnClose")));
    });
    return problems;
}

} // namespace

TEST_P(MainWindowWalkTest, EveryPageIsNamedAndWorksFromTheKeyboard)
{
    TfrmTolvarnMain window;
    CreateModules(window);
    ASSERT_TRUE(ShowActive(&window));
    EXPECT_TRUE(problemsOf(&window).isEmpty()) << joined(problemsOf(&window)).toStdString();

    for (TTileItem* tile : window.tileCtrlMain->items()) {
        window.tileCtrlMain->ActivateDetail(tile);
        if (window.tileCtrlMain->activeDetail() != tile)
            continue; // a tile that opens a dialog, walked with the dialog itself
        SCOPED_TRACE(tile->objectName().toStdString());
        const QStringList problems = problemsOf(&window);
        EXPECT_TRUE(problems.isEmpty()) << joined(problems).toStdString();
        window.tileCtrlMain->CloseDetail();
    }
}

INSTANTIATE_TEST_SUITE_P(BothSkins, MainWindowWalkTest, ::testing::Values(0, 1));
