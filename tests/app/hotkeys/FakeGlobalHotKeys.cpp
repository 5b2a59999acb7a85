/*
 * Stands in for the desktop's global hot keys with a map from id to key text: a key already used
 * under another id, or listed in heldElsewhere, is refused with an error, and each registration,
 * refusal and unregistration is logged. press() fires activated only for registered ids.
 */
#include "tests/app/hotkeys/FakeGlobalHotKeys.h"

bool FakeGlobalHotKeys::registerKey(int id, const HotKey& key, QString* error)
{
    // The id's old key goes first, so registering an id again with its own key is no clash; a
    // refused re-registration leaves that id with no key.
    keys.remove(id);
    const QString text = hotKeyText(key);
    // As on a real desktop, one key serves one id only.
    if (keys.values().contains(text)) {
        if (error)
            *error = QStringLiteral("快捷键 %1 已在本程序中使用。").arg(text);
        m_log->append(QStringLiteral("refused %1 %2").arg(id).arg(text));
        return false;
    }
    if (heldElsewhere.contains(text)) {
        if (error)
            *error = QStringLiteral("快捷键 %1 已被其他程序占用。").arg(text);
        m_log->append(QStringLiteral("refused %1 %2").arg(id).arg(text));
        return false;
    }
    keys.insert(id, text);
    m_log->append(QStringLiteral("register %1 %2").arg(id).arg(text));
    return true;
}

void FakeGlobalHotKeys::unregisterKey(int id)
{
    keys.remove(id);
    m_log->append(QStringLiteral("unregister %1").arg(id));
}

void FakeGlobalHotKeys::unregisterAll()
{
    // Clears without logging, unlike unregisterKey.
    keys.clear();
}

void FakeGlobalHotKeys::press(int id)
{
    if (keys.contains(id))
        emit activated(id);
}
