/*
 * Keeps the program's settings in public members and maps them to an INI file through one constant
 * table. Each row of the table names the section, the key, the kind, a pointer to the member and
 * the default. LoadSettings and SaveSettings walk the table in order. They dispatch on the kind to
 * read or write text, an integer or a boolean through the matching pointer to member. textProperty
 * finds a text member by its section followed by its key. LoadFromFile and SaveToFile open an
 * IniFile on the path and hand it to these.
 */
#include "core/uIniOptions.h"

#include "platform/ini/IniFile.h"
#include "core/uConst.h"

// Created with the in-class initial values: empty texts, zeros and false. The table's defaults
// arrive only when LoadSettings runs.
TIniOptions* IniOptions = new TIniOptions;

namespace {

// Load, save and textProperty treat CommaList exactly like Text; only the table marks the
// difference.
enum class Kind { Text, CommaList, Integer, Flag };

using TextMember = QString TIniOptions::*;
using IntMember = int TIniOptions::*;
using FlagMember = bool TIniOptions::*;

// One row per key: where it lives in the file, its type, its default and the
// member it fills. Load and save walk the rows in this order.
struct Setting {
    const char* section;
    const char* key;
    Kind kind;
    // Exactly one of the three member pointers is set per row, the one matching kind; the others
    // stay null and are never used, because every loop dispatches on kind.
    TextMember text;
    IntMember integer;
    FlagMember flag;
    // Used only by Text and CommaList rows and converted with fromUtf8 on each load and save;
    // integer and flag rows carry "".
    const char* textDefault;
    // The integer default, or 1 or 0 for a flag.
    int numberDefault;
    // Left out of the file while it holds the default and the file lacks it.
    bool onlyWhenSet;
};

constexpr Setting text(const char* section, const char* key, TextMember m, const char* def)
{
    // Each builder nulls the pointers its kind does not use, so every row is a complete constexpr
    // aggregate.
    return {section, key, Kind::Text, m, nullptr, nullptr, def, 0, false};
}

// Kept in the comma-text form, as one text.
constexpr Setting list(const char* section, const char* key, TextMember m, const char* def)
{
    return {section, key, Kind::CommaList, m, nullptr, nullptr, def, 0, false};
}

constexpr Setting number(const char* section, const char* key, IntMember m, int def)
{
    return {section, key, Kind::Integer, nullptr, m, nullptr, "", def, false};
}

constexpr Setting flag(const char* section, const char* key, FlagMember m, bool def)
{
    // The bool is stored as 1 or 0 and turned back with != 0 on load.
    return {section, key, Kind::Flag, nullptr, nullptr, m, "", def ? 1 : 0, false};
}

constexpr Setting optionalText(const char* section, const char* key, TextMember m, const char* def)
{
    // Differs from text() only in setting onlyWhenSet.
    return {section, key, Kind::Text, m, nullptr, nullptr, def, 0, true};
}

using T = TIniOptions;

// Being constexpr, the table is built at compile time, so it is complete before any static
// initialization that might touch IniOptions.
constexpr Setting kSettings[] = {
    text("System", "ApplicationName", &T::SystemApplicationName, "托尔万英语学习助手"),
    text("System", "ApplicationTitle", &T::SystemApplicationTitle, "凯琪诺英语托尔万"),
    text("System", "Skin", &T::SystemSkin, "MetropolisDark.skinres"),
    flag("System", "LeftHand", &T::SystemLeftHand, false),
    text("System", "LearnPage", &T::SystemLearnPage, "https://www.tolvarn.cn/video/"),

    list("Const", "NianJi", &T::ConstNianJi, "小四,小五,小六,初一,初二,初三,初四,高一,高二,高三"),
    list("Const", "XueQi", &T::ConstXueQi, "上学期,寒假,下学期,暑假"),
    list("Const", "XueKe", &T::ConstXueKe, "数学,物理,化学,英语,语文,历史,地理,生物"),
    text("Const", "CurNianJi", &T::ConstCurNianJi, "初二"),
    text("Const", "CurXueKe", &T::ConstCurXueKe, "英语"),
    text("Const", "CurXueQi", &T::ConstCurXueQi, "上学期"),
    text("Const", "CurBianHao", &T::ConstCurBianHao, "tts"),
    list("Const", "TiXing", &T::ConstTiXing, "语法,完形填空,阅读,翻译"),
    text("Const", "CurTiXing", &T::ConstCurTiXing, "语法"),
    text("Const", "CurMuLuID", &T::ConstCurMuLuID, "2014122920582694337632E88512C4"),
    text("Const", "CurFenLeiID", &T::ConstCurFenLeiID, "20141229205825551E56C34978B1A4"),
    number("Const", "PiaoBai_WinSize", &T::ConstPiaoBai_WinSize, 30),
    number("Const", "PiaoBai_Offset", &T::ConstPiaoBai_Offset, 20),
    number("Const", "EraserWidth", &T::ConstEraserWidth, 15),
    number("Const", "FontSize", &T::ConstFontSize, 22),
    number("Const", "LineWidth", &T::ConstLineWidth, 2),
    number("Const", "PenColor", &T::ConstPenColor, 139),

    flag("Question", "AutoComplete", &T::QuestionAutoComplete, true),

    number("DictateNote", "Rate", &T::DictateNoteRate, -2),
    number("DictateNote", "ChiVoice", &T::DictateNoteChiVoice, 3),
    number("DictateNote", "EngVoice", &T::DictateNoteEngVoice, 4),
    number("DictateNote", "Display", &T::DictateNoteDisplay, 2),
    flag("DictateNote", "WordOText", &T::DictateNoteWordOText, true),
    flag("DictateNote", "WordTText", &T::DictateNoteWordTText, true),
    number("DictateNote", "WordRepeat", &T::DictateNoteWordRepeat, 2),
    number("DictateNote", "WordSilence", &T::DictateNoteWordSilence, 4),
    flag("DictateNote", "PhraseOText", &T::DictateNotePhraseOText, true),
    flag("DictateNote", "PhraseTText", &T::DictateNotePhraseTText, true),
    number("DictateNote", "PhraseRepeat", &T::DictateNotePhraseRepeat, 2),
    number("DictateNote", "PhraseSilence", &T::DictateNotePhraseSilence, 4),
    flag("DictateNote", "SentenceOText", &T::DictateNoteSentenceOText, true),
    flag("DictateNote", "SentenceTText", &T::DictateNoteSentenceTText, true),
    number("DictateNote", "SentenceRepeat", &T::DictateNoteSentenceRepeat, 3),
    number("DictateNote", "SentenceSilence", &T::DictateNoteSentenceSilence, 5),

    // Filled in by the pupil in the e-mail options.
    text("Email", "Rec", &T::EmailRec, ""),
    text("Email", "Send", &T::EmailSend, ""),
    text("Email", "smtp", &T::Emailsmtp, ""),
    text("Email", "pop3", &T::Emailpop3, ""),
    text("Email", "SendUser", &T::EmailSendUser, ""),
    text("Email", "SendPWD", &T::EmailSendPWD, ""),

    number("Print", "WordPerRow", &T::PrintWordPerRow, 4),
    number("Print", "PhrasePerRow", &T::PrintPhrasePerRow, 3),
    number("Print", "SentencePerRow", &T::PrintSentencePerRow, 2),
    number("Print", "WordDefault", &T::PrintWordDefault, 4),
    number("Print", "PhraseDefault", &T::PrintPhraseDefault, 3),
    number("Print", "SentenceDefault", &T::PrintSentenceDefault, 2),

    number("QuickChi2Eng", "Rate", &T::QuickChi2EngRate, -2),
    number("QuickChi2Eng", "Repeat", &T::QuickChi2EngRepeat, 2),
    number("QuickChi2Eng", "Silence", &T::QuickChi2EngSilence, 4),
    number("QuickChi2Eng", "Voice", &T::QuickChi2EngVoice, 3),

    number("ShortEssay", "Rate", &T::ShortEssayRate, -2),
    number("ShortEssay", "Voice", &T::ShortEssayVoice, 4),
    list("ShortEssay", "Pack", &T::ShortEssayPack, "场景描写,户外活动,景色描写"),
    text("ShortEssay", "CurPack", &T::ShortEssayCurPack, "户外活动"),
    text("ShortEssay", "CurFilterPack", &T::ShortEssayCurFilterPack, "户外活动"),

    list("Note", "Pack", &T::NotePack, "初二上,导入笔记"),
    text("Note", "CurPack", &T::NoteCurPack, "初二上"),

    text("HotKey", "Capture_TiMu", &T::HotKeyCapture_TiMu, "F2"),
    text("HotKey", "Capture_DaAn", &T::HotKeyCapture_DaAn, "F3"),
    text("HotKey", "Capture_Annex", &T::HotKeyCapture_Annex, "F5"),
    text("HotKey", "Capture_CTiMu", &T::HotKeyCapture_CTiMu, "Ctrl+F2"),
    text("HotKey", "Capture_CDaAn", &T::HotKeyCapture_CDaAn, "Ctrl+F3"),
    text("HotKey", "Capture_CAnnex", &T::HotKeyCapture_CAnnex, "Ctrl+F5"),
    text("HotKey", "Capture_Restore", &T::HotKeyCapture_Restore, "F4"),
    text("HotKey", "DefaultCapture_TiMu", &T::HotKeyDefaultCapture_TiMu, "F2"),
    text("HotKey", "DefaultCapture_DaAn", &T::HotKeyDefaultCapture_DaAn, "F3"),
    text("HotKey", "DefaultCapture_Annex", &T::HotKeyDefaultCapture_Annex, "F5"),
    text("HotKey", "DefaultCapture_CTiMu", &T::HotKeyDefaultCapture_CTiMu, "Ctrl+F2"),
    text("HotKey", "DefaultCapture_CDaAn", &T::HotKeyDefaultCapture_CDaAn, "Ctrl+F3"),
    text("HotKey", "DefaultCapture_CAnnex", &T::HotKeyDefaultCapture_CAnnex, "Ctrl+F5"),
    text("HotKey", "DefaultCapture_Restore", &T::HotKeyDefaultCapture_Restore, "F4"),

    // A fresh file stays free of the key; a pupil's own key is kept.
    optionalText("Database", "Key", &T::DatabaseKey, DefaultDatabaseKey),
};

QString sectionOf(const Setting& s)
{
    // Section and key names in the table are ASCII, so Latin-1 reads them unchanged.
    return QString::fromLatin1(s.section);
}

QString keyOf(const Setting& s)
{
    return QString::fromLatin1(s.key);
}

} // namespace

bool TIniOptions::LoadFromFile(const QString& fileName)
{
    IniFile ini(fileName);
    // Every member is filled before the readability check. A false result still leaves each member
    // set, from the defaults wherever the file gave nothing.
    LoadSettings(&ini);
    return !ini.unreadable();
}

void TIniOptions::SaveToFile(const QString& fileName)
{
    // Re-read first, so keys and sections this program does not know survive.
    IniFile ini(fileName);
    // Members are written into the copy in memory first; only updateFile touches the disk, so a
    // throw from it leaves the file as it was, as the header states.
    SaveSettings(&ini);
    ini.updateFile();
}

void TIniOptions::LoadSettings(IniFile* ini)
{
    // A null ini leaves every member as it was.
    if (!ini)
        return;
    for (const Setting& s : kSettings) {
        switch (s.kind) {
        case Kind::Text:
        case Kind::CommaList:
            // A missing key yields the row's default. Example: a file without CurNianJi in [Const]
            // gives that member the table's text for it.
            this->*s.text = ini->readString(sectionOf(s), keyOf(s), QString::fromUtf8(s.textDefault));
            break;
        case Kind::Integer:
            this->*s.integer = ini->readInteger(sectionOf(s), keyOf(s), s.numberDefault);
            break;
        case Kind::Flag:
            this->*s.flag = ini->readBool(sectionOf(s), keyOf(s), s.numberDefault != 0);
            break;
        }
    }
}

void TIniOptions::SaveSettings(IniFile* ini)
{
    if (!ini)
        return;
    for (const Setting& s : kSettings) {
        switch (s.kind) {
        case Kind::Text:
        case Kind::CommaList:
            // Example: in a fresh file, DatabaseKey still equals its default and the key is
            // absent, so nothing is written. Once the member differs from the default, or the file
            // already has the key, even with the default value, the key is written.
            if (s.onlyWhenSet && this->*s.text == QString::fromUtf8(s.textDefault)
                && !ini->valueExists(sectionOf(s), keyOf(s)))
                break;
            ini->writeString(sectionOf(s), keyOf(s), this->*s.text);
            break;
        case Kind::Integer:
            // Integers and flags are written unconditionally, so after a save every one of these
            // keys is present in the file.
            ini->writeInteger(sectionOf(s), keyOf(s), this->*s.integer);
            break;
        case Kind::Flag:
            ini->writeBool(sectionOf(s), keyOf(s), this->*s.flag);
            break;
        }
    }
}

QString* TIniOptions::textProperty(const QString& name)
{
    // Integer and flag rows are skipped, so their names give nullptr. The pointer returned points
    // into this object and lives as long as it does.
    for (const Setting& s : kSettings) {
        if (s.kind != Kind::Text && s.kind != Kind::CommaList)
            continue;
        // Property names are the section followed by the key.
        if (name.compare(sectionOf(s) + keyOf(s), Qt::CaseInsensitive) == 0)
            return &(this->*s.text);
    }
    return nullptr;
}
