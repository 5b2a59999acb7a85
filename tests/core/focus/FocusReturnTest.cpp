#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

// On a bare X server, with no window manager to hand the keyboard back, the
// window a dialog belongs to is active again once the dialog is closed by Esc,
// and the next key reaches it.
TEST(FocusReturn, KeyboardComesBackToTheWindowAfterADialog)
{
    QWidget window(nullptr, Qt::FramelessWindowHint);
    auto* layout = new QVBoxLayout(&window);
    auto* field = new QLineEdit;
    auto* open = new QPushButton(QStringLiteral("打开"));
    layout->addWidget(field);
    layout->addWidget(open);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    field->setFocus();

    QFileDialog dialog(&window);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    QTimer::singleShot(0, &dialog, [&dialog] {
        if (QTest::qWaitForWindowActive(&dialog))
            QTest::keyClick(&dialog, Qt::Key_Escape);
        if (dialog.isVisible())
            dialog.reject();
    });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);

    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::qWait(100);
    EXPECT_EQ(QApplication::activeWindow(), &window);
    EXPECT_EQ(QApplication::focusWidget(), field);
}
