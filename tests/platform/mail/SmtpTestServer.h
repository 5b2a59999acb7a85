#pragma once

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

// A real SMTP server (python3-aiosmtpd) on a free port of 127.0.0.1, run with
// Debian's own interpreter, for as long as the object lives. An empty user
// means the server asks for no login. With TLS it has a certificate of its
// own for 127.0.0.1 (certificateFile()) and offers STARTTLS, which it requires.
class SmtpTestServer {
public:
    enum Security { Plain, StartTls };

    SmtpTestServer(const QString& user, const QString& password, Security security = Plain)
    {
        const QString script = qEnvironmentVariable("TOLVARN_SOURCE_DIR") + QStringLiteral("/tests/platform/mail/smtp_server.py");
        QStringList arguments{script, m_dir.path(), user, QString::fromLatin1(password.toUtf8().toBase64())};
        if (security == StartTls) {
            const QString key = m_dir.filePath(QStringLiteral("key.pem"));
            QProcess openssl;
            openssl.start(QStringLiteral("openssl"),
                {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                    QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("1"), QStringLiteral("-subj"),
                    QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1"),
                    QStringLiteral("-keyout"), key, QStringLiteral("-out"), certificateFile()});
            if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0)
                throw std::runtime_error("openssl could not make a test certificate");
            arguments << certificateFile() << key;
        }
        m_process.start(QStringLiteral("/usr/bin/python3"), arguments);
        for (int i = 0; i < 100 && !m_process.canReadLine(); ++i)
            m_process.waitForReadyRead(100);
        const QByteArray line = m_process.readLine().trimmed();
        if (!line.startsWith("PORT "))
            throw std::runtime_error("the test SMTP server did not start: " + m_process.readAllStandardError().toStdString());
        m_port = line.mid(5).toInt();
    }
    ~SmtpTestServer()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(1000);
    }
    int port() const { return m_port; }
    QString certificateFile() const { return m_dir.filePath(QStringLiteral("cert.pem")); }

    // The messages the server accepted, in order.
    QList<QJsonObject> messages() const
    {
        QList<QJsonObject> list;
        for (int n = 1;; ++n) {
            QFile file(m_dir.filePath(QStringLiteral("msg-%1.json").arg(n)));
            if (!file.open(QIODevice::ReadOnly))
                return list;
            list.append(QJsonDocument::fromJson(file.readAll()).object());
        }
    }

    // Every byte clients have sent the server so far (after TLS, once that is up).
    QByteArray received() const
    {
        QFile file(m_dir.filePath(QStringLiteral("received.bin")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // A port of 127.0.0.1 on which nothing listens.
    static int closedPort()
    {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        bind(fd, reinterpret_cast<sockaddr*>(&address), size);
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
        close(fd);
        return ntohs(address.sin_port);
    }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    int m_port = 0;
};
