#include "tests/notes/NoteFixture.h"

#include "core/uDMMain.h"
#include "notes/uEditNote.h"
#include "platform/richtext/RichEditor.h"
#include "platform/shell/IBusSwitch.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QProcess>
#include <QTabWidget>
#include <QTest>

namespace {

// The switches as changes: repeats of the same switch in a row count once.
QStringList changes(const QStringList& calls)
{
    // Collapses runs. For example, Deactivate, Deactivate, Activate, Deactivate gives Deactivate,
    // Activate, Deactivate, and an empty list gives an empty one.
    QStringList out;
    for (const QString& call : calls)
        if (out.isEmpty() || out.last() != call)
            out << call;
    return out;
}

// IBus's engine description, as far as a client reads it: the type name,
// the attachments and the engine's name, then the other texts.
struct TEngineDesc {
    // Only the engine name is kept; the other fields are fixed when writing and dropped when
    // reading.
    QString name;
};

QDBusArgument& operator<<(QDBusArgument& argument, const TEngineDesc& desc)
{
    argument.beginStructure();
    // Six fields in order: type name, empty attachment map, engine name, then a fixed long name,
    // an empty description and language 'zh'. The reading operator must take them in the same
    // order.
    argument << QStringLiteral("IBusEngineDesc") << QVariantMap() << desc.name << QStringLiteral("Pinyin")
             << QStringLiteral("") << QStringLiteral("zh");
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, TEngineDesc& desc)
{
    QString type;
    QVariantMap attachments;
    QString longName, description, language;
    argument.beginStructure();
    // Every field is read, including the ones thrown away, because the structure is consumed in
    // order and desc.name must land on the third field.
    argument >> type >> attachments >> desc.name >> longName >> description >> language;
    argument.endStructure();
    return argument;
}

} // namespace

// Lets QVariant::fromValue hold a TEngineDesc in GetGlobalEngine; qDBusRegisterMetaType in the
// IBus test adds the marshalling.
Q_DECLARE_METATYPE(TEngineDesc)

namespace {

// Stands in for fcitx5's controller: records the switches it is asked for.
class StandInController : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.fcitx.Fcitx.Controller1")
public:
    // Every call is appended, repeats included; tests compare either changes() of it or its raw
    // size.
    QStringList calls;

public slots:
    // Exported as D-Bus methods through ExportAllSlots in standIn.
    void Activate() { calls << QStringLiteral("Activate"); }
    void Deactivate() { calls << QStringLiteral("Deactivate"); }
};

class InputMethodSwitch : public NoteFixture {
protected:
    void SetUp() override
    {
        NoteFixture::SetUp();
        // AppPath points at the fixture's folder for the length of the test and is cleared in
        // TearDown.
        AppPath = appPath.path();
        addNote(QStringLiteral("N1"), QStringLiteral("第一单元"));
    }
    void TearDown() override
    {
        AppPath.clear();
        NoteFixture::TearDown();
    }
    // The note editor shown on 录入句子, the focus in the sentence input.
    RichEditor* openSentenceInput(TfrmEditNote& form)
    {
        form.LoadData(QStringLiteral("N1"));
        form.show();
        QApplication::setActiveWindow(&form);
        // EXPECT rather than ASSERT, because gtest's fatal assertions need a function returning
        // void and this helper returns the input.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
        // Index 2 is the sentence page; its input is returned so that the caller types into it.
        form.pcMain->setCurrentIndex(2);
        form.rveInputSentence->setFocus();
        return form.rveInputSentence;
    }
    // A stand-in service on a bus: the object at `path` under `service`.
    static bool standIn(const QString& address, QObject* object, const QString& path, const QString& service)
    {
        QDBusConnection bus = QDBusConnection::connectToBus(address, QStringLiteral("stand-in"));
        // All three steps must succeed: connected, object exported at path, and the service name
        // owned so that the program can address it.
        return bus.isConnected() && bus.registerObject(path, object, QDBusConnection::ExportAllSlots)
            && bus.registerService(service);
    }
};

// A session bus of the test's own; the program reaches it as its session bus.
class OwnSessionBus {
public:
    OwnSessionBus()
    {
        // --nofork keeps the daemon as this QProcess's child so kill() stops it; --print-address
        // writes the bus address as the first line of output.
        daemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                       QStringLiteral("--print-address")});
        // If nothing is printed within 5 s, address stays empty and the environment is left alone;
        // tests check address before going on.
        if (!daemon.waitForReadyRead(5000))
            return;
        address = QString::fromUtf8(daemon.readLine()).trimmed();
        // Changes the variable for the whole process; the destructor does not restore it.
        qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
    }
    ~OwnSessionBus()
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("stand-in"));
        daemon.kill();
        daemon.waitForFinished(2000);
    }
    QProcess daemon;
    QString address;
};

} // namespace

TEST_F(InputMethodSwitch, TheSentenceInputSwitchesFcitxWithTheCaretsLanguage)
{
    OwnSessionBus bus;
    ASSERT_FALSE(bus.address.isEmpty()) << "dbus-daemon did not start";
    StandInController controller;
    // The program's calls are recorded only if it sends them to /controller under
    // org.fcitx.Fcitx5.
    ASSERT_TRUE(standIn(bus.address, &controller, QStringLiteral("/controller"), QStringLiteral("org.fcitx.Fcitx5")));

    TfrmEditNote form;
    RichEditor* in = openSentenceInput(form);
    // Typing 'I am' puts the caret after Latin text, insertPlainText then leaves it after Chinese,
    // and Home moves it back before 'I'.
    QTest::keyClicks(in, QStringLiteral("I am"));
    in->insertPlainText(QStringLiteral(" 我"));
    QTest::keyClick(in, Qt::Key_Home);
    // In order: English, Chinese, English again (each caret move asks anew).
    const QStringList expected{QStringLiteral("Deactivate"), QStringLiteral("Activate"), QStringLiteral("Deactivate")};
    // qWaitFor keeps events running so that the D-Bus calls arrive; the EXPECT_EQ after it prints
    // the actual list if the wait ran out.
    EXPECT_TRUE(QTest::qWaitFor([&] { return changes(controller.calls) == expected; }, 5000));
    EXPECT_EQ(changes(controller.calls), expected);

    // Every caret move tells it again, as does every entry into 句子: the
    // pupil may have switched by hand meanwhile.
    const qsizetype before = controller.calls.size();
    QTest::keyClick(in, Qt::Key_Right);
    EXPECT_TRUE(QTest::qWaitFor([&] { return controller.calls.size() > before; }, 5000));
    // Focus goes to the translation field and back again. The return alone must add a call, and
    // Right from the start left the caret after 'I', so that call is Deactivate.
    form.txtEdtSentenceTText->setFocus();
    QTest::qWait(50);
    const qsizetype left = controller.calls.size();
    in->setFocus();
    EXPECT_TRUE(QTest::qWaitFor([&] { return controller.calls.size() > left; }, 5000));
    EXPECT_EQ(controller.calls.last(), QStringLiteral("Deactivate"));
}

// Stands in for the IBus daemon on its own bus: the global engine, and the
// engines it is asked to switch to.
class StandInIBus : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.IBus")
public:
    // Starts as pinyin, so the first Latin text must bring a switch to the English layout.
    QString engine = QStringLiteral("pinyin");
    QStringList switches;

public slots:
    // Wraps the description in a variant for the reply; marshalling it depends on the registration
    // at the start of the IBus test.
    QDBusVariant GetGlobalEngine()
    {
        TEngineDesc desc{engine};
        return QDBusVariant(QVariant::fromValue(desc));
    }
    // Records every request and makes it the current engine, so GetGlobalEngine reports it
    // afterwards.
    void SetGlobalEngine(const QString& name)
    {
        switches << name;
        engine = name;
    }
};

TEST_F(InputMethodSwitch, TheSentenceInputSwitchesIBusOverItsOwnBus)
{
    // Must run before any TEngineDesc crosses the bus, or the reply could not be marshalled.
    qDBusRegisterMetaType<TEngineDesc>();
    OwnSessionBus ibusBus;
    ASSERT_FALSE(ibusBus.address.isEmpty()) << "dbus-daemon did not start";
    // The program finds IBus's bus as IBus's own clients do.
    const QByteArray session = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    // IBUS_ADDRESS takes precedence over the address files, as the 'given' case in the last test
    // shows.
    qputenv("IBUS_ADDRESS", ibusBus.address.toUtf8());
    StandInIBus ibus;
    ASSERT_TRUE(standIn(ibusBus.address, &ibus, QStringLiteral("/org/freedesktop/IBus"), QStringLiteral("org.freedesktop.IBus")));

    TfrmEditNote form;
    RichEditor* in = openSentenceInput(form);
    QTest::keyClicks(in, QStringLiteral("I am"));
    // Each wait checks the engine reached after one step, so a slow switch is not taken for a
    // missing one.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ibus.engine == QStringLiteral("xkb:us::eng"); }, 5000));
    in->insertPlainText(QStringLiteral(" 我"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return ibus.engine == QStringLiteral("pinyin"); }, 5000));
    QTest::keyClick(in, Qt::Key_Home);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ibus.engine == QStringLiteral("xkb:us::eng"); }, 5000));
    EXPECT_EQ(changes(ibus.switches),
        (QStringList{QStringLiteral("xkb:us::eng"), QStringLiteral("pinyin"), QStringLiteral("xkb:us::eng")}));
    form.close();
    qunsetenv("IBUS_ADDRESS");
    QDBusConnection::disconnectFromBus(QStringLiteral("tolvarn-ibus"));
    qputenv("DBUS_SESSION_BUS_ADDRESS", session);
}

TEST(IBusAddress, FromTheEnvironmentOrTheSessionsFile)
{
    QString id;
    // Takes the id from the first of the two files that can be read; the address files below are
    // named after it.
    for (const char* path : {"/var/lib/dbus/machine-id", "/etc/machine-id"}) {
        QFile file(QString::fromLatin1(path));
        if (id.isEmpty() && file.open(QIODevice::ReadOnly))
            id = QString::fromLatin1(file.readLine()).trimmed();
    }
    ASSERT_FALSE(id.isEmpty()) << "no machine id";
    QTemporaryDir config;
    ASSERT_TRUE(QDir(config.path()).mkpath(QStringLiteral("ibus/bus")));
    const auto write = [&](const QString& name, const QByteArray& text) {
        QFile file(QDir(config.path()).filePath(QStringLiteral("ibus/bus/") + name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    // Files are named id-unix-display: '5' for X display :5 and 'wayland-1' for that Wayland
    // socket. Comment lines and other keys must be skipped, so only the IBUS_ADDRESS value is
    // returned.
    write(id + QStringLiteral("-unix-5"), "# written by ibus\nIBUS_ADDRESS=unix:abstract=/tmp/x5,guid=1\nIBUS_DAEMON_PID=7\n");
    write(id + QStringLiteral("-unix-wayland-1"), "IBUS_ADDRESS=unix:path=/run/w1\n");
    const QString xdg = QStringLiteral("XDG_CONFIG_HOME=") + config.path();
    // 'given' wins over a display, ':5.0' drops the screen suffix to find the '-unix-5' file, and
    // Wayland wins over DISPLAY. ':6' has no file. No display gives empty. With HOME in place of
    // XDG_CONFIG_HOME, the lookup goes under a folder that holds no files.
    const struct {
        const char* name;
        QStringList environment;
        QString address;
    } cases[] = {
        {"given", {QStringLiteral("IBUS_ADDRESS=unix:path=/given"), QStringLiteral("DISPLAY=:5"), xdg}, QStringLiteral("unix:path=/given")},
        {"X display", {QStringLiteral("DISPLAY=:5.0"), xdg}, QStringLiteral("unix:abstract=/tmp/x5,guid=1")},
        {"Wayland", {QStringLiteral("WAYLAND_DISPLAY=wayland-1"), QStringLiteral("DISPLAY=:5"), xdg}, QStringLiteral("unix:path=/run/w1")},
        {"no daemon for that display", {QStringLiteral("DISPLAY=:6"), xdg}, QString()},
        {"no display", {xdg}, QString()},
        {"home's config", {QStringLiteral("DISPLAY=:5"), QStringLiteral("HOME=") + config.path() + QStringLiteral("/nothing")}, QString()},
    };
    // IBusAddress takes the environment as a list, so no process variable is touched.
    for (const auto& c : cases)
        EXPECT_EQ(IBusAddress(c.environment), c.address) << c.name;
}

#include "InputMethodSwitchTest.moc"
