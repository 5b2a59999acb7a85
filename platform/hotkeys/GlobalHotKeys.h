#pragma once

#include "platform/hotkeys/HotKeyText.h"

#include <QObject>
#include <QString>

#include <memory>

// System-wide hot keys: a registered key fires activated(id) whichever program
// has the keyboard focus. The signal is always queued, so its handler may open
// modal windows. A held key fires once; auto-repeat is ignored.
class GlobalHotKeys : public QObject {
    Q_OBJECT
public:
    // The X11 backend on an X11 desktop, otherwise one that registers nothing.
    static std::unique_ptr<GlobalHotKeys> create(QObject* parent = nullptr);

    // False where the desktop offers no global hot keys.
    virtual bool available() const = 0;
    // Registers KEY under ID, replacing what ID held before. On failure (no
    // key, a key held by another program, no backend) returns false and says
    // why in *error; the other keys are unaffected.
    virtual bool registerKey(int id, const HotKey& key, QString* error = nullptr) = 0;
    virtual void unregisterKey(int id) = 0;
    // Releases every key and waits until the display server has done so, so
    // that a program started next can take them.
    virtual void unregisterAll() = 0;

    // The message that global hot keys are unavailable here, handed out once
    // per object; empty when they are available or the message was taken.
    QString takeUnavailableNotice();
    static QString unavailableMessage();

signals:
    void activated(int id);

protected:
    using QObject::QObject;

private:
    bool m_noticeTaken = false;
};
