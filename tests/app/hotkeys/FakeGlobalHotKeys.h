#pragma once

#include "platform/hotkeys/GlobalHotKeys.h"

#include <QMap>
#include <QStringList>

// Global hot keys of a desktop that the test plays: registrations are noted in
// a log ("register 1 F2", "unregister 1"), a key already registered under
// another id and chosen keys held by another program are refused, and press()
// stands for the user pressing a key.
class FakeGlobalHotKeys : public GlobalHotKeys {
    Q_OBJECT
public:
    explicit FakeGlobalHotKeys(QStringList* log) : m_log(log) { }

    bool available() const override { return true; }
    bool registerKey(int id, const HotKey& key, QString* error = nullptr) override;
    void unregisterKey(int id) override;
    void unregisterAll() override;

    // Fires the key registered under id, as the real backend does: only while
    // it is registered.
    void press(int id);
    // Registered keys by id, as their texts.
    QMap<int, QString> keys;
    // Key texts that another program holds.
    QStringList heldElsewhere;

private:
    QStringList* m_log;
};
