#pragma once

#include "platform/hotkeys/GlobalHotKeys.h"
#include "core/uCaptureKeys.h"
#include "app/uMainWindowPorts.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <memory>

class TfrmTolvarnMain;

// The main window's five capture keys on the desktop's global hot keys.
class TCaptureHotKeys : public QObject, public CaptureHotKeysPort {
    Q_OBJECT
public:
    explicit TCaptureHotKeys(std::unique_ptr<GlobalHotKeys> backend, QObject* parent = nullptr);
    ~TCaptureHotKeys() override;

    // Registers the keys as IniOptions holds them now, each under its id, in
    // the order new question, answer, annex, current question, restore. A key
    // that cannot be had (held by another program, a text that names no key)
    // does not keep the others from working; the keys that fail are reported
    // in one warning, which is not repeated while the same keys fail the same
    // way. An empty text leaves its key off without a word. Where the desktop
    // has no global hot keys that is said once, in an alert, and nothing else.
    void MyHotKeysRegister() override;
    // Releases the five keys; the display server has let go when this returns.
    void MyHotKeysUnregister() override;
    bool available() const override;

    // Ids registered now, in the order they were registered.
    QList<int> registeredIds() const { return m_registered; }
    // One line per key the last registration could not have.
    QStringList failures() const { return m_failures; }
    GlobalHotKeys* backend() const { return m_backend.get(); }

signals:
    // A registered key was pressed while another program may have the focus.
    void hotKeyPressed(int id);

private:
    std::unique_ptr<GlobalHotKeys> m_backend;
    QList<int> m_registered;
    QStringList m_failures;
    QStringList m_reported;
};

// Puts the capture keys on the window: pressing one runs MyHotKeyOperate, and
// they are registered at once and released when the window goes.
TCaptureHotKeys* InstallCaptureHotKeys(TfrmTolvarnMain& window, std::unique_ptr<GlobalHotKeys> backend);
