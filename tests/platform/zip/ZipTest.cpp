/*
 * Tests the zip layer: bare entry-name checks, ZipWriter's output and failure handling,
 * SafeExtract's all-or-nothing restore, and ZipExtractor's listing. Archives to read come from the
 * libzip fixtures, often patched after writing. Archives the writer makes are read back by libzip
 * and by unzip and Python run as separate programs. Each test works in its own temporary folder,
 * and checking the folder's file list afterwards proves that no partial or temporary file was left
 * behind.
 */
#include "platform/zip/SafeExtract.h"
#include "platform/zip/ZipEntryName.h"
#include "platform/zip/ZipError.h"
#include "platform/zip/ZipExtractor.h"
#include "tests/platform/zip/ZipFixtures.h"
#include "tests/support/ArchiveOutside.h"
#include "tests/support/RunProgram.h"
#include "platform/zip/ZipWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>
#include <limits>
#include <sys/resource.h>
#include <sys/stat.h>
#include <zip.h>

namespace {

class ZipFixture : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }
    // Hidden and system files are included so a leftover temporary file would show up; Name
    // sorting makes the list comparable.
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name); }
    QTemporaryDir dir;
};

// The fixed seed makes two calls of one size return the same bytes, which lets tests compare
// extracted data with a fresh call; random bytes also do not compress.
QByteArray randomBytes(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(42);
    for (char& c : bytes)
        c = char(generator.generate());
    return bytes;
}

} // namespace

TEST(ZipEntryName, OnlyBareNamesPass)
{
    // "..x" and "a b" are plain names; only a lone "." or ".." and anything with a separator, a
    // drive, a trailing slash or a control character is refused.
    for (const char* ok : {"Tolvarn_3.db", "tolvarn3_config.ini", "备份.zip", "a b", "..x"})
        EXPECT_TRUE(isBareEntryName(QString::fromUtf8(ok))) << ok;
    for (const char* bad : {"", ".", "..", "../x", "a/b", "/abs", "C:\\x", "C:x", "dir/", "a\\b", "a\nb"})
        EXPECT_FALSE(isBareEntryName(QString::fromUtf8(bad))) << bad;
}

TEST_F(ZipFixture, WriterKeepsOrderBareNamesAndDeflateEvenForDataThatDoesNotShrink)
{
    // 300 KiB of random data does not shrink under Deflate, yet the entry must still be Deflate.
    const QByteArray noise = randomBytes(300 * 1024);
    const QByteArray text = QByteArray("[Note]\nPack=初三上\n").repeated(500);
    writeBytes(path("b.bin"), noise);
    writeBytes(path("a.ini"), text);
    // A file already at the target must be replaced, not appended to.
    writeBytes(path("out.zip"), "an older archive of that name");

    ZipWriter writer(path("out.zip"));
    writer.addFile(path("b.bin"), QStringLiteral("second-added-first.bin"));
    writer.addFile(path("a.ini"), QStringLiteral("a.ini"), 9);
    writer.close();

    const QList<StoredEntry> entries = readFixtureZip(path("out.zip"));
    ASSERT_EQ(entries.size(), 2);
    // Entries keep the order they were added in, not name order.
    EXPECT_EQ(entries[0].name, "second-added-first.bin");
    EXPECT_EQ(entries[1].name, "a.ini");
    EXPECT_EQ(entries[0].method, ZIP_CM_DEFLATE);
    EXPECT_EQ(entries[1].method, ZIP_CM_DEFLATE);
    EXPECT_EQ(entries[0].data, noise);
    EXPECT_EQ(entries[1].data, text);
}

TEST_F(ZipFixture, WriterRefusesNamesWithFoldersAndMissingSources)
{
    writeBytes(path("f"), "x");
    ZipWriter writer(path("out.zip"));
    // Each refused name throws; the same writer stays usable for the next call.
    for (const char* bad : {"../x", "/abs", "C:\\x", "sub/f", ""})
        EXPECT_THROW(writer.addFile(path("f"), QString::fromUtf8(bad)), ZipError) << bad;
    EXPECT_THROW(writer.addFile(path("missing"), QStringLiteral("missing")), ZipError);
}

TEST_F(ZipFixture, FailedCloseReportsAndLeavesNoArchive)
{
    writeBytes(path("f"), "x");
    writeBytes(path("notAFolder"), "a file where a folder should be");
    // The parent of the target is a file, so the archive cannot be created there.
    const QString target = path("notAFolder/out.zip");
    try {
        ZipWriter writer(target);
        writer.addFile(path("f"), QStringLiteral("f"));
        writer.close();
        FAIL() << "close succeeded";
    } catch (const ZipError& e) {
        // The message names the target with native separators, or at least the blocking file.
        EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(target)) || e.message().contains(QStringLiteral("notAFolder")));
    }
    // No archive may appear at the target after a failed close.
    EXPECT_FALSE(QFile::exists(target));
}

TEST_F(ZipFixture, SafeExtractReplacesAllowedFilesKeepingTheirPermissions)
{
    writeBytes(path("a"), "old a");
    QFile::setPermissions(path("a"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The entry "b" is stored and holds 100000 random bytes; "a" is Deflate and replaces an
    // existing 0600 file.
    writeFixtureZip(path("in.zip"), {{"a", "new a"}, {"b", randomBytes(100000), false, true}});

    const QStringList restored = SafeExtract(path("in.zip"), dir.path(), {"b", "a"}, {"a"});
    // The result follows the order of the names given, not the archive's order.
    EXPECT_EQ(restored, (QStringList{"b", "a"}));
    EXPECT_EQ(fileBytes(path("a")), "new a");
    EXPECT_EQ(fileBytes(path("b")), randomBytes(100000));
    // Owner, group and other bits only; the "user" bits depend on who runs the test.
    const auto modeOf = [&](const char* name) { return int(QFile::permissions(path(name))) & 0x7077; };
    EXPECT_EQ(modeOf("a"), int(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    // The new file "b" gets owner read and write only, like "a".
    EXPECT_EQ(modeOf("b"), int(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_EQ(files(), (QStringList{"a", "b", "in.zip"}));
}

// Each case damages an archive in one way; SafeExtract, given names {a, b}, required {a}, a
// 1000-byte limit on b and the unknown-entry mode, must either restore just "a" or throw and leave
// both files as they were.
TEST_F(ZipFixture, SafeExtractIsAllOrNothing)
{
    struct Case {
        const char* what;
        QList<FixtureEntry> entries;
        const char* corruptCrcOf;
        const char* renameXToA = nullptr;
        const char* reason = ""; // part of the message
    };
    const QList<Case> cases = {
        {"CRC of the last entry", {{"a", "new a"}, {"b", "new b"}}, "b", nullptr, "已损坏"},
        {"CRC of a stored entry", {{"a", "new a", false, true}, {"b", "new b"}}, "a", nullptr, "已损坏"},
        {"required entry missing", {{"b", "new b"}}, nullptr},
        {"link under an allowed name", {{"a", "/etc/passwd", true}, {"b", "new b"}}, nullptr},
        {"path", {{"a", "new a"}, {"sub/b", "new b"}}, nullptr},
        {"folder entry", {{"a", "new a"}, {"b/", ""}}, nullptr},
        {"entry twice", {{"a", "new a"}, {"x", "other a"}}, nullptr, "x", "一次"},
        {"unknown entry", {{"a", "new a"}, {"c", "new c"}}, nullptr},
        {"a declared size beyond the limit", {{"a", "new a"}, {"b", QByteArray(5000, 'b')}}, nullptr, nullptr, "过大"},
        {"more data than declared", {{"a", "new a", false, true}, {"b", QByteArray(5000, 'b'), false, true}}, nullptr,
            nullptr, "已损坏"},
    };
    // Passing unknown entries over lets only a plain file under another bare
    // name through, unread; every other case is refused as before.
    for (const UnknownEntries unknown : {UnknownEntries::Refuse, UnknownEntries::PassOver}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(unknown == UnknownEntries::Refuse ? "refuse unknown" : "pass unknown over");
            // Only the unknown-entry case in pass-over mode succeeds; then "a" is replaced and "c"
            // is never written.
            const bool passes = unknown == UnknownEntries::PassOver && QByteArray(c.what) == "unknown entry";
            writeBytes(path("a"), "old a");
            writeBytes(path("b"), "old b");
            // The archive is rebuilt for every case so earlier patches do not carry over.
            QFile::remove(path("in.zip"));
            writeFixtureZip(path("in.zip"), c.entries);
            if (c.corruptCrcOf)
                corruptFixtureCrc(path("in.zip"), c.corruptCrcOf);
            if (c.renameXToA)
                renameFixtureEntry(path("in.zip"), c.renameXToA, "a");
            if (QByteArray(c.what) == "more data than declared")
                setFixtureDeclaredSize(path("in.zip"), "b", 100);

            try {
                EXPECT_EQ(SafeExtract(path("in.zip"), dir.path(), {"a", "b"}, {"a"}, {{"b", 1000}}, {}, unknown),
                    QStringList{"a"});
                EXPECT_TRUE(passes) << c.what << ": accepted";
            } catch (const ZipError& e) {
                EXPECT_FALSE(passes) << c.what << ": " << e.message().toStdString();
                EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.reason))) << c.what << ": " << e.message().toStdString();
            }
            // Every other case throws before writing, so "a" must keep its old content.
            EXPECT_EQ(fileBytes(path("a")), passes ? "new a" : "old a") << c.what;
            // No case replaces "b": it is either refused or not in the archive.
            EXPECT_EQ(fileBytes(path("b")), "old b") << c.what;
            // Neither an extracted "c" nor any temporary file may remain.
            EXPECT_EQ(files(), (QStringList{"a", "b", "in.zip"})) << c.what;
        }
    }
}

TEST_F(ZipFixture, ExtractorListsNamesUncheckedAndFlagsLinks)
{
    // The names are stored raw, so the extractor sees them as written.
    writeFixtureZip(path("in.zip"), {{"../x", "1"}, {"/abs", "2"}, {"C:\\x", "3"}, {"l", "target", true}});
    ZipExtractor extractor(path("in.zip"));
    ASSERT_EQ(extractor.entries().size(), 4);
    EXPECT_EQ(extractor.entries()[0].name, QStringLiteral("../x"));
    EXPECT_EQ(extractor.entries()[1].name, QStringLiteral("/abs"));
    EXPECT_EQ(extractor.entries()[2].name, QStringLiteral("C:\\x"));
    EXPECT_FALSE(extractor.entries()[0].special);
    // Only the link entry is flagged special.
    EXPECT_TRUE(extractor.entries()[3].special);
    EXPECT_EQ(extractor.indexOf(QStringLiteral("/abs")), 1);
    // Lookup matches the stored name exactly, with no normalising.
    EXPECT_EQ(extractor.indexOf(QStringLiteral("abs")), -1);
}

TEST_F(ZipFixture, ExtractorRefusesWhatIsNoArchive)
{
    writeBytes(path("in.zip"), randomBytes(5000));
    // Random bytes and a missing file both throw on construction.
    EXPECT_THROW(ZipExtractor(path("in.zip")), ZipError);
    EXPECT_THROW(ZipExtractor(path("missing.zip")), ZipError);
}

// Zip64 lets an entry declare any 64-bit size while holding nothing; the message must show the
// size readably and in exact bytes.
TEST_F(ZipFixture, DeclaredSizesBeyondAnyIntegerAreRefusedWithTheirRealSize)
{
    const quint64 max = std::numeric_limits<quint64>::max();
    const quint64 maxSigned = quint64(std::numeric_limits<qint64>::max());
    const struct {
        const char* what;
        QList<QPair<QByteArray, quint64>> entries;
        QStringList shown;
    } cases[] = {
        {"2^63", {{"a", maxSigned + 1}}, {"过大", "8.00 EiB", "9223372036854775808"}},
        {"2^64 - 1", {{"a", max}}, {"过大", "16.00 EiB", "18446744073709551615"}},
        // The sum no longer fits a signed integer.
        {"2^63 - 1 and 73", {{"a", maxSigned}, {"b", 73}}, {"磁盘空间不足", "8.00 EiB", "9223372036854775880"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeDeclaredSizesZip(path("in.zip"), c.entries);
        try {
            SafeExtract(path("in.zip"), dir.path(), {QStringLiteral("a"), QStringLiteral("b")}, {QStringLiteral("a")},
                {{QStringLiteral("b"), 1024}});
            ADD_FAILURE() << "accepted";
        } catch (const ZipError& e) {
            QString message = e.message();
            // Commas, no-break spaces and spaces are stripped from the message and from each
            // expected part, so digit grouping and spacing do not matter.
            message.remove(QLatin1Char(',')).remove(QChar(0x00a0)).remove(QLatin1Char(' '));
            for (const QString& part : c.shown) {
                QString expected = part;
                EXPECT_TRUE(message.contains(expected.remove(QLatin1Char(' ')))) << e.message().toStdString();
            }
        }
        // Only the archive may remain: nothing is extracted on refusal.
        EXPECT_EQ(files(), QStringList{QStringLiteral("in.zip")});
    }
}

// Written on all cores in independent blocks, some of them stored: one
// ordinary Deflate stream that unzip, Python and libzip read back byte for byte.
TEST_F(ZipFixture, WriterArchivesAreReadByUnzipPythonAndLibzip)
{
    QByteArray text;
    while (text.size() < 2500 * 1024)
        text += QByteArray("[Note]\nPack=初三上,初三下\nline ") + QByteArray::number(text.size() % 9973) + '\n';
    // An odd size leaves the last block partial.
    const QByteArray noise = randomBytes(3 * 1024 * 1024 + 777);
    const struct {
        const char* what;
        QByteArray data;
        bool zip64;
    } cases[] = {
        {"empty", {}, false},
        {"one short line", "Key=x\n", false},
        {"text over several blocks", text, false},
        {"noise over several blocks", noise, false},
        {"noise, then text, then noise", noise.left(1500 * 1024) + text + noise.right(5), false},
        {"text with Zip64 records", text.left(100000), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(path("source"), c.data);
        writeBytes(path("second.ini"), "[Database]\nKey=k\n");
        // A threshold of 0 forces Zip64 records even for small data; it is static, so it is set
        // back right after the writer is done to keep other cases and tests unaffected.
        ZipWriter::setZip64ThresholdForTests(c.zip64 ? 0 : 0xF0000000ULL);
        QList<double> progress;
        {
            ZipWriter writer(path("out.zip"));
            writer.addFile(path("source"), QStringLiteral("Tolvarn_3.db"));
            writer.addFile(path("second.ini"), QStringLiteral("配置.ini"));
            writer.setProgress([&progress](double done) { progress.append(done); });
            writer.close();
        }
        ZipWriter::setZip64ThresholdForTests(0xF0000000ULL);
        // Progress must be reported, never go down and end at exactly 1.0.
        ASSERT_FALSE(progress.isEmpty());
        EXPECT_TRUE(std::is_sorted(progress.cbegin(), progress.cend()));
        EXPECT_DOUBLE_EQ(progress.last(), 1.0);

        QByteArray output;
        // unzip -t tests every entry's data and CRC without extracting it.
        EXPECT_EQ(RunProgram(QStringLiteral("unzip"), {QStringLiteral("-t"), path("out.zip")}, &output), 0) << output.constData();
        EXPECT_TRUE(output.contains("No errors detected")) << output.constData();
        const QString python = QStringLiteral(
            "import sys, zipfile\n"
            "z = zipfile.ZipFile(sys.argv[1])\n"
            "assert z.testzip() is None\n"
            "assert [i.compress_type for i in z.infolist()] == [zipfile.ZIP_DEFLATED] * 2\n"
            "assert z.read('Tolvarn_3.db') == open(sys.argv[2], 'rb').read()\n"
            "print([i.filename for i in z.infolist()])\n");
        EXPECT_EQ(RunProgram(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), python, path("out.zip"), path("source")}, &output), 0)
            << output.constData();
        // The name list printed by Python is accepted either with the non-ASCII name escaped or
        // written out.
        EXPECT_TRUE(output.contains("['Tolvarn_3.db', '\\u914d\\u7f6e.ini']") || output.contains("配置.ini")) << output.constData();

        const QList<StoredEntry> entries = readFixtureZip(path("out.zip"));
        ASSERT_EQ(entries.size(), 2);
        EXPECT_EQ(entries[0].method, ZIP_CM_DEFLATE);
        EXPECT_TRUE(entries[0].data == c.data);
        // libzip returns the raw name bytes, so the name must have been stored as UTF-8.
        EXPECT_EQ(entries[1].name, QStringLiteral("配置.ini").toUtf8());
        // Only the archive and the two sources remain: no temporary file is left over.
        EXPECT_EQ(files(), (QStringList{QStringLiteral("out.zip"), QStringLiteral("second.ini"), QStringLiteral("source")}));
    }
}

TEST_F(ZipFixture, WriterPacksNoiseAtAboutItsSizeAndTextSmall)
{
    writeBytes(path("noise"), randomBytes(2 * 1024 * 1024));
    QByteArray text;
    while (text.size() < 2 * 1024 * 1024)
        text += "the quick brown fox jumps over the lazy dog ";
    writeBytes(path("text"), text);
    ZipWriter writer(path("out.zip"));
    writer.addFile(path("noise"), QStringLiteral("noise"));
    writer.addFile(path("text"), QStringLiteral("text"));
    writer.close();
    const qint64 size = QFileInfo(path("out.zip")).size();
    // Stored blocks add 5 bytes in 65535; the text shrinks to almost nothing.
    EXPECT_LT(size, 2 * 1024 * 1024 + 2 * 1024 + 64 * 1024);
    // Random data cannot shrink, so the archive must be larger than the noise alone.
    EXPECT_GT(size, 2 * 1024 * 1024);
}

// A write that fails half-way (here the file size limit, as a full disk would)
// is reported in the program's words and leaves neither the archive nor its
// partial file.
TEST_F(ZipFixture, AWriteFailingHalfWayLeavesNothing)
{
    writeBytes(path("noise"), randomBytes(3 * 1024 * 1024));
    rlimit previous {};
    ::getrlimit(RLIMIT_FSIZE, &previous);
    // With SIGXFSZ ignored, exceeding the limit makes the write fail with an error instead of
    // killing the process.
    const auto handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = previous;
    // 1 MiB is below the 3 MiB of noise, so the writer fails partway through.
    limit.rlim_cur = 1024 * 1024;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    QString message;
    try {
        ZipWriter writer(path("out.zip"));
        writer.addFile(path("noise"), QStringLiteral("noise"));
        writer.close();
    } catch (const ZipError& e) {
        message = e.message();
    }
    ::setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, handler);
    EXPECT_TRUE(message.contains(QDir::toNativeSeparators(path("out.zip")))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("文件超出了系统允许的大小"))) << message.toStdString();
    // Only the source remains: neither the archive nor a partial file.
    EXPECT_EQ(files(), QStringList{QStringLiteral("noise")});
}

// Each entry carries its file's own time and permission bits, as Python's
// zipfile reads the headers and as unzip restores the file: every month (its
// four bits next to the day's five), seconds in two-second steps, a private
// file kept private.
TEST_F(ZipFixture, EntriesKeepTheirFilesTimeAndModeForOtherReaders)
{
    const struct {
        const char* name;
        QDateTime time;
        int mode;
    } cases[] = {
        {"january.db", QDateTime(QDate(2026, 1, 5), QTime(10, 20, 31)), 0600},
        {"february.ini", QDateTime(QDate(2027, 2, 28), QTime(0, 0, 0)), 0640},
        {"march.tvr", QDateTime(QDate(2026, 3, 15), QTime(9, 30, 12)), 0644},
        {"july.tvr", QDateTime(QDate(2026, 7, 31), QTime(12, 0, 1)), 0444},
        {"september.tvr", QDateTime(QDate(1999, 9, 9), QTime(18, 45, 58)), 0755},
        {"november.tvr", QDateTime(QDate(2026, 11, 30), QTime(15, 7, 44)), 0604},
        {"december.ini", QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)), 0600},
    };
    ZipWriter writer(path("out.zip"));
    for (const auto& c : cases) {
        const QString file = path(QString::fromLatin1(c.name));
        writeBytes(file, QByteArray("content of ") + c.name);
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), mode_t(c.mode)), 0);
        // Odd seconds such as 31, 1 and 59 test the rounding into the two-second DOS steps.
        SetModificationTime(file, c.time);
        writer.addFile(file, QString::fromLatin1(c.name));
    }
    writer.close();

    const QList<OutsideEntry> read = ReadArchiveOutside(path("out.zip"));
    ASSERT_EQ(read.size(), int(std::size(cases)));
    for (int i = 0; i < read.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        // ZipHeaderTime gives the time as the header can hold it, which both outside readers must
        // report.
        const std::string stored = ZipHeaderTime(cases[i].time).toString(Qt::ISODate).toStdString();
        EXPECT_EQ(read[i].name, QString::fromLatin1(cases[i].name));
        EXPECT_EQ(read[i].pythonTime.toString(Qt::ISODate).toStdString(), stored);
        EXPECT_EQ(read[i].unzipTime.toString(Qt::ISODate).toStdString(), stored);
        // Python and unzip must each see the file's own mode, so 0600 and 0444 stay as they were.
        EXPECT_EQ(read[i].pythonMode, cases[i].mode);
        EXPECT_EQ(read[i].unzipMode, cases[i].mode);
    }
}
