/*
 * Finds the address of IBus's own bus, keeps one named connection to it, and switches IBus's
 * global engine over D-Bus. ibusBus works the address out again at every call and drops the named
 * connection whenever the address changes. Switching off sends GetGlobalEngine without waiting.
 * Its reply handler records the current engine as the Latin one ("xkb:…") or the Chinese one, then
 * sets the Latin engine. Switching on sets the remembered Chinese engine. The remembered engines
 * and the address of the connection live in one process-wide TIBusState, shared by both paths.
 */
#include "platform/shell/IBusSwitch.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QStringList>

namespace {

const QString Service = QStringLiteral("org.freedesktop.IBus");
const QString Path = QStringLiteral("/org/freedesktop/IBus");
const QString Interface = QStringLiteral("org.freedesktop.IBus");
const QString ConnectionName = QStringLiteral("tolvarn-ibus");

// Returns the value of the first "name=" entry, or empty when there is none; a variable set to an
// empty value looks the same as an unset one. Example: "DISPLAY=:0" with name DISPLAY gives ":0".
QString valueOf(const QStringList& environment, const QString& name)
{
    const QString prefix = name + QLatin1Char('=');
    for (const QString& entry : environment)
        if (entry.startsWith(prefix))
            return entry.mid(prefix.size());
    return {};
}

// The first non-empty first line of the two files, tried in this order; empty when neither gives
// one.
QString machineId()
{
    for (const char* path : {"/var/lib/dbus/machine-id", "/etc/machine-id"}) {
        QFile file(QString::fromLatin1(path));
        if (file.open(QIODevice::ReadOnly)) {
            const QString id = QString::fromLatin1(file.readLine()).trimmed();
            if (!id.isEmpty())
                return id;
        }
    }
    return {};
}

// The name IBus gives the session's address file.
QString busFileName(const QStringList& environment)
{
    // WAYLAND_DISPLAY wins over DISPLAY; its whole name is the number, so "wayland-0" gives
    // "<id>-unix-wayland-0".
    QString host = QStringLiteral("unix");
    QString number;
    const QString wayland = valueOf(environment, QStringLiteral("WAYLAND_DISPLAY"));
    const QString x11 = valueOf(environment, QStringLiteral("DISPLAY"));
    if (!wayland.isEmpty()) {
        number = wayland;
    } else if (!x11.isEmpty()) {
        // Example: "localhost:10.0" gives host "localhost" and number "10"; ":1" has its colon at
        // 0, so the host stays "unix". A DISPLAY without a colon gives no file name.
        const int colon = int(x11.lastIndexOf(QLatin1Char(':')));
        if (colon < 0)
            return {};
        if (colon > 0)
            host = x11.left(colon);
        number = x11.mid(colon + 1).section(QLatin1Char('.'), 0, 0);
    } else {
        return {};
    }
    const QString id = machineId();
    // A DISPLAY such as "host:" leaves the number empty, and then there is no file name.
    if (id.isEmpty() || number.isEmpty())
        return {};
    return QStringLiteral("%1-%2-%3").arg(id, host, number);
}

// latinEngine keeps the US layout engine until an "xkb:" engine is seen; chineseEngine stays empty
// until a switch off reads some other engine; address is the one the named connection was made
// for.
struct TIBusState {
    QString chineseEngine;
    QString latinEngine = QStringLiteral("xkb:us::eng");
    QString address;
};

TIBusState& state()
{
    // Function-local static: one state per process, shared by the switch calls and the reply
    // handler.
    static TIBusState s;
    return s;
}

QDBusConnection ibusBus()
{
    // Worked out again at each switch, so a new address file written by a restarted daemon is
    // picked up.
    const QString address = IBusAddress(QProcessEnvironment::systemEnvironment().toStringList());
    TIBusState& s = state();
    if (address != s.address) {
        // Dropped before connecting, because connectToBus under a name already in use returns the
        // existing connection, which would keep the old address.
        QDBusConnection::disconnectFromBus(ConnectionName);
        s.address = address;
    }
    // With no address, the connection returned under the name is not connected, so callers see
    // isConnected() false.
    if (address.isEmpty())
        return QDBusConnection(ConnectionName);
    QDBusConnection bus = QDBusConnection::connectToBus(address, ConnectionName);
    // A daemon that is not up yet is tried again at the next switch.
    if (!bus.isConnected())
        QDBusConnection::disconnectFromBus(ConnectionName);
    return bus;
}

void setEngine(QDBusConnection& bus, const QString& engine)
{
    // Sent without waiting for a reply; an error reply is not looked at.
    QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Interface, QStringLiteral("SetGlobalEngine"));
    call << engine;
    bus.send(call);
}

// The engine's name: the third field of the IBusEngineDesc structure
// ("IBusEngineDesc", its attachments, then the name).
QString engineName(const QVariant& reply)
{
    QVariant inner = reply;
    // The reply argument can arrive wrapped in a D-Bus variant, so it is unwrapped before its
    // structure is read.
    if (inner.canConvert<QDBusVariant>())
        inner = inner.value<QDBusVariant>().variant();
    if (!inner.canConvert<QDBusArgument>())
        return {};
    const QDBusArgument desc = inner.value<QDBusArgument>();
    if (desc.currentType() != QDBusArgument::StructureType)
        return {};
    QString type;
    QString name;
    desc.beginStructure();
    desc >> type;
    // Every entry of the attachments map is read and thrown away, only to reach the name that
    // follows the map.
    desc.beginMap();
    while (!desc.atEnd()) {
        QString key;
        QDBusVariant value;
        desc.beginMapEntry();
        desc >> key >> value;
        desc.endMapEntry();
    }
    desc.endMap();
    desc >> name;
    return name;
}

} // namespace

QString IBusAddress(const QStringList& environment)
{
    const QString given = valueOf(environment, QStringLiteral("IBUS_ADDRESS"));
    if (!given.isEmpty())
        return given;
    const QString file = busFileName(environment);
    if (file.isEmpty())
        return {};
    QString config = valueOf(environment, QStringLiteral("XDG_CONFIG_HOME"));
    if (config.isEmpty()) {
        const QString home = valueOf(environment, QStringLiteral("HOME"));
        if (home.isEmpty())
            return {};
        config = home + QStringLiteral("/.config");
    }
    return IBusAddressInFile(QDir(config).filePath(QStringLiteral("ibus/bus/") + file));
}

QString IBusAddressInFile(const QString& fileName)
{
    // Read at every switch of the input method: a pipe or device put in its
    // place would block the keyboard, and the daemon writes only a few lines.
    QFile bus(fileName);
    if (!QFileInfo(bus).isFile() || !bus.open(QIODevice::ReadOnly))
        return {};
    const QLatin1String key("IBUS_ADDRESS=");
    for (const QByteArray& bytes : bus.read(64 * 1024).split('\n')) {
        // Each line is trimmed, so "  IBUS_ADDRESS=x " still matches and gives "x".
        const QString line = QString::fromUtf8(bytes).trimmed();
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed();
    }
    return {};
}

void SwitchIBusChineseInput(bool on)
{
    QDBusConnection bus = ibusBus();
    if (!bus.isConnected())
        return;
    TIBusState& s = state();
    if (on) {
        // Switching on needs no query: it sends the engine remembered by an earlier switch off.
        if (!s.chineseEngine.isEmpty())
            setEngine(bus, s.chineseEngine);
        return;
    }
    // Which engine writes Chinese now is known only from the daemon: ask,
    // and switch once it answers (the keyboard never waits).
    QDBusMessage ask = QDBusMessage::createMethodCall(Service, Path, Interface, QStringLiteral("GetGlobalEngine"));
    // The watcher has no parent; it deletes itself through deleteLater once the reply has come.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(ask), nullptr);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        const QDBusMessage reply = call->reply();
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return;
        const QString current = engineName(reply.arguments().constFirst());
        TIBusState& s = state();
        // When the current engine is already a layout engine, it becomes the Latin one and nothing
        // is sent; the Chinese engine keeps its earlier value.
        if (current.startsWith(QLatin1String("xkb:"))) {
            s.latinEngine = current;
            return;
        }
        // A name that cannot be read keeps the Chinese engine seen before, but the switch to the
        // Latin engine still happens.
        if (!current.isEmpty())
            s.chineseEngine = current;
        // Looked up by name when the reply arrives, so a connection dropped in the meantime means
        // no switch is sent.
        QDBusConnection bus = QDBusConnection(ConnectionName);
        if (bus.isConnected())
            setEngine(bus, s.latinEngine);
    });
}
