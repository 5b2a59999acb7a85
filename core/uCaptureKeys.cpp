/*
 * A fixed table of the five capture keys, built once as a function-local static, looked up by enum
 * position, by registered id, or by matching a key press against the key texts the configuration
 * holds.
 */
#include "core/uCaptureKeys.h"

#include "core/uIniOptions.h"
#include "platform/hotkeys/HotKeyText.h"

const std::array<TCaptureKeyInfo, 5>& CaptureKeys()
{
    using T = TIniOptions;
    // Entries must stay in TCaptureKey's order, because CaptureKeyInfo indexes the array by the
    // enum's value: TCaptureKey::Annex (2) gives the third entry.
    static const std::array<TCaptureKeyInfo, 5> keys{{
        {TCaptureKey::TiMu, C_TiMu_ID, "actCapture_TiMu", "hotKeyTiMu", &T::HotKeyCapture_TiMu, "F2", "截取题目", 0},
        {TCaptureKey::DaAn, C_DaAn_ID, "actCapture_DaAn", "hkDaAn", &T::HotKeyCapture_DaAn, "F3", "截取到答案窗", 2},
        {TCaptureKey::Annex, C_Annex_ID, "actCapture_Annex", "hkAnnex", &T::HotKeyCapture_Annex, "F5", "截取到附加内容", 3},
        {TCaptureKey::CTiMu, Ctrl_TiMu_ID, "actCapture_CTiMu", "hkCTiMu", &T::HotKeyCapture_CTiMu, "Ctrl+F2", "截取到当前题目", 1},
        {TCaptureKey::Restore, Restore_Window, "actCapture_Restore", "hotKeyRestore", &T::HotKeyCapture_Restore, "F4", "查看截取结果", -1},
    }};
    return keys;
}

const TCaptureKeyInfo& CaptureKeyInfo(TCaptureKey key)
{
    return CaptureKeys()[size_t(key)];
}

const TCaptureKeyInfo* CaptureKeyById(int id)
{
    for (const TCaptureKeyInfo& info : CaptureKeys()) {
        if (info.id == id)
            return &info;
    }
    return nullptr;
}

bool IsCaptureKey(const TIniOptions& options, Qt::Key key, Qt::KeyboardModifiers mods)
{
    // Only Shift, Ctrl and Alt take part in the comparison; any other modifier bits of the press
    // are dropped.
    const Qt::KeyboardModifiers used = mods & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    for (const TCaptureKeyInfo& info : CaptureKeys()) {
        // Each text is parsed again on every call, so an edited configuration counts at once; a
        // text that gives no valid key, or names a keypad key, never matches.
        const HotKey taken = parseHotKey(options.*info.text);
        if (taken.isValid() && !taken.keypad && taken.key == key && taken.mods == used)
            return true;
    }
    return false;
}
