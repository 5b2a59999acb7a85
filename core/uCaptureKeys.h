#pragma once

#include <QString>

#include <array>

class TIniOptions;

// The capture keys of section HotKey.
enum class TCaptureKey { TiMu, DaAn, Annex, CTiMu, Restore };

struct TCaptureKeyInfo {
    TCaptureKey key;
    // Where IniOptions keeps the key's text.
    QString TIniOptions::*text;
    // The key "恢复默认" puts back.
    const char* defaultText;
    // The key's label in the hot-key dialog.
    const char* label;
    // The capture target of the key's action; -1 for the restore key.
    int tag;
};

// New question, answer, annex, current question, restore: the order in which
// the main window registers the keys and tells their ids apart.
const std::array<TCaptureKeyInfo, 5>& CaptureKeys();
const TCaptureKeyInfo& CaptureKeyInfo(TCaptureKey key);
