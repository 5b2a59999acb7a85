#ifdef TOLVARN_TEST_TAPPLICATION
#include "core/uApplication.h"
using TestApplication = TApplication;
#else
#include <QApplication>
using TestApplication = QApplication;
#endif
#include <QLocale>
#include <gtest/gtest.h>

// Every test program runs inside a QApplication, as the program itself does, so
// widget, model and event-loop code behaves as it does at run time; a test of
// the error channel runs inside the program's own TApplication.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    TestApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
