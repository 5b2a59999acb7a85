/*
 * Tests for the module frame base: its wrapping toolbar, its action list and the guard that
 * switches capture state off and on. TestModule exposes the protected toolbar and action list and
 * counts layout runs, so the tests can drive them directly. The toolbar tests resize a shown
 * widget and pump events, then read button geometry. The guard tests record every value sent
 * through OnChangeCaptureState, or through a callable, and check that switch-on still happens when
 * an exception ends the scope. They also check that a failing switch-on is shown through the
 * dialogs when no other error is in flight, and dropped when one is.
 */
#include "core/uActionList.h"
#include "core/uFlowToolBar.h"
#include "core/uFraModuleBase.h"
#include "platform/error/UserError.h"
#include "tests/support/FakeDialogs.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Gives tests access to the base frame's toolbar (barModuleBase) and action list (actlstModule),
// and records how often InitModuleLayout runs.
class TestModule : public TfraModuleBase {
public:
    using TfraModuleBase::TfraModuleBase;
    // Counted so a test can tell whether showing the module runs the layout again.
    void InitModuleLayout() override { ++layoutRuns; }
    TFlowToolBar* toolbar() const { return barModuleBase; }
    TActionList* actionList() const { return actlstModule; }
    int layoutRuns = 0;
};

} // namespace

TEST(ModuleBase, ToolbarWrapsItsItemsOntoSeveralLines)
{
    TestModule module;
    // Twelve actions with long captions, each tagged with its loop index through the third
    // argument of addAction.
    for (int i = 0; i < 12; ++i)
        module.toolbar()->addAction(module.actionList()->addAction(QStringLiteral("act%1").arg(i),
                                                                QStringLiteral("命令按钮%1").arg(i), i));
    // Stretch factor 1 gives the spare height to the content, so the toolbar keeps only the height
    // its lines need.
    module.moduleLayout()->addWidget(new QLabel(QStringLiteral("内容")), 1);

    // At 2000 px all twelve buttons fit on one line, so the height read here serves as the height
    // of a single line.
    module.resize(2000, 400);
    module.show();
    QApplication::processEvents();
    EXPECT_EQ(module.toolbar()->lineCount(), 1);
    const int oneLine = module.toolbar()->height();

    // At 300 px the same buttons need more than two lines, and the toolbar must grow taller than
    // two single lines.
    module.resize(300, 400);
    QApplication::processEvents();
    EXPECT_GT(module.toolbar()->lineCount(), 2);
    EXPECT_GT(module.toolbar()->height(), 2 * oneLine);
    // Every button stays inside the frame's width.
    for (QAction* action : module.actionList()->actions()) {
        QToolButton* button = module.toolbar()->buttonFor(action);
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->isVisible());
        // A wrapped button must not run past the toolbar's right edge.
        EXPECT_LE(button->geometry().right(), module.toolbar()->width());
    }
}

// A caption wraps with the control it introduces, at any width.
TEST(ModuleBase, ToolbarKeepsACaptionOnTheLineOfItsControl)
{
    TFlowToolBar bar(QStringLiteral("工具栏"));
    auto* lead = new QLineEdit(&bar);
    lead->setFixedWidth(300);
    bar.addWidget(lead);
    // The 300 px line edit comes first, so the sweep below crosses widths where the caption and
    // the 200 px combo box no longer fit beside it.
    auto* caption = BarCaption(QStringLiteral("语音选项："), &bar);
    bar.addWidget(caption);
    auto* field = new QComboBox(&bar);
    field->setFixedWidth(200);
    bar.addWidget(field);
    bar.show();
    // Steps of 7 px from 320 to 700 test many wrap points, including ones where the caption alone
    // would still fit on the first line.
    for (int width = 320; width <= 700; width += 7) {
        // The toolbar is given the height it asks for at this width, so no line is clipped.
        bar.resize(width, bar.heightForWidth(width));
        QApplication::processEvents();
        SCOPED_TRACE(width);
        // Equal centre heights show the caption and its field ended up on the same line.
        EXPECT_EQ(caption->geometry().center().y(), field->geometry().center().y());
        EXPECT_LE(field->geometry().right(), width);
    }
}

TEST(ModuleBase, ToolbarFollowsActionVisibilityAndOrder)
{
    TFlowToolBar bar(QStringLiteral("工具栏"));
    QAction a(QStringLiteral("甲"));
    QAction b(QStringLiteral("乙"));
    QAction c(QStringLiteral("丙"));
    bar.addAction(&a);
    bar.addAction(&c);
    // Inserting b before c gives the order a, b, c, even though c was added before b.
    bar.insertAction(&c, &b);
    bar.resize(600, 40);
    bar.show();
    QApplication::processEvents();
    EXPECT_LT(bar.buttonFor(&a)->x(), bar.buttonFor(&b)->x());
    EXPECT_LT(bar.buttonFor(&b)->x(), bar.buttonFor(&c)->x());

    // Hiding the action must hide its button and close the gap, so c moves up to within 10 px of
    // a's right edge.
    b.setVisible(false);
    QApplication::processEvents();
    EXPECT_FALSE(bar.buttonFor(&b)->isVisible());
    EXPECT_LT(bar.buttonFor(&c)->x(), bar.buttonFor(&a)->x() + bar.buttonFor(&a)->width() + 10);

    // Removing an action deletes its button mapping, so buttonFor returns null.
    bar.removeAction(&a);
    EXPECT_EQ(bar.buttonFor(&a), nullptr);
}

TEST(ModuleBase, ActionsCarryTagsAndAreFoundByName)
{
    TestModule module;
    // Arguments are the lookup name, the caption and the tag, which TActionList::tag reads back.
    QAction* save = module.actionList()->addAction(QStringLiteral("actSave"), QStringLiteral("保存"), 3);
    EXPECT_EQ(module.actionList()->action(QStringLiteral("actSave")), save);
    EXPECT_EQ(TActionList::tag(save), 3);
    EXPECT_TRUE(module.actionList()->actions().contains(save));
    // The action is also added to the module widget's own action list, not only to the
    // TActionList.
    EXPECT_TRUE(module.QWidget::actions().contains(save));
    // An unknown name gives null rather than an error.
    EXPECT_EQ(module.actionList()->action(QStringLiteral("none")), nullptr);
}

TEST(ModuleBase, BaseNeverRaisesTheCaptureEvent)
{
    QList<int> states;
    TestModule module;
    QObject::connect(&module, &TfraModuleBase::OnChangeCaptureState, [&](int s) { states.append(s); });
    // Called once by hand; the count of 1 afterwards shows that showing the module did not run it
    // again.
    module.InitModuleLayout();
    module.show();
    QApplication::processEvents();
    EXPECT_TRUE(states.isEmpty());
    EXPECT_EQ(module.layoutRuns, 1);
}

TEST(ModuleBase, GuardSwitchesKeysOffAndOnAroundAModalWindow)
{
    QList<int> states;
    TestModule module;
    QObject::connect(&module, &TfraModuleBase::OnChangeCaptureState, [&](int s) { states.append(s); });
    {
        // Constructing the guard sends 0 (off) at once, and leaving the scope sends 1 (on).
        TCaptureStateGuard guard(&module);
        EXPECT_EQ(states, QList<int>({0}));
    }
    EXPECT_EQ(states, QList<int>({0, 1}));

    // An error in the modal window still switches the keys back on.
    states.clear();
    // The exception leaves the scope through the guard's destructor, which must still send 1.
    EXPECT_THROW(
        {
            TCaptureStateGuard guard(&module);
            throw std::runtime_error("编辑窗口出错");
        },
        std::runtime_error);
    EXPECT_EQ(states, QList<int>({0, 1}));
}

TEST(ModuleBase, GuardNeverThrowsFromItsEnd)
{
    FakeDialogs dialogs;
    QList<int> states;
    // The guard also takes a plain callable; this one fails when asked to switch back on.
    auto raise = [&](int s) {
        states.append(s);
        if (s == 1)
            throw UserError(QStringLiteral("快捷键无法恢复"));
    };
    // The error already leaving the scope is the one that comes through.
    try {
        // The runtime_error is already unwinding when the destructor's UserError arises. That
        // UserError must be swallowed, since a second exception escaping a destructor would
        // terminate, and it is not shown either.
        TCaptureStateGuard guard(raise);
        throw std::runtime_error("first");
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "first");
    }
    EXPECT_EQ(states, QList<int>({0, 1}));
    EXPECT_TRUE(dialogs.messages.isEmpty());
    // Without an error in flight the switch-on error is shown, not thrown.
    EXPECT_NO_THROW({ TCaptureStateGuard guard(raise); });
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("快捷键无法恢复"));
}
