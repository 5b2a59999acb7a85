#pragma once

#include <QString>

class IniFile;

// Every user setting of the program, one public member per key of the
// configuration file, named by section and key. Members are read and written
// directly; nothing is written through until SaveToFile. A fresh object holds
// empty texts, zeros and false until LoadSettings runs.
class TIniOptions {
public:
    // A missing file is no error: every key takes its default. False when
    // something is there that cannot be read (the defaults are then taken).
    bool LoadFromFile(const QString& fileName);
    // Throws IniError "Unable to write to <file>"; the old file then stays whole.
    void SaveToFile(const QString& fileName);
    // Both do nothing when ini is null.
    void LoadSettings(IniFile* ini);
    void SaveSettings(IniFile* ini);

    // The text or comma-list member of that property name (any letter case),
    // or nullptr when there is none.
    QString* textProperty(const QString& name);

    // System
    QString SystemApplicationName;
    QString SystemApplicationTitle;
    QString SystemSkin;
    bool SystemLeftHand = false;
    QString SystemLearnPage;
    // Const
    QString ConstNianJi;
    QString ConstXueQi;
    QString ConstXueKe;
    QString ConstCurNianJi;
    QString ConstCurXueKe;
    QString ConstCurXueQi;
    QString ConstCurBianHao;
    QString ConstTiXing;
    QString ConstCurTiXing;
    QString ConstCurMuLuID;
    QString ConstCurFenLeiID;
    int ConstPiaoBai_WinSize = 0;
    int ConstPiaoBai_Offset = 0;
    int ConstEraserWidth = 0;
    int ConstFontSize = 0;
    int ConstLineWidth = 0;
    int ConstPenColor = 0;
    // Question
    bool QuestionAutoComplete = false;
    // DictateNote
    int DictateNoteRate = 0;
    int DictateNoteChiVoice = 0;
    int DictateNoteEngVoice = 0;
    int DictateNoteDisplay = 0;
    bool DictateNoteWordOText = false;
    bool DictateNoteWordTText = false;
    int DictateNoteWordRepeat = 0;
    int DictateNoteWordSilence = 0;
    bool DictateNotePhraseOText = false;
    bool DictateNotePhraseTText = false;
    int DictateNotePhraseRepeat = 0;
    int DictateNotePhraseSilence = 0;
    bool DictateNoteSentenceOText = false;
    bool DictateNoteSentenceTText = false;
    int DictateNoteSentenceRepeat = 0;
    int DictateNoteSentenceSilence = 0;
    // Email
    QString EmailRec;
    QString EmailSend;
    QString Emailsmtp;
    QString Emailpop3;
    QString EmailSendUser;
    QString EmailSendPWD;
    // Print
    int PrintWordPerRow = 0;
    int PrintPhrasePerRow = 0;
    int PrintSentencePerRow = 0;
    int PrintWordDefault = 0;
    int PrintPhraseDefault = 0;
    int PrintSentenceDefault = 0;
    // QuickChi2Eng
    int QuickChi2EngRate = 0;
    int QuickChi2EngRepeat = 0;
    int QuickChi2EngSilence = 0;
    int QuickChi2EngVoice = 0;
    // ShortEssay
    int ShortEssayRate = 0;
    int ShortEssayVoice = 0;
    QString ShortEssayPack;
    QString ShortEssayCurPack;
    QString ShortEssayCurFilterPack;
    // Note
    QString NotePack;
    QString NoteCurPack;
    // HotKey
    QString HotKeyCapture_TiMu;
    QString HotKeyCapture_DaAn;
    QString HotKeyCapture_Annex;
    QString HotKeyCapture_CTiMu;
    QString HotKeyCapture_CDaAn;
    QString HotKeyCapture_CAnnex;
    QString HotKeyCapture_Restore;
    QString HotKeyDefaultCapture_TiMu;
    QString HotKeyDefaultCapture_DaAn;
    QString HotKeyDefaultCapture_Annex;
    QString HotKeyDefaultCapture_CTiMu;
    QString HotKeyDefaultCapture_CDaAn;
    QString HotKeyDefaultCapture_CAnnex;
    QString HotKeyDefaultCapture_Restore;
    // Database; written only once it differs from the supplied key or the
    // file already names it.
    QString DatabaseKey;
};

// The one configuration object, created before main runs.
extern TIniOptions* IniOptions;
