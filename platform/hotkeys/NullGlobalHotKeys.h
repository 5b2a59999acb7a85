#pragma once

#include "platform/hotkeys/GlobalHotKeys.h"

// Global hot keys where the desktop has none (Wayland, offscreen): every
// registration fails softly.
class NullGlobalHotKeys final : public GlobalHotKeys {
    Q_OBJECT
public:
    using GlobalHotKeys::GlobalHotKeys;

    bool available() const override { return false; }
    bool registerKey(int id, const HotKey& key, QString* error = nullptr) override;
    void unregisterKey(int) override {}
    void unregisterAll() override {}
};
