#include "tests/notes/NoteFixture.h"

#include "core/uDMMain.h"
#include "notes/uEditNote.h"
#include "platform/richtext/RichEditor.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QTabWidget>
#include <QTest>

namespace {

// Stands in for fcitx5's controller: records the switches it is asked for.
class StandInController : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.fcitx.Fcitx.Controller1")
public:
    QStringList calls;

public slots:
    void Activate() { calls << QStringLiteral("Activate"); }
    void Deactivate() { calls << QStringLiteral("Deactivate"); }
};

class InputMethodSwitch : public NoteFixture {
protected:
    void SetUp() override
    {
        NoteFixture::SetUp();
        AppPath = appPath.path();
        addNote(QStringLiteral("N1"), QStringLiteral("第一单元"));
    }
    void TearDown() override
    {
        AppPath.clear();
        NoteFixture::TearDown();
    }
};

// A session bus of the test's own; the program reaches it as its session bus.
class OwnSessionBus {
public:
    OwnSessionBus()
    {
        daemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                       QStringLiteral("--print-address")});
        if (!daemon.waitForReadyRead(5000))
            return;
        address = QString::fromUtf8(daemon.readLine()).trimmed();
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
    QDBusConnection standIn = QDBusConnection::connectToBus(bus.address, QStringLiteral("stand-in"));
    ASSERT_TRUE(standIn.isConnected());
    StandInController controller;
    ASSERT_TRUE(standIn.registerObject(QStringLiteral("/controller"), &controller, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(standIn.registerService(QStringLiteral("org.fcitx.Fcitx5")));

    TfrmEditNote form;
    form.LoadData(QStringLiteral("N1"));
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.pcMain->setCurrentIndex(2);
    RichEditor* in = form.rveInputSentence;
    in->setFocus();
    QTest::keyClicks(in, QStringLiteral("I am"));
    in->insertPlainText(QStringLiteral(" 我"));
    QTest::keyClick(in, Qt::Key_Home);
    // Each change once, in order: English, Chinese, English again.
    const QStringList expected{QStringLiteral("Deactivate"), QStringLiteral("Activate"), QStringLiteral("Deactivate")};
    EXPECT_TRUE(QTest::qWaitFor([&] { return controller.calls.size() >= expected.size(); }, 5000));
    QTest::qWait(50);
    EXPECT_EQ(controller.calls, expected);
}

#include "InputMethodSwitchTest.moc"
