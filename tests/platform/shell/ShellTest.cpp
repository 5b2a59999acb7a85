#include "platform/shell/Shell.h"
#include "tests/support/FileBytes.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// The desktop's own shell with PATH pointing at a folder of our choosing, so
// that the xdg-open it finds (or does not find) is a script of the test.
class DesktopShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_path = qgetenv("PATH");
        m_bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
        // No file manager answers on this bus.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + bin.filePath(QStringLiteral("no-bus")).toLocal8Bit());
        qputenv("PATH", bin.path().toLocal8Bit());
        writeBytes(file, "{\\rtf1 x}");
    }
    void TearDown() override
    {
        qputenv("PATH", m_path);
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_bus);
    }
    void launcher(const QByteArray& body)
    {
        const QString script = bin.filePath(QStringLiteral("xdg-open"));
        writeBytes(script, "#!/bin/sh\nprintf '%s' \"$1\" > '" + bin.filePath(QStringLiteral("asked")).toLocal8Bit() + "'\n" + body);
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString asked() const { return QString::fromUtf8(fileBytes(bin.filePath(QStringLiteral("asked")))); }

    QTemporaryDir bin;
    QTemporaryDir files;
    const QString file = files.filePath(QStringLiteral("听写 1.rtf"));

private:
    QByteArray m_path;
    QByteArray m_bus;
};

} // namespace

// A desktop that cannot show the file says so, so that the program can tell
// the pupil where the file is instead.
TEST_F(DesktopShellTest, OpeningFailsWhereNothingOnTheDesktopOpensTheFile)
{
    const struct {
        const char* name;
        QByteArray script; // none: no xdg-open at all
        bool opened;
    } cases[] = {
        {"no launcher", QByteArray(), false},
        {"no program for the file", "exit 3\n", false},
        {"the program failed", "exit 4\n", false},
        {"opened", "exit 0\n", true},
        {"a program still running", "exec /bin/sleep 2\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(bin.filePath(QStringLiteral("xdg-open")));
        QFile::remove(bin.filePath(QStringLiteral("asked")));
        if (!c.script.isEmpty())
            launcher(c.script);
        EXPECT_EQ(shell().open(file), c.opened);
        EXPECT_EQ(shell().showInFileManager(file), c.opened);
        if (!c.script.isEmpty())
            EXPECT_EQ(QUrl(asked()).toLocalFile(), files.path()); // the folder, asked last
    }
}
