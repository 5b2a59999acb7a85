/*
 * Tests TIniOptions, which loads its option fields from an INI file, supplies defaults for absent
 * keys and writes everything back. Each test works in its own QTemporaryDir. The checks cover the
 * default values and the exact saved layout compared with a fixture file, and the decoding of bad,
 * hex, quoted, spaced and very long values. They also cover round trips that keep comments,
 * unknown keys and stored-only keys, lookup of text fields by name, when the database key section
 * appears, and a failed save that must leave the old file unchanged.
 */
#include "tests/support/FileBytes.h"
#include "tests/support/FileSizeLimit.h"
#include "core/uIniOptions.h"

#include "platform/ini/IniFile.h"
#include "tests/support/TempAppPath.h"
#include "core/uConst.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <optional>
#include <sys/resource.h>

namespace {

class IniOptionsTest : public ::testing::Test {
protected:
    // Every path lies inside the fixture's temporary directory.
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

TEST_F(IniOptionsTest, FreshObjectIsEmpty)
{
    ASSERT_NE(IniOptions, nullptr);
    // A constructed object holds only empty and zero values; defaults arrive through LoadFromFile.
    const TIniOptions fresh;
    EXPECT_TRUE(fresh.SystemSkin.isEmpty());
    EXPECT_TRUE(fresh.ConstNianJi.isEmpty());
    EXPECT_TRUE(fresh.DatabaseKey.isEmpty());
    EXPECT_EQ(fresh.ConstPenColor, 0);
    EXPECT_EQ(fresh.DictateNoteRate, 0);
    EXPECT_FALSE(fresh.QuestionAutoComplete);
    EXPECT_FALSE(fresh.DictateNoteSentenceTText);
}

TEST_F(IniOptionsTest, MissingFileGivesDefaultsAndSavesTheWholeTable)
{
    TIniOptions options;
    const QString name = path(QString::fromUtf8(IniFileName));
    options.LoadFromFile(name);
    // Loading a missing file fills in defaults without creating the file.
    EXPECT_FALSE(QFile::exists(name));
    EXPECT_EQ(options.SystemSkin, QStringLiteral("MetropolisDark.skinres"));
    EXPECT_EQ(options.ConstCurNianJi, QStringLiteral("初二"));
    EXPECT_EQ(options.DictateNoteRate, -2);
    EXPECT_TRUE(options.QuestionAutoComplete);
    EXPECT_FALSE(options.SystemLeftHand);
    EXPECT_EQ(options.HotKeyCapture_CTiMu, QStringLiteral("Ctrl+F2"));
    EXPECT_EQ(options.DatabaseKey, QString::fromLatin1(DefaultDatabaseKey));

    options.SaveToFile(name);
    const QByteArray saved = fileBytes(name);
    // The saved bytes must equal the fixture file exactly, byte for byte.
    EXPECT_EQ(saved, fileBytes(fixturePath(QStringLiteral("ini/defaults.ini"))));
    int sections = 0;
    int keys = 0;
    // Lines starting with '[' count as sections, and the other lines with '=' count as keys.
    for (const QByteArray& line : saved.split('\n')) {
        if (line.startsWith('['))
            ++sections;
        else if (line.contains('='))
            ++keys;
    }
    EXPECT_EQ(sections, 10);
    EXPECT_EQ(keys, 76);
    // The [Database] section is absent while the key equals the default.
    EXPECT_FALSE(saved.contains("[Database]"));

    // Loading the file and saving it again changes nothing.
    TIniOptions again;
    again.LoadFromFile(name);
    again.SaveToFile(name);
    // A second load and save gives the same bytes, so the saved layout is stable.
    EXPECT_EQ(fileBytes(name), saved);
}

TEST_F(IniOptionsTest, DecodesValuesAndWritesThemBack)
{
    QString longText;
    for (int i = 0; i < 3000; ++i)
        longText += QChar(u'0' + i % 10);
    // The value is 3000 characters of cycling digits ending in one non-ASCII character, to check
    // that a long UTF-8 value is read and written whole.
    longText[2999] = u'尾';

    struct Case {
        // Cases without a section header fall under the section of the case before, so their order
        // matters: FontSize lands in [Const].
        const char* fileLines; // under their section
        std::function<bool(const TIniOptions&)> check;
        const char* savedLine; // as the saved file holds it
    };
    const QString longValue = longText;
    const Case cases[] = {
        {"[Const]\nPiaoBai_WinSize=abc\n", [](const TIniOptions& o) { return o.ConstPiaoBai_WinSize == 30; },
         "PiaoBai_WinSize=30\n"},
        {"FontSize=0x10\n", [](const TIniOptions& o) { return o.ConstFontSize == 16; }, "FontSize=16\n"},
        {"[System]\nLeftHand=2\n", [](const TIniOptions& o) { return o.SystemLeftHand; }, "LeftHand=1\n"},
        {"[Question]\nAutoComplete=0\n", [](const TIniOptions& o) { return !o.QuestionAutoComplete; },
         "AutoComplete=0\n"},
        {"[Print]\n", [](const TIniOptions& o) { return o.PrintWordPerRow == 4; }, "WordPerRow=4\n"},
        {"[hotkey]\ncapture_timu = Ctrl+F9\n", [](const TIniOptions& o) { return o.HotKeyCapture_TiMu == "Ctrl+F9"; },
         "[hotkey]\ncapture_timu=Ctrl+F9\n"},
        {"[Note]\nPack=\"初二 上\",导入笔记\n",
         [](const TIniOptions& o) { return o.NotePack == QStringLiteral("\"初二 上\",导入笔记"); },
         "Pack=\"初二 上\",导入笔记\n"},
    };
    QByteArray text;
    for (const Case& c : cases)
        text += c.fileLines;
    // The long value goes last, under its own [Email] section.
    text += "[Email]\nRec=" + longValue.toUtf8() + "\n";
    const QString name = path(QStringLiteral("values.ini"));
    writeBytes(name, text);

    TIniOptions options;
    options.LoadFromFile(name);
    for (const Case& c : cases)
        EXPECT_TRUE(c.check(options)) << c.fileLines;
    EXPECT_EQ(options.EmailRec, longValue);

    options.SaveToFile(name);
    const QByteArray saved = fileBytes(name);
    for (const Case& c : cases)
        EXPECT_TRUE(saved.contains(c.savedLine)) << c.savedLine;
    EXPECT_TRUE(saved.contains("Rec=" + longValue.toUtf8() + "\n"));
    // The lowercase [hotkey] section from the file is matched, so the keys of the default [HotKey]
    // section are not written a second time.
    EXPECT_FALSE(saved.contains("[HotKey]")) << "keys of another letter case are not written twice";
    EXPECT_EQ(saved.count("apture_TiMu="), 1);
}

TEST_F(IniOptionsTest, StoredOnlyAndUnknownKeysSurvive)
{
    const QString name = path(QStringLiteral("mine.ini"));
    // The file mixes a comment line, an unknown key in [System], an unknown section [Mine], and
    // Email and HotKey keys stored without their own fields.
    writeBytes(name, "; the pupil's own notes\n"
                     "[System]\n"
                     "Skin=Metropolis.skinres\n"
                     "WindowState=max\n"
                     "[Mine]\n"
                     "a=b\n"
                     "[Email]\n"
                     "pop3=pop.example.com\n"
                     "SendUser=pupil\n"
                     "[HotKey]\n"
                     "Capture_CDaAn=Alt+F3\n"
                     "Capture_CAnnex=Shift+F5\n"
                     "DefaultCapture_TiMu=F6\n"
                     "DefaultCapture_Restore=Ctrl+F4\n");
    TIniOptions options;
    options.LoadFromFile(name);
    options.SaveToFile(name);
    const QByteArray saved = fileBytes(name);
    // The comment and the file's own key order stay in front, and the unknown WindowState is kept.
    // Keys missing from the file are added after the existing ones, starting with ApplicationName.
    EXPECT_TRUE(saved.startsWith("; the pupil's own notes\n"
                                 "[System]\n"
                                 "Skin=Metropolis.skinres\n"
                                 "WindowState=max\n"
                                 "ApplicationName="))
        << saved.constData();
    // The unknown section stays where it was, just before [Email].
    EXPECT_TRUE(saved.contains("[Mine]\na=b\n[Email]\npop3=pop.example.com\nSendUser=pupil\nRec="));

    // Written from memory into a new file, the stored-only keys keep their values.
    const QString copy = path(QStringLiteral("copy.ini"));
    // Saved into a new file, the values come from memory only: stored-only keys keep their loaded
    // values or defaults, such as DefaultCapture_DaAn=F3, while the unknown section is not carried
    // over.
    options.SaveToFile(copy);
    const IniFile ini(copy);
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    };
    const Case cases[] = {
        {"Email", "pop3", "pop.example.com"},
        {"Email", "SendUser", "pupil"},
        {"HotKey", "Capture_CDaAn", "Alt+F3"},
        {"HotKey", "Capture_CAnnex", "Shift+F5"},
        {"HotKey", "DefaultCapture_TiMu", "F6"},
        {"HotKey", "DefaultCapture_Restore", "Ctrl+F4"},
        {"HotKey", "DefaultCapture_DaAn", "F3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ini.readString(c.section, c.key, QStringLiteral("missing")), QString::fromLatin1(c.value)) << c.key;
    EXPECT_FALSE(ini.sectionExists(QStringLiteral("Mine")));
}

TEST_F(IniOptionsTest, TextPropertiesAreFoundByName)
{
    TIniOptions options;
    EXPECT_EQ(options.textProperty(QStringLiteral("ConstNianJi")), &options.ConstNianJi);
    // The name lookup ignores letter case.
    EXPECT_EQ(options.textProperty(QStringLiteral("constnianji")), &options.ConstNianJi);
    EXPECT_EQ(options.textProperty(QStringLiteral("ConstXueQi")), &options.ConstXueQi);
    EXPECT_EQ(options.textProperty(QStringLiteral("ConstXueKe")), &options.ConstXueKe);
    EXPECT_EQ(options.textProperty(QStringLiteral("ConstTiXing")), &options.ConstTiXing);
    EXPECT_EQ(options.textProperty(QStringLiteral("HotKeyCapture_Restore")), &options.HotKeyCapture_Restore);
    // Fields that are not text give nullptr, as do partial names and an empty name.
    EXPECT_EQ(options.textProperty(QStringLiteral("ConstFontSize")), nullptr);
    EXPECT_EQ(options.textProperty(QStringLiteral("SystemLeftHand")), nullptr);
    EXPECT_EQ(options.textProperty(QStringLiteral("NianJi")), nullptr);
    EXPECT_EQ(options.textProperty(QString()), nullptr);

    options.LoadFromFile(path(QStringLiteral("none.ini")));
    QString* grades = options.textProperty(QStringLiteral("ConstNianJi"));
    ASSERT_NE(grades, nullptr);
    EXPECT_EQ(*grades, QStringLiteral("小四,小五,小六,初一,初二,初三,初四,高一,高二,高三"));
    *grades += QStringLiteral(",大一");
    EXPECT_TRUE(options.ConstNianJi.endsWith(QStringLiteral(",大一")));
}

TEST_F(IniOptionsTest, DatabaseKeyIsWrittenOnlyOnceItDiffers)
{
    const QString name = path(QStringLiteral("db.ini"));
    TIniOptions options;
    options.LoadFromFile(name);
    options.SaveToFile(name);
    // With the default key nothing is written under [Database].
    EXPECT_FALSE(IniFile(name).sectionExists(QStringLiteral("Database")));

    options.DatabaseKey = QStringLiteral("another key");
    options.SaveToFile(name);
    // A different key is appended as a [Database] section at the end of the file.
    EXPECT_TRUE(fileBytes(name).endsWith("[Database]\nKey=another key\n"));
    TIniOptions reread;
    reread.LoadFromFile(name);
    EXPECT_EQ(reread.DatabaseKey, QStringLiteral("another key"));

    // Once the file names a key it keeps naming one, even the default.
    reread.DatabaseKey = QString::fromLatin1(DefaultDatabaseKey);
    reread.SaveToFile(name);
    // Once the section exists, it is written even when the key returns to the default.
    EXPECT_TRUE(fileBytes(name).endsWith(QByteArray("[Database]\nKey=") + DefaultDatabaseKey + "\n"));
}

TEST_F(IniOptionsTest, FailedSaveRaisesAndLeavesTheOldFileWhole)
{
    const QString name = path(QString::fromUtf8(IniFileName));
    const QByteArray old = "[System]\nSkin=Metropolis.skinres\n[Const]\nCurNianJi=高一\n";
    writeBytes(name, old);
    TIniOptions options;
    options.LoadFromFile(name);
    try {
        FileSizeLimit limit(old.size());
        // The save is expected to fail while limit is in scope; the error must name the target
        // path.
        options.SaveToFile(name);
        ADD_FAILURE() << "the save did not fail";
    } catch (const IniError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Unable to write to ") + name);
    }
    // After the failure the old file still holds exactly its old bytes.
    EXPECT_EQ(fileBytes(name), old);

    // The parent of this path is the existing INI file, not a folder, so nothing can be created
    // there.
    const QString noFolder = path(QStringLiteral("%1/%2").arg(QString::fromUtf8(IniFileName), QString::fromUtf8(IniFileName)));
    EXPECT_THROW(options.SaveToFile(noFolder), IniError);
    EXPECT_EQ(fileBytes(name), old);
}

} // namespace
