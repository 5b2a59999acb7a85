/*
 * Tests AccessAudit on one small dialog holding a labelled line edit, an unlabelled one, an
 * icon-only tool button, a labelled text edit and a captioned push button. The first test checks
 * which controls UnnamedControls reports, and that naming the two reported ones empties its list.
 * The second checks TabProblems on the plain dialog and how keys act in the text edit. The third
 * makes the labelled line edit swallow keys and expects a trap and an unreached button to be
 * reported.
 */
#include "tests/support/AccessAudit.h"

#include <QApplication>
#include <QDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// True when any report contains `what` as a substring, be it an object name or a phrase.
bool mentions(const QStringList& problems, const QString& what)
{
    return std::any_of(problems.begin(), problems.end(), [&](const QString& p) { return p.contains(what); });
}

struct Window {
    Window()
    {
        auto* form = new QFormLayout(&dialog);
        named = new QLineEdit;
        named->setObjectName("named");
        form->addRow("标题", named); // named through the label's buddy
        bare = new QLineEdit;
        bare->setObjectName("bare");
        // Added without a label, so no buddy names it.
        form->addRow(bare);
        picture = new QToolButton;
        picture->setObjectName("picture");
        picture->setIcon(QApplication::style()->standardIcon(QStyle::SP_DialogOkButton));
        picture->setFocusPolicy(Qt::StrongFocus);
        form->addRow(picture);
        editor = new QTextEdit;
        editor->setObjectName("editor");
        form->addRow("内容", editor);
        ok = new QPushButton("确定");
        ok->setObjectName("ok");
        form->addRow(ok);
    }
    void show()
    {
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        // A failing ASSERT here only leaves show(); the calling test goes on, with the failure
        // recorded.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    }
    // The layout re-parents every control to this dialog, which deletes them along with itself;
    // the pointers below do not own them.
    QDialog dialog;
    QLineEdit* named;
    QLineEdit* bare;
    QToolButton* picture;
    QTextEdit* editor;
    QPushButton* ok;
};

} // namespace

TEST(AccessAuditTest, FindsControlsWithoutNamesButNotThoseNamedByBuddiesOrTexts)
{
    Window w;
    w.show();
    const QStringList problems = AccessAudit::UnnamedControls(&w.dialog);
    EXPECT_TRUE(mentions(problems, "bare")) << problems.join('\n').toStdString();
    EXPECT_TRUE(mentions(problems, "picture"));
    EXPECT_FALSE(mentions(problems, "named"));
    EXPECT_FALSE(mentions(problems, "editor"));
    EXPECT_FALSE(mentions(problems, "ok"));

    w.bare->setAccessibleName("备注");
    w.picture->setAccessibleName("确定");
    EXPECT_TRUE(AccessAudit::UnnamedControls(&w.dialog).isEmpty());
}

TEST(AccessAuditTest, TabRingReachesEveryControlAndLeavesEditorsWithCtrlTab)
{
    Window w;
    w.show();
    EXPECT_TRUE(AccessAudit::TabProblems(&w.dialog).isEmpty()) << AccessAudit::TabProblems(&w.dialog).join('\n').toStdString();

    // Tab itself stays content of the editor; Ctrl+Shift+Tab goes back.
    w.editor->setFocus();
    QTest::keyClick(w.editor, Qt::Key_Tab);
    EXPECT_EQ(w.editor->toPlainText(), "\t");
    EXPECT_EQ(QApplication::focusWidget(), w.editor);
    QTest::keyClick(w.editor, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    // The picture button was added just before the editor.
    EXPECT_EQ(QApplication::focusWidget(), w.picture);
}

TEST(AccessAuditTest, ReportsControlsOutsideTheRingAndTraps)
{
    Window w;
    w.show();
    struct Trap : QObject {
        bool eventFilter(QObject*, QEvent* e) override
        {
            // Swallows every key, so the focus can never leave.
            return e->type() == QEvent::KeyPress || e->type() == QEvent::ShortcutOverride;
        }
    } trap;
    // With every key swallowed on this edit, focus stops there, and the test expects the button
    // among the controls reported as never reached.
    w.named->installEventFilter(&trap);
    const QStringList problems = AccessAudit::TabProblems(&w.dialog);
    EXPECT_TRUE(mentions(problems, "focus trap")) << problems.join('\n').toStdString();
    EXPECT_TRUE(mentions(problems, "never reached by Tab: QPushButton ok"));
}
