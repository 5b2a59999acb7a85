#include <QApplication>
#include <QLocale>
#include <gtest/gtest.h>

// Every test program runs inside a QApplication, as the program itself does, so
// widget, model and event-loop code behaves as it does at run time.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
