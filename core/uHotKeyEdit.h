#pragma once

#include "platform/hotkeys/HotKeyText.h"

#include <QLineEdit>

// The hot-key edit of the dialogs: shows one key combination in its stored
// form ("Ctrl+F2") and takes the next one the user presses. Modifiers alone
// change nothing; Backspace or Delete without a modifier empty the field;
// Tab still moves on to the next field and Esc is left to the window.
class THotKeyEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit THotKeyEdit(QWidget* parent = nullptr);

    HotKey hotKey() const { return m_key; }
    void setHotKey(const HotKey& key);

signals:
    void hotKeyChanged(const HotKey& key);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    HotKey m_key;
};
