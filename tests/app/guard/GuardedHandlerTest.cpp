#include "tests/app/LauncherFixture.h"
#include "app/uTolvarnMain.h"
#include "core/uApplication.h"
#include "core/uConst.h"
#include "core/uGuard.h"
#include "core/uIniOptions.h"
#include "platform/error/UserError.h"

#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

// These run inside the program's own application object, as the program does.

namespace {

QStringList g_logged;

void recordCritical(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtCriticalMsg)
        g_logged.append(text);
}

class GuardedHandlerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(qobject_cast<TApplication*>(qApp), nullptr);
        g_logged.clear();
    }
    LauncherEnvironment env;
};

} // namespace

TEST_F(GuardedHandlerTest, AFailingSkinItemShowsTheErrorAndTheWindowGoesOn)
{
    TfrmTolvarnMain window;
    window.show();
    ASSERT_FALSE(window.tcaItemWhiteSkin->isHidden());
    // The white skin file is gone: applying it fails inside the click handler.
    const QString white = env.skinFile(1);
    const QString aside = white + QStringLiteral(".aside");
    ASSERT_TRUE(QFile::rename(white, aside));

    window.tcaItemWhiteSkin->click();
    ASSERT_EQ(env.dialogs.messages.size(), 1);
    EXPECT_EQ(env.dialogs.messages[0].title, QStringLiteral("错误"));
    EXPECT_TRUE(env.dialogs.messages[0].text.contains(QStringLiteral("Metropolis.skinres")));
    // The rest of the handler was abandoned: the items are as they were.
    EXPECT_FALSE(window.tcaItemWhiteSkin->isHidden());
    EXPECT_TRUE(window.tcaItemBlackSkin->isHidden());
    EXPECT_EQ(IniOptions->SystemSkin, QString::fromLatin1(SkinFiles[0]));

    // The program goes on: the same item works once the file is back.
    ASSERT_TRUE(QFile::rename(aside, white));
    window.tcaItemWhiteSkin->click();
    EXPECT_EQ(env.dialogs.messages.size(), 1);
    EXPECT_EQ(IniOptions->SystemSkin, QString::fromLatin1(SkinFiles[1]));
    EXPECT_FALSE(window.tcaItemBlackSkin->isHidden());
    EXPECT_TRUE(g_logged.isEmpty());
}

TEST_F(GuardedHandlerTest, GuardedConnectShowsEachErrorKindAndAbandonsTheHandler)
{
    struct Case {
        std::function<void()> fail;
        QString shown;
    };
    const Case cases[] = {
        {[] { throw UserError(QStringLiteral("数据库被锁定")); }, QStringLiteral("数据库被锁定")},
        {[] { throw std::runtime_error("disk full"); }, QStringLiteral("disk full")},
        {[] { throw 42; }, QStringLiteral("未知错误")},
    };
    for (const Case& c : cases) {
        env.dialogs.messages.clear();
        QPushButton button;
        bool reachedEnd = false;
        int checkedArgs = 0;
        ConnectGuarded(&button, &QPushButton::clicked, &button, [&] {
            c.fail();
            reachedEnd = true;
        });
        // A handler may take the signal's arguments, as with connect().
        ConnectGuarded(&button, &QPushButton::clicked, &button, [&](bool) { ++checkedArgs; });
        button.click();
        ASSERT_EQ(env.dialogs.messages.size(), 1);
        EXPECT_EQ(env.dialogs.messages[0].text, c.shown);
        EXPECT_FALSE(reachedEnd);
        // The next handler of the same signal still ran.
        EXPECT_EQ(checkedArgs, 1);
    }
}

TEST_F(GuardedHandlerTest, AnErrorThatEscapesAHandlerIsShownOnceBackInTheLoop)
{
    auto* previous = qInstallMessageHandler(recordCritical);
    QPushButton button;
    // A plain connect: the error crosses Qt's code up to the application.
    QObject::connect(&button, &QPushButton::clicked, &button, [] { throw std::runtime_error("escaped"); });
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    // Never a window from inside the event's delivery.
    EXPECT_TRUE(env.dialogs.messages.isEmpty());
    // The same error again before the loop runs: asked once, not twice.
    QTest::mouseClick(&button, Qt::LeftButton);

    bool later = false;
    QTimer::singleShot(0, [&] { later = true; });
    QTRY_VERIFY_WITH_TIMEOUT(later, 2000);
    qInstallMessageHandler(previous);

    ASSERT_EQ(env.dialogs.messages.size(), 1);
    EXPECT_EQ(env.dialogs.messages[0].title, QStringLiteral("错误"));
    EXPECT_EQ(env.dialogs.messages[0].text, QStringLiteral("escaped"));
    ASSERT_FALSE(g_logged.isEmpty());
    EXPECT_TRUE(g_logged[0].contains(QStringLiteral("escaped")));

    // Once it has been shown, the same error is shown again.
    QTest::mouseClick(&button, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(env.dialogs.messages.size(), 2, 2000);
    EXPECT_EQ(env.dialogs.messages.size(), 2);
}

TEST_F(GuardedHandlerTest, ADestructorReportsItsErrorInsteadOfEndingTheProgram)
{
    struct Reload {
        ~Reload()
        {
            RunInDestructor([] { throw UserError(QStringLiteral("预览无法读取")); });
        }
    };
    // Ends while another error is on its way out: letting this one out too
    // would terminate the program.
    try {
        Reload reload;
        throw std::runtime_error("the reload failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(env.dialogs.messages.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(env.dialogs.messages.size(), 1, 2000);
    ASSERT_EQ(env.dialogs.messages.size(), 1);
    EXPECT_EQ(env.dialogs.messages[0].text, QStringLiteral("预览无法读取"));
}
