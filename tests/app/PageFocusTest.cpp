// Keys typed after a page switch go to the page the pupil sees: a question
// editor left with the caret in it never takes them once its page is hidden.
#include "app/uModules.h"
#include "tests/app/LauncherFixture.h"

#include "app/uTileControl.h"
#include "app/uTolvarnMain.h"
#include "questionbank/uFraModuleQuestionInput.h"
#include "questionbank/uFraQuestionItem.h"
#include "platform/richtext/RichEditor.h"

#include <QApplication>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

struct Case {
    const char* name;
    // Where the pupil goes after leaving the question: a tile, or none to
    // stay on the tiles.
    TTileItem* TfrmTolvarnMain::*tile;
};

const Case Cases[] = {
    {"快速听写", &TfrmTolvarnMain::tileItemChi2Eng},
    {"我的题库", &TfrmTolvarnMain::tileItemQuestionBank},
    {"短文素材", &TfrmTolvarnMain::tileItemShortEssay},
    {"笔记", &TfrmTolvarnMain::tileItemNoteMgr},
    {"the tiles", nullptr},
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

class PageFocusTest : public ::testing::TestWithParam<Case> { };

// Types into whatever has the keyboard focus, as the pupil's keys do.
void typeWithoutClicking(const QString& text)
{
    QTest::keyClicks(static_cast<QWidget*>(nullptr), text);
}

} // namespace

TEST_P(PageFocusTest, KeysAfterLeavingAQuestionNeverReachTheHiddenEditor)
{
    const Case& c = GetParam();
    ComposedEnvironment env;
    TfrmTolvarnMain window;
    CreateModules(window);
    window.resize(1200, 800);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    // A new question, the caret last in its editor.
    QTest::mouseClick(window.tileItemQuestionInput, Qt::LeftButton);
    auto* input = qobject_cast<TfraModuleQuestionInput*>(window.tileItemQuestionInput->detailPage());
    ASSERT_NE(input, nullptr);
    input->actInput_New->trigger();
    auto* question = window.findChild<TfraQuestionItem*>();
    ASSERT_NE(question, nullptr);
    RichEditor* editor = question->rveQuestion;
    QTest::mouseClick(editor->viewport(), Qt::LeftButton);
    ASSERT_TRUE(editor->hasFocus());
    typeWithoutClicking(QStringLiteral("typed"));
    ASSERT_EQ(editor->toPlainText(), QStringLiteral("typed"));

    // Back to the tiles (←), then on to another page, and type.
    QTest::mouseClick(window.tileCtrlMain->findChild<QToolButton*>(QStringLiteral("tileDetailBack")), Qt::LeftButton);
    ASSERT_EQ(window.tileCtrlMain->activeDetail(), nullptr);
    QWidget* shown = window.tileCtrlMain;
    if (c.tile) {
        TTileItem* tile = window.*c.tile;
        QTest::mouseClick(tile, Qt::LeftButton);
        ASSERT_EQ(window.tileCtrlMain->activeDetail(), tile);
        shown = tile->detailPage();
    }
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    EXPECT_TRUE(focus->isVisible()) << focus->metaObject()->className() << " " << focus->objectName().toStdString();
    EXPECT_TRUE(focus == shown || shown->isAncestorOf(focus))
        << focus->metaObject()->className() << " " << focus->objectName().toStdString();
    typeWithoutClicking(QStringLiteral("lost"));
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("typed"));

    // Back in the question, the keys go on where they stopped.
    QTest::mouseClick(window.tileCtrlMain->findChild<QToolButton*>(QStringLiteral("tileDetailBack")), Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), window.*(c.tile ? c.tile : &TfrmTolvarnMain::tileItemQuestionInput));
    QTest::mouseClick(window.tileItemQuestionInput, Qt::LeftButton);
    EXPECT_TRUE(editor->hasFocus());
    typeWithoutClicking(QStringLiteral(" more"));
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("typed more"));
}

INSTANTIATE_TEST_SUITE_P(Pages, PageFocusTest, ::testing::ValuesIn(Cases),
    [](const ::testing::TestParamInfo<Case>& info) { return std::to_string(info.index); });
