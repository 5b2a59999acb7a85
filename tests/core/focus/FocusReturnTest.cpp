#include <QApplication>
#include <QCursor>
#include <QFileDialog>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

// On a bare X server, with no window manager to hand the keyboard back, the
// window a dialog belongs to is active again once the dialog is closed by a
// real Esc with the mouse elsewhere on the screen, and its field has the keys.
TEST(FocusReturn, KeyboardComesBackToTheWindowAfterADialog)
{
    QWidget window(nullptr, Qt::FramelessWindowHint);
    auto* layout = new QVBoxLayout(&window);
    auto* field = new QLineEdit;
    auto* open = new QPushButton(QStringLiteral("打开"));
    layout->addWidget(field);
    layout->addWidget(open);
    window.setGeometry(0, 0, 300, 120);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    field->setFocus();

    QFileDialog dialog(&window);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    bool closedByKey = false;
    QTimer::singleShot(0, &dialog, [&dialog, &closedByKey] {
        if (QTest::qWaitForWindowActive(&dialog)) {
            QCursor::setPos(1500, 900);
            QTest::qWait(50);
            QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
            closedByKey = QTest::qWaitFor([&dialog] { return !dialog.isVisible(); }, 2000);
        }
        if (dialog.isVisible())
            dialog.reject();
    });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    ASSERT_TRUE(closedByKey);

    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::qWait(100);
    EXPECT_EQ(QApplication::activeWindow(), &window);
    EXPECT_EQ(QApplication::focusWidget(), field);
}
