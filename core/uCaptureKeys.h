#pragma once

#include <QString>
#include <Qt>

#include <array>

class TIniOptions;

// The capture keys of section HotKey.
enum class TCaptureKey { TiMu, DaAn, Annex, CTiMu, Restore };

// The ids the five capture keys are registered under. They stand where the
// global atoms stood: a grab of the display server needs no atom.
inline constexpr int C_TiMu_ID = 1;
inline constexpr int C_DaAn_ID = 2;
inline constexpr int C_Annex_ID = 3;
inline constexpr int Ctrl_TiMu_ID = 4;
inline constexpr int Restore_Window = 5;

// One capture key, as the main window's actions, the hot-key registration and
// the hot-key dialog all know it.
struct TCaptureKeyInfo {
    TCaptureKey key;
    // The id it is registered under.
    int id;
    // The main window's action it runs, and the dialog's field for it.
    const char* action;
    const char* field;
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
// The key registered under the id; nullptr for an id of none.
const TCaptureKeyInfo* CaptureKeyById(int id);

// Whether one of the capture keys the configuration sets is that key with
// those modifiers. A capture key is taken for the whole desktop, so no window
// offers it for a command of its own.
bool IsCaptureKey(const TIniOptions& options, Qt::Key key, Qt::KeyboardModifiers mods);
