#pragma once

#include <QtGlobal>

#include <array>

// Tells a key stroke from the server's auto-repeat. X repeats a held key as a
// release followed at once by a press (or, with detectable auto-repeat, as
// presses without releases); only the first press of a stroke counts.
class KeyRepeatFilter {
public:
    // True when this press starts a new stroke of KEYCODE.
    bool press(quint8 keycode, quint32 time);
    // Records the release of a held key; false when KEYCODE was not held.
    bool release(quint8 keycode, quint32 time);
    bool isHeld(quint8 keycode) const { return m_keys[keycode].held; }
    // Forgets a key, so that its next press counts whatever came before.
    void forget(quint8 keycode) { m_keys[keycode] = {}; }

    // The server stamps the release and the press of one repeat separately, so
    // they may lie a millisecond or two apart; no finger lifts and presses a
    // key again that fast.
    static constexpr quint32 repeatGapMs = 10;

private:
    struct KeyState {
        bool held = false;
        bool released = false;
        quint32 releaseTime = 0;
    };
    std::array<KeyState, 256> m_keys{};
};
