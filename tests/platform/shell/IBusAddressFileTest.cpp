// IBus's bus file is written by whatever runs in the session: every file the
// fuzzer keeps (its seeds and any crasher found later) reads without harm, and
// the seeds, written as the daemon and hands write them, give their address.
#include "fuzz/shell/IBusAddressCheck.h"
#include "tests/support/FileBytes.h"
#include "tests/support/FixtureFiles.h"
#include "tests/support/TempAppPath.h"

#include <QFile>
#include <QTemporaryDir>
#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

TEST(IBusAddressFile, SeedsGiveTheirAddress)
{
    const struct {
        const char* file;
        QString address;
    } cases[] = {
        {"daemon.bus", QStringLiteral("unix:path=/home/pupil/.cache/ibus/dbus-Xq3kLm2v,guid=5f1c0e9a7d3b4c2e8a6f0b1d2c3e4f50")},
        {"crlf.bus", QStringLiteral("unix:abstract=/tmp/dbus-9cZt,guid=0123456789abcdef0123456789abcdef")},
        {"indented-no-final-newline.bus", QStringLiteral("unix:path=/run/user/1000/ibus/dbus-b中")},
        {"no-address.bus", QString()},
        {"missing.bus", QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IBusAddressInFile(fixturePath(QStringLiteral("ibus/") + QLatin1String(c.file))), c.address) << c.file;
}

// Read at every switch of the input method, the file never blocks it.
TEST(IBusAddressFile, APipeOrAHugeFileGivesNoAddress)
{
    QTemporaryDir dir;
    const QString pipe = dir.filePath(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    EXPECT_EQ(IBusAddressInFile(pipe), QString());
    EXPECT_EQ(IBusAddressInFile(QStringLiteral("/dev/zero")), QString());

    const QByteArray comments = QByteArray("# ").append(QByteArray(77, 'x')).append('\n').repeated(1024);
    const QString huge = dir.filePath(QStringLiteral("huge"));
    writeBytes(huge, comments + "IBUS_ADDRESS=unix:path=/late\n");
    EXPECT_EQ(IBusAddressInFile(huge), QString());
    writeBytes(huge, comments.left(60 * 1024) + "IBUS_ADDRESS=unix:path=/in-time\n");
    EXPECT_EQ(IBusAddressInFile(huge), QStringLiteral("unix:path=/in-time"));
}

TEST(IBusAddressFile, KeptFuzzInputsGiveOneLineOfTheFile)
{
    const QStringList files = FixtureFiles({"ibus", "ibus/crashers"});
    ASSERT_GE(files.size(), 4);
    for (const QString& file : std::as_const(files)) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_TRUE(IBusAddressIsOneLineOfTheFile(file, fileBytes(file)));
    }
}

} // namespace
