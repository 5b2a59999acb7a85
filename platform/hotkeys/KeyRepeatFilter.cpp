/*
 * A state machine per keycode. A press while the key is held, or within repeatGapMs of its last
 * release, counts as auto-repeat.
 */
#include "platform/hotkeys/KeyRepeatFilter.h"

bool KeyRepeatFilter::press(quint8 keycode, quint32 time)
{
    KeyState& key = m_keys[keycode];
    if (key.held)
        return false;
    key.held = true;
    // Unsigned difference: X time wraps after about 49 days.
    const bool repeat = key.released && time - key.releaseTime <= repeatGapMs;
    // Example: a release at 1000 and a press at 1005 differ by 5 ms, which is within the gap, so
    // the press is a repeat.
    key.released = false;
    return !repeat;
}

bool KeyRepeatFilter::release(quint8 keycode, quint32 time)
{
    KeyState& key = m_keys[keycode];
    if (!key.held)
        return false;
    key.held = false;
    key.released = true;
    key.releaseTime = time;
    return true;
}
