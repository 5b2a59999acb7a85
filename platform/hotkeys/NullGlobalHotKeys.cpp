/*
 * Rejects every registration, giving the shared unavailable message when asked.
 */
#include "platform/hotkeys/NullGlobalHotKeys.h"

bool NullGlobalHotKeys::registerKey(int, const HotKey&, QString* error)
{
    if (error)
        *error = unavailableMessage();
    return false;
}
