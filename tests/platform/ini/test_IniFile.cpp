/*
 * Checks IniFile, which reads a settings file into memory, answers readString, readInteger,
 * readBool and existence queries, takes writes that reads see at once, and writes everything back
 * with updateFile. The fixture gives each test its own temporary folder, and fileWith writes the
 * given bytes to test.ini there, overwriting it on every call. Tests cover the lookup rules,
 * number and flag decoding, in-place rewriting, GB18030 and marked UTF-8 input, kept fuzz inputs,
 * and failed writes that throw IniError while leaving the old file.
 */
#include "tests/support/FileBytes.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/FixtureFiles.h"
#include "fuzz/IniRoundTrip.h"
#include "platform/ini/IniFile.h"
#include "tests/support/TempAppPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <optional>
#include <sys/resource.h>

namespace {

class IniFileTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QString fileWith(const QByteArray& bytes)
    {
        const QString name = path(QStringLiteral("test.ini"));
        writeBytes(name, bytes);
        return name;
    }
    // The folder is removed with its contents when the test ends, so files never carry over
    // between tests.
    QTemporaryDir m_dir;
};

TEST_F(IniFileTest, ReadsWithPrivateProfileRules)
{
    const QString name = fileWith("; settings\n"
                                  "[System]\n"
                                  "  Skin = Metropolis.skinres  \r\n"
                                  "skin=second\n"
                                  "Empty=\n"
                                  "Quoted=\"a b\",c\n"
                                  "Spaced=初　二　\n"
                                  "Bare\n"
                                  "[ system ]\n"
                                  "Extra=in the second copy\n"
                                  "[Const]\n"
                                  "Eq=a=b\n");
    // Section and key names match without regard to letter case. A line with no '=' reads as an
    // empty value rather than the default, and only the first '=' splits key from value.
    const IniFile ini(name);
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    };
    const Case cases[] = {
        {"SYSTEM", "SKIN", "Metropolis.skinres"}, // letter case ignored, blanks trimmed, first wins
        {"System", "Empty", ""},
        {"System", "Quoted", "\"a b\",c"}, // taken as it stands, quotes kept
        {"System", "Spaced", "初　二　"}, // full-width blanks are text
        {"System", "Bare", ""},
        {"System", "Missing", "default"},
        {"System", "Extra", "default"}, // only the first copy of a section counts
        {"Nowhere", "Skin", "default"},
        {"Const", "Eq", "a=b"},
        {"Const", "", "default"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ini.readString(c.section, c.key, QStringLiteral("default")), QString::fromUtf8(c.expected))
            << c.section << "/" << c.key;
    EXPECT_TRUE(ini.sectionExists(QStringLiteral("const")));
    EXPECT_FALSE(ini.sectionExists(QStringLiteral("Nowhere")));
    // valueExists is true for a key whose value is empty.
    EXPECT_TRUE(ini.valueExists(QStringLiteral("system"), QStringLiteral("empty")));
    EXPECT_FALSE(ini.valueExists(QStringLiteral("System"), QStringLiteral("Missing")));
}

TEST_F(IniFileTest, DecodesIntegersAndFlags)
{
    struct Case {
        const char* value; // nullptr: no key at all
        int integer; // with default 7
        bool flagFromFalse;
        bool flagFromTrue;
    };
    // Hexadecimal needs 0x and at most 32 bits, so 0xFFFFFFFF reads as -1 while 0x100000000 falls
    // back to the default, and decimals outside int do the same. Blanks around a number are
    // ignored. Flags are true for any number but 0, and text that is no number leaves the default
    // flag.
    const Case cases[] = {
        {"0x10", 16, true, true},
        {"0X1f", 31, true, true},
        {"0xFFFFFFFF", -1, true, true},
        {"0x100000000", 7, false, true},
        {"0x", 7, false, true},
        {"0xg", 7, false, true},
        {"abc", 7, false, true},
        {"12abc", 7, false, true},
        {"", 7, false, true},
        {" 42 ", 42, true, true},
        {"-2", -2, true, true},
        {"+5", 5, true, true},
        {"2", 2, true, true},
        {"0", 0, false, false},
        {"2147483647", INT_MAX, true, true},
        {"-2147483648", INT_MIN, true, true},
        {"2147483648", 7, false, true},
        {nullptr, 7, false, true},
    };
    for (const Case& c : cases) {
        QByteArray text = "[S]\n";
        if (c.value)
            text += QByteArray("K=") + c.value + "\n";
        // Each pass overwrites test.ini, so every case reads a file holding only its own line.
        const IniFile ini(fileWith(text));
        const char* shown = c.value ? c.value : "(missing)";
        EXPECT_EQ(ini.readInteger(QStringLiteral("S"), QStringLiteral("K"), 7), c.integer) << shown;
        EXPECT_EQ(ini.readBool(QStringLiteral("S"), QStringLiteral("K"), false), c.flagFromFalse) << shown;
        EXPECT_EQ(ini.readBool(QStringLiteral("S"), QStringLiteral("K"), true), c.flagFromTrue) << shown;
    }
}

TEST_F(IniFileTest, WritesInPlaceAppendsNewKeysAndKeepsTheRest)
{
    const QString name = fileWith("; settings\n"
                                  "[System]\n"
                                  "Skin=Old\n"
                                  "Custom=keep me\n"
                                  "\n"
                                  "[Other]\n"
                                  "Foo = bar\n");
    IniFile ini(name);
    ini.writeString(QStringLiteral("system"), QStringLiteral("SKIN"), QStringLiteral("New"));
    ini.writeBool(QStringLiteral("System"), QStringLiteral("LeftHand"), true);
    ini.writeInteger(QStringLiteral("Fresh"), QStringLiteral("Count"), -3);
    // Line breaks of any kind, with CR LF counting as one, become single blanks in the written
    // value.
    ini.writeString(QStringLiteral("Other"), QStringLiteral("Text"), QStringLiteral("one\r\ntwo\nthree\rfour"));
    ini.writeBool(QStringLiteral("Other"), QStringLiteral("Flag"), false);
    // What is written reads back at once, as it will from the file.
    EXPECT_EQ(ini.readString(QStringLiteral("System"), QStringLiteral("Skin"), QString()), QStringLiteral("New"));
    ini.updateFile();
    // Written with other letter case, Skin keeps its spelling in the file. New keys follow the
    // section's last key line, before the blank line, a new section goes at the end, and flags are
    // written as 1 and 0.
    EXPECT_EQ(fileBytes(name), QByteArray("; settings\n"
                                          "[System]\n"
                                          "Skin=New\n"
                                          "Custom=keep me\n"
                                          "LeftHand=1\n"
                                          "\n"
                                          "[Other]\n"
                                          "Foo = bar\n"
                                          "Text=one two three four\n"
                                          "Flag=0\n"
                                          "[Fresh]\n"
                                          "Count=-3\n"));
}

TEST_F(IniFileTest, CreatesAMissingFile)
{
    const QString name = path(QStringLiteral("new.ini"));
    // A file that does not exist reads as empty. updateFile creates it, writing sections in the
    // order they were first written.
    IniFile ini(name);
    EXPECT_FALSE(ini.sectionExists(QStringLiteral("A")));
    ini.writeString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("托尔万"));
    ini.writeString(QStringLiteral("B"), QStringLiteral("k"), QString());
    ini.updateFile();
    // An empty string still writes the key, as k= with nothing after it.
    EXPECT_EQ(fileBytes(name), QByteArray("[A]\nk=托尔万\n[B]\nk=\n"));
    // It may hold secrets: nobody but its owner reads it.
    const QFileDevice::Permissions permissions = QFile::permissions(name);
    EXPECT_TRUE(permissions.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_EQ(permissions & 0x00FF, 0) << "group or others may read it";
}

TEST_F(IniFileTest, LongValuesAreReadAndWrittenWhole)
{
    QString longText;
    for (int i = 0; i < 3000; ++i)
        longText += QChar(u'a' + i % 26);
    longText[2999] = u'末';
    const QString name = fileWith(QByteArray("[S]\nK=") + longText.toUtf8() + "\n");
    {
        IniFile ini(name);
        EXPECT_EQ(ini.readString(QStringLiteral("S"), QStringLiteral("K"), QString()), longText);
        ini.writeString(QStringLiteral("S"), QStringLiteral("K2"), longText);
        ini.updateFile();
    }
    const IniFile again(name);
    EXPECT_EQ(again.readString(QStringLiteral("S"), QStringLiteral("K"), QString()), longText);
    EXPECT_EQ(again.readString(QStringLiteral("S"), QStringLiteral("K2"), QString()), longText);
}

TEST_F(IniFileTest, ReadsGb18030AndUtf8WithBomAndWritesUtf8)
{
    const QString gb = path(QStringLiteral("gb.ini"));
    ASSERT_TRUE(QFile::copy(fixturePath(QStringLiteral("ini/gb18030.ini")), gb));
    {
        // The GB18030 fixture is decoded on read, including a title character outside the Basic
        // Multilingual Plane. The rewrite is UTF-8 and keeps the quotes stored in NianJi as they
        // stand.
        IniFile ini(gb);
        EXPECT_EQ(ini.readString(QStringLiteral("Const"), QStringLiteral("NianJi"), QString()),
                  QStringLiteral("小四,\"初 一\",高三"));
        EXPECT_EQ(ini.readString(QStringLiteral("Const"), QStringLiteral("CurNianJi"), QString()), QStringLiteral("初二"));
        EXPECT_EQ(ini.readString(QStringLiteral("System"), QStringLiteral("ApplicationTitle"), QString()),
                  QStringLiteral("凯琪诺英语托尔万𠀀"));
        ini.writeString(QStringLiteral("Const"), QStringLiteral("CurNianJi"), QStringLiteral("高一"));
        ini.updateFile();
    }
    EXPECT_EQ(fileBytes(gb), QByteArray("[Const]\nNianJi=小四,\"初 一\",高三\nCurNianJi=高一\n"
                                        "[System]\nApplicationTitle=凯琪诺英语托尔万𠀀\n"));

    const QString bom = path(QStringLiteral("bom.ini"));
    ASSERT_TRUE(QFile::copy(fixturePath(QStringLiteral("ini/utf8bom.ini")), bom));
    {
        IniFile ini(bom);
        EXPECT_TRUE(ini.sectionExists(QStringLiteral("System")));
        EXPECT_EQ(ini.readString(QStringLiteral("System"), QStringLiteral("ApplicationTitle"), QString()),
                  QStringLiteral("凯琪诺英语托尔万"));
        EXPECT_EQ(ini.readString(QStringLiteral("System"), QStringLiteral("Skin"), QString()),
                  QStringLiteral("Metropolis.skinres"));
        ini.updateFile();
    }
    EXPECT_FALSE(fileBytes(bom).startsWith("\xEF\xBB\xBF"));
}

// A byte-order mark is no part of the first section's header: a key written
// into that section replaces its value there, and the file written back
// (UTF-8, without a mark) holds the section once, with the new value.
TEST_F(IniFileTest, AByteOrderMarkDoesNotHideTheFirstSection)
{
    const QString lines = QStringLiteral("[Note]\r\nPack=初二上,导入笔记\r\nCurPack=初二上\r\n[System]\r\nSkin=x\r\n");
    QStringEncoder gb18030("GB18030");
    ASSERT_TRUE(gb18030.isValid());
    // Both encodings carry their own mark in front of the same CR LF text.
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"GB18030 with its mark", QByteArray("\x84\x31\x95\x33") + QByteArray(gb18030.encode(lines))},
        {"UTF-8 with its mark", QByteArray("\xEF\xBB\xBF") + lines.toUtf8()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = fileWith(c.bytes);
        {
            IniFile ini(name);
            EXPECT_TRUE(ini.sectionExists(QStringLiteral("Note")));
            EXPECT_EQ(ini.readString(QStringLiteral("Note"), QStringLiteral("Pack"), QString()), QStringLiteral("初二上,导入笔记"));
            ini.writeString(QStringLiteral("Note"), QStringLiteral("Pack"), QStringLiteral("初三上"));
            ini.updateFile();
        }
        // The CR LF line ends come back as LF.
        EXPECT_EQ(fileBytes(name), QStringLiteral("[Note]\nPack=初三上\nCurPack=初二上\n[System]\nSkin=x\n").toUtf8());
        const IniFile again(name);
        EXPECT_EQ(again.readString(QStringLiteral("Note"), QStringLiteral("Pack"), QString()), QStringLiteral("初三上"));
    }
}

// Every input the configuration fuzz target keeps (its seeds and what it
// found) reads, takes a written key and gives that key back.
TEST_F(IniFileTest, KeptFuzzInputsTakeAWrittenKey)
{
    // Fixtures come from both the seed and crash folders. At least four must be found, so an empty
    // or moved folder fails rather than passing with nothing checked.
    const QStringList files = FixtureFiles({"ini", "ini/crashers"});
    ASSERT_GE(files.size(), 4);
    for (const QString& file : std::as_const(files)) {
        SCOPED_TRACE(file.toStdString());
        // Each input is copied into test.ini, so the key is written into the copy, not the
        // fixture.
        const QString copy = fileWith(fileBytes(file));
        EXPECT_TRUE(IniWrittenKeyReadsBack(copy));
    }
}

TEST_F(IniFileTest, FailedWriteThrowsAndKeepsTheOldFile)
{
    // 'plain' is an ordinary file, so plain/config.ini cannot be created. folder.ini is a folder
    // that holds another folder, so a file cannot take its place.
    writeBytes(path(QStringLiteral("plain")), "not a folder");
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("folder.ini/inside")));
    const QByteArray old = "[System]\nSkin=Old\nCustom=keep me\n";
    const QString existing = fileWith(old);

    struct Case {
        QString fileName;
        rlim_t sizeLimit; // 0: none
    };
    const Case cases[] = {
        {path(QStringLiteral("plain/config.ini")), 0}, // the folder is a file
        {path(QStringLiteral("folder.ini")), 0}, // the name is a folder
        {existing, 8}, // the disk fills up half-way
    };
    for (const Case& c : cases) {
        IniFile ini(c.fileName);
        // Twenty keys make the new content far longer than the 8-byte limit.
        for (int i = 0; i < 20; ++i)
            ini.writeString(QStringLiteral("System"), QStringLiteral("Key%1").arg(i), QStringLiteral("a value"));
        try {
            // The size limit lives only inside the try block, so it is lifted before the checks in
            // catch and before later cases run.
            std::optional<FileSizeLimit> limit;
            if (c.sizeLimit)
                limit.emplace(c.sizeLimit);
            ini.updateFile();
            ADD_FAILURE() << "no error for " << qPrintable(c.fileName);
        } catch (const IniError& e) {
            // The message names the file, and what() returns the same text.
            EXPECT_EQ(e.message(), QStringLiteral("Unable to write to ") + c.fileName);
            EXPECT_STREQ(e.what(), qPrintable(e.message()));
        }
    }
    EXPECT_EQ(fileBytes(existing), old);
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("folder.ini/inside"))).isDir());
    // The folder should hold only 'plain' and test.ini, so any temporary file left by a failed
    // write would raise the count above 2.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot).size(), 2) << "no temporary file is left";
}

} // namespace
