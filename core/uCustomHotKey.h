#pragma once

#include "platform/hotkeys/HotKeyText.h"
#include "core/uCaptureKeys.h"

#include <QDialog>

#include <array>

class QPushButton;
class THotKeyEdit;
class TIniOptions;

// The keys the hot-key dialog edits. Nothing reaches the configuration
// before Store.
class TCustomHotKeyModel {
public:
    // Each key as its stored text names it; a text that names no key gives none.
    explicit TCustomHotKeyModel(const TIniOptions& options);

    HotKey key(TCaptureKey which) const { return m_keys[size_t(which)]; }
    void setKey(TCaptureKey which, const HotKey& key) { m_keys[size_t(which)] = key; }
    // F2, F3, F5, Ctrl+F2 and F4.
    void RestoreDefault();
    // Writes each key's text; a key of none is written as an empty text.
    void Store(TIniOptions& options) const;
    // Why the keys cannot be stored, or empty: a key that types text (a
    // letter, digit, punctuation, Space...) without Ctrl or Alt, which would
    // be taken from every program on the desktop; one key for two actions. A
    // key of none is no reason: it turns that capture key off.
    QString Check() const;

private:
    std::array<HotKey, 5> m_keys;
};

// "自定义快捷键": the five capture keys, centred on its owner (as every
// dialog with an owner is). "确定" stores them in IniOptions; the caller
// registers them again afterwards.
class TfrmCustomHotKey : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCustomHotKey(QWidget* AOwner = nullptr);

    THotKeyEdit* field(TCaptureKey which) const { return m_fields[size_t(which)]; }

    THotKeyEdit* hotKeyTiMu;
    THotKeyEdit* hkDaAn;
    THotKeyEdit* hkAnnex;
    THotKeyEdit* hotKeyRestore;
    THotKeyEdit* hkCTiMu;
    QPushButton* btnRestoreDefault;
    QPushButton* btnOK;
    QPushButton* btnCancel;

    void RestoreDefault();
    void btnRestoreDefaultClick();
    void btnOKClick();

private:
    std::array<THotKeyEdit*, 5> m_fields{};
    void FormCreate();
    void showKeys(const TCustomHotKeyModel& model);
};
