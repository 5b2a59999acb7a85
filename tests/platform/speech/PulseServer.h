/*
 * These classes give a test its own sound server, or none, by setting PULSE_SERVER for the life of
 * an object. PulseServer starts pulseaudio with its home and runtime folders in a temporary
 * directory, listening on one unix socket there. It only points PULSE_SERVER at that socket once
 * the process has started. Its destructor restores the variable and stops the process.
 * NoPulseServer points the variable at a path nothing creates. Both record whether the variable
 * was set, so restoreEnvironment() can unset it rather than leave it empty.
 */
#pragma once

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

// Puts PULSE_SERVER back as it was.
inline void restoreEnvironment(bool wasSet, const QByteArray& value)
{
    if (wasSet)
        qputenv("PULSE_SERVER", value);
    else
        qunsetenv("PULSE_SERVER");
}

// A private PulseAudio server with one null sink, reached through
// PULSE_SERVER while the object lives.
class PulseServer {
public:
    PulseServer()
    {
        // Without the program the object stays inert: running() is false and PULSE_SERVER is
        // untouched.
        if (QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty())
            return;
        m_socket = m_dir.filePath(QStringLiteral("native"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), m_dir.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path());
        env.remove(QStringLiteral("PULSE_SERVER"));
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(QStringLiteral("pulseaudio"),
            { QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--use-pid-file=no"),
                QStringLiteral("--disable-shm=yes"), QStringLiteral("-L"), QStringLiteral("module-native-protocol-unix socket=%1 auth-anonymous=1").arg(m_socket),
                QStringLiteral("-L"), QStringLiteral("module-null-sink sink_name=tolvarn") });
        if (!m_process.waitForStarted(5000))
            return;
        // Waits up to 100 × 50 ms = 5 s for the socket; the environment is set even if it never
        // appears.
        for (int i = 0; i < 100 && !QFile::exists(m_socket); ++i)
            QThread::msleep(50);
        m_hadPrevious = qEnvironmentVariableIsSet("PULSE_SERVER");
        m_previous = qgetenv("PULSE_SERVER");
        m_environmentSet = true;
        qputenv("PULSE_SERVER", "unix:" + m_socket.toUtf8());
    }
    ~PulseServer()
    {
        if (m_environmentSet)
            restoreEnvironment(m_hadPrevious, m_previous);
        if (m_process.state() == QProcess::NotRunning)
            return;
        // Asks politely first and kills only if the process is still alive after 5 s.
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }
    // Requires the socket as well as the process, since the constructor stops waiting for it after
    // 5 s.
    bool running() const { return m_process.state() == QProcess::Running && QFile::exists(m_socket); }
    QString output() { return QString::fromUtf8(m_process.readAll()); }

private:
    QTemporaryDir m_dir;
    QString m_socket;
    QProcess m_process;
    bool m_environmentSet = false;
    bool m_hadPrevious = false;
    QByteArray m_previous;
};

// While the object lives, PULSE_SERVER points at a socket nobody listens on,
// as on a machine without a sound server.
class NoPulseServer {
public:
    NoPulseServer()
        : m_wasSet(qEnvironmentVariableIsSet("PULSE_SERVER"))
        , m_previous(qgetenv("PULSE_SERVER"))
    {
        qputenv("PULSE_SERVER", "unix:" + m_dir.filePath(QStringLiteral("nobody")).toUtf8());
    }
    ~NoPulseServer() { restoreEnvironment(m_wasSet, m_previous); }

private:
    QTemporaryDir m_dir;
    bool m_wasSet;
    QByteArray m_previous;
};
