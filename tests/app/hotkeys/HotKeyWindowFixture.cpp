/*
 * Builds the main window over a fake desktop for hot-key tests. The dialogs and the capture
 * window's hooks all write to one shared log, and the screen hook also notes CaptureState and the
 * minimised flag at the moment it runs. SetUp points AppPath and the options at a temp folder
 * before the window is made. TearDown destroys the window before resetting those globals.
 */
#include "tests/app/hotkeys/HotKeyWindowFixture.h"

#include "core/uDMMain.h"
#include "core/uIniOptions.h"

int LoggingDialogs::messageBox(const QString& title, const QString& text, Icon icon, bool yesNo)
{
    m_log.append(QStringLiteral("message:") + text);
    // Delegates so that FakeDialogs still decides the answer returned.
    return FakeDialogs::messageBox(title, text, icon, yesNo);
}

void LoggingDialogs::alert(const QString& caption, const QString& text, int picture)
{
    m_log.append(QStringLiteral("alert:%1:%2:%3").arg(caption, text).arg(picture));
    FakeDialogs::alert(caption, text, picture);
}

void LoggingDialogs::pause(int milliseconds)
{
    m_log.append(QStringLiteral("pause:%1").arg(milliseconds));
    FakeDialogs::pause(milliseconds);
}

void HotKeyWindowFixture::SetUp()
{
    AppPath = appPath.path();
    // The file name does not exist in the temp folder.
    IniOptions->LoadFromFile(appPath.file(QStringLiteral("absent.ini")));
    CaptureState = 0;
    window = std::make_unique<TfrmTolvarnMain>();
    window->setQuestionInput(&input);
    window->capture.captureScreen = [this] {
        log.append(QStringLiteral("screen"));
        stateDuringCapture = CaptureState;
        minimisedDuringCapture = window->isMinimized();
        // A screen set by a test replaces the 4×3 picture, but CaptureBMP below still expects 4×3,
        // so another size fails that check.
        if (screen)
            return screen();
        QImage picture(4, 3, QImage::Format_RGB32);
        picture.fill(Qt::red);
        return picture;
    };
    window->capture.CaptureBMP = [this](const QImage& bitmap, int target) {
        EXPECT_EQ(bitmap.size(), QSize(4, 3));
        log.append(QStringLiteral("bmp:%1").arg(target));
    };
    auto fake = std::make_unique<FakeGlobalHotKeys>(&log);
    // The raw pointer is taken before the move, because fake is empty after it.
    desktop = fake.get();
    hotKeys = InstallCaptureHotKeys(*window, std::move(fake));
}

void HotKeyWindowFixture::TearDown()
{
    window.reset();
    CaptureState = 0;
    AppPath.clear();
}

QStringList HotKeyWindowFixture::captureSteps() const
{
    QStringList steps;
    for (const QString& line : log) {
        // Keeps screen, bmp and pause lines and alerts with that caption; register, unregister and
        // message lines are dropped.
        if (line == QLatin1String("screen") || line.startsWith(QLatin1String("bmp:")) || line.startsWith(QLatin1String("pause:"))
            || line.startsWith(QStringLiteral("alert:警告")))
            steps.append(line);
    }
    return steps;
}

QStringList registerLines(const QStringList& texts)
{
    QStringList lines;
    for (int i = 0; i < texts.size(); ++i)
        lines.append(QStringLiteral("register %1 %2").arg(i + 1).arg(texts[i]));
    return lines;
}

QStringList unregisterLines()
{
    QStringList lines;
    // Always five lines, ids 1 to 5, whatever was registered.
    for (int id = 1; id <= 5; ++id)
        lines.append(QStringLiteral("unregister %1").arg(id));
    return lines;
}
