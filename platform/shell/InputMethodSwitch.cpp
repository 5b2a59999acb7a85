#include "platform/shell/InputMethodSwitch.h"
#include "platform/shell/IBusSwitch.h"

#include <QDBusConnection>
#include <QDBusMessage>

void SwitchChineseInput(bool on)
{
    SwitchIBusChineseInput(on);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.fcitx.Fcitx5"), QStringLiteral("/controller"),
        QStringLiteral("org.fcitx.Fcitx.Controller1"), on ? QStringLiteral("Activate") : QStringLiteral("Deactivate"));
    // The keyboard must not wait for the input method; an error reply (no
    // such service) is dropped.
    call.setAutoStartService(false);
    bus.send(call);
}
