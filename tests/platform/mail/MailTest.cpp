#include "platform/mail/MailMessage.h"
#include "platform/mail/SmtpSender.h"
#include "tests/platform/mail/SmtpTestServer.h"
#include "tests/support/FileBytes.h"

#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Used as the login name and as the envelope sender, so one value is checked in both places.
const QString User = QStringLiteral("pupil@example.org");
// Non-ASCII, with characters that SASL and Base64 must carry unchanged.
const QString Password = QStringLiteral("密码 pä:ss=+/");

// Gives deterministic bytes for a size, so a failing case can be reproduced. Each byte is the top
// 8 bits of a 32-bit linear congruential step that wraps in quint32. For size 44 the seed starts
// at 51, and 51 * 1664525 + 1013904223 = 1098794998, whose top byte gives 65.
QByteArray pseudoRandom(qsizetype size)
{
    QByteArray data(size, '\0');
    // The seed depends on the size, so arrays of 44, 45 and 46 bytes differ from the first byte on
    // and are not prefixes of one another.
    quint32 seed = quint32(size) + 7;
    for (char& c : data) {
        seed = seed * 1664525u + 1013904223u;
        c = char(seed >> 24);
    }
    return data;
}

// Each test gets a fresh temporary directory for its attachment files, and QTemporaryDir deletes
// it when the fixture is destroyed.
class MailTest : public ::testing::Test {
protected:
    QTemporaryDir dir;

    // Logs in as User; trusts caFile (a test server's own certificate) for TLS.
    SmtpResult send(int port, const QString& password, const MailMessage& message, const QString& caFile = {})
    {
        // ASSERT_* cannot be used in a function that returns a value, so a compose failure is only
        // recorded, and the send still goes ahead with whatever was composed.
        QByteArray composed;
        QString error;
        EXPECT_TRUE(ComposeMail(message, &composed, &error)) << error.toStdString();
        SmtpAccount account = SmtpAccountFromServer(QStringLiteral("127.0.0.1:%1").arg(port));
        account.user = User;
        account.password = password;
        account.caFile = caFile;
        // The envelope sender and recipients are passed apart from the composed bytes, so what the
        // server sees in MAIL FROM and RCPT TO does not come from the headers.
        return SendMail(account, message.from, message.recipients, composed);
    }

    // An empty attachment path means the message has no attachment; the server then reports the
    // attachment as null.
    MailMessage message(const QString& attachment) const
    {
        MailMessage m;
        m.from = User;
        // The untidy list has leading spaces, both separators and a trailing comma, and it must
        // yield exactly the two addresses that the tests expect in rcpt_tos.
        m.recipients = SplitAddressList(QStringLiteral(" parent@example.org; teacher@example.org ,"));
        m.subject = QStringLiteral("2026-12-12 快速听写.mp3");
        // The empty line and the line that starts with a dot test SMTP dot-stuffing: both must
        // reach the server unchanged and must not end the DATA phase early.
        m.bodyLines = {QStringLiteral("苹果"), QString(), QStringLiteral(".starts with a dot"), QStringLiteral("banana")};
        m.attachmentFile = attachment;
        return m;
    }
};

TEST_F(MailTest, ServerReceivesEnvelopeLoginSubjectBodyAndTheAttachmentByteForByte)
{
    SmtpTestServer server(User, Password, SmtpTestServer::StartTls);
    // Four fixed header bytes followed by 2000 pseudo-random bytes give an attachment that starts
    // like a real audio file.
    const QByteArray realMp3Head = QByteArray::fromHex("fff3e4c4") + pseudoRandom(2000);
    struct Case {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"empty", {}}, {"one byte", "\x01"}, {"44 bytes", pseudoRandom(44)}, {"45 bytes", pseudoRandom(45)},
        {"46 bytes", pseudoRandom(46)}, {"MP3-like", realMp3Head},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = dir.filePath(QStringLiteral("听写 %1.mp3").arg(QString::fromLatin1(c.name)));
        writeBytes(file, c.bytes);
        const SmtpResult result = send(server.port(), Password, message(file), server.certificateFile());
        ASSERT_TRUE(result.ok) << result.error.toStdString();

        // All cases send to the same server, which keeps every message, so last() is the one this
        // iteration sent.
        const QJsonObject got = server.messages().last();
        EXPECT_TRUE(got[QStringLiteral("tls")].toBool());
        EXPECT_EQ(got[QStringLiteral("mail_from")].toString(), User);
        EXPECT_EQ(got[QStringLiteral("rcpt_tos")].toArray(),
            QJsonArray({QStringLiteral("parent@example.org"), QStringLiteral("teacher@example.org")}));
        EXPECT_EQ(got[QStringLiteral("login")].toArray(),
            QJsonArray({User, QString::fromLatin1(Password.toUtf8().toBase64())}));
        EXPECT_EQ(got[QStringLiteral("subject")].toString(), QStringLiteral("2026-12-12 快速听写.mp3"));
        EXPECT_EQ(got[QStringLiteral("charset")].toString(), QStringLiteral("utf-8"));
        const QJsonArray lines = got[QStringLiteral("body_lines")].toArray();
        ASSERT_GE(lines.size(), 4);
        EXPECT_EQ(lines[0].toString(), QStringLiteral("苹果"));
        EXPECT_EQ(lines[1].toString(), QString());
        EXPECT_EQ(lines[2].toString(), QStringLiteral(".starts with a dot"));
        EXPECT_EQ(lines[3].toString(), QStringLiteral("banana"));
        const QJsonObject uue = got[QStringLiteral("attachment")].toObject();
        EXPECT_TRUE(uue[QStringLiteral("ended")].toBool());
        EXPECT_EQ(uue[QStringLiteral("name")].toString(), QFileInfo(file).fileName());
        // The attachment data comes back Base64-encoded because the JSON cannot hold raw bytes,
        // and it must match the written file byte for byte, including the empty case.
        EXPECT_EQ(QByteArray::fromBase64(uue[QStringLiteral("data")].toString().toLatin1()), c.bytes);
    }
}

TEST_F(MailTest, HeaderValuesCannotAddHeaders)
{
    // An empty user makes the server ask for no login, and with no security argument it offers no
    // TLS, so the send needs neither a password nor a certificate.
    SmtpTestServer server{QString(), QString()};
    MailMessage m = message(QString());
    m.subject = QStringLiteral("a\r\nBcc: evil@example.org");
    QByteArray composed;
    MailMessage toInjected = m;
    // A CR LF inside a header value could start a new header. The composed bytes must not contain
    // a line that begins with the injected header name.
    toInjected.recipients = {QStringLiteral("parent@example.org\r\nX-Injected: 1")};
    ASSERT_TRUE(ComposeMail(toInjected, &composed, nullptr));
    EXPECT_FALSE(composed.contains("\nX-Injected"));
    ASSERT_TRUE(ComposeMail(m, &composed, nullptr));
    SmtpAccount account = SmtpAccountFromServer(QStringLiteral("127.0.0.1:%1").arg(server.port()));
    const SmtpResult result = SendMail(account, m.from, m.recipients, composed);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    const QJsonObject got = server.messages().last();
    const QJsonArray headers = got[QStringLiteral("headers")].toArray();
    EXPECT_FALSE(headers.contains(QStringLiteral("Bcc")));
    // The CR LF in the subject comes out as one space, so the text stays but no Bcc header
    // appears.
    EXPECT_EQ(got[QStringLiteral("subject")].toString(), QStringLiteral("a Bcc: evil@example.org"));
    // The envelope uses m.recipients, the two clean addresses, so the injected Bcc address adds no
    // recipient.
    EXPECT_EQ(got[QStringLiteral("rcpt_tos")].toArray().size(), 2);
    EXPECT_TRUE(got[QStringLiteral("attachment")].isNull());
}

TEST_F(MailTest, RefusedLoginAndRefusedConnectionFailWithNothingSent)
{
    SmtpTestServer server(User, Password, SmtpTestServer::StartTls);
    const QString file = dir.filePath(QStringLiteral("a.mp3"));
    writeBytes(file, "abc");

    const SmtpResult wrongPassword = send(server.port(), QStringLiteral("wrong"), message(file), server.certificateFile());
    EXPECT_FALSE(wrongPassword.ok);
    EXPECT_FALSE(wrongPassword.error.isEmpty());
    // The error text must not echo the password that was tried.
    EXPECT_FALSE(wrongPassword.error.contains(QStringLiteral("wrong")));
    EXPECT_TRUE(wrongPassword.error.contains(QStringLiteral("拒绝登录"))) << wrongPassword.error.toStdString();
    EXPECT_TRUE(server.messages().isEmpty());

    // closedPort binds port 0 to get a free loopback port and then closes it, so the connection is
    // refused at once instead of timing out.
    const int closedPort = SmtpTestServer::closedPort();
    const SmtpResult refused = send(closedPort, Password, message(file));
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.error, QStringLiteral("无法连接邮件服务器 127.0.0.1:%1，请检查 smtp 地址和网络。").arg(closedPort));
}

TEST_F(MailTest, UpgradesToTlsWhenOfferedAndTrustsNoUnknownCertificate)
{
    SmtpTestServer server(User, Password, SmtpTestServer::StartTls);
    MailMessage m = message(QString());
    QByteArray composed;
    ASSERT_TRUE(ComposeMail(m, &composed, nullptr));
    SmtpAccount account = SmtpAccountFromServer(QStringLiteral("127.0.0.1:%1").arg(server.port()));
    account.user = User;
    account.password = Password;

    // The server's own certificate is not one the system trusts: nothing goes.
    const SmtpResult untrusted = SendMail(account, m.from, m.recipients, composed);
    EXPECT_FALSE(untrusted.ok);
    EXPECT_EQ(untrusted.error, QStringLiteral("无法与邮件服务器 127.0.0.1:%1 建立安全连接（证书不可信或加密失败）。").arg(server.port()));
    EXPECT_TRUE(server.messages().isEmpty());

    // Trusted, the session is upgraded before the login (the server requires it).
    account.caFile = server.certificateFile();
    const SmtpResult sent = SendMail(account, m.from, m.recipients, composed);
    ASSERT_TRUE(sent.ok) << sent.error.toStdString();
    ASSERT_EQ(server.messages().size(), 1);
    EXPECT_TRUE(server.messages()[0][QStringLiteral("tls")].toBool());
    EXPECT_EQ(server.messages()[0][QStringLiteral("login")].toArray().first().toString(), User);
}

// A server that offers a login but no STARTTLS (or a connection where the
// offer was stripped) would read the password in the clear: it gets neither
// the login nor the message, and the pupil is told why. Without a password
// there is no secret, and the mail goes as before.
TEST_F(MailTest, APasswordNeverCrossesAConnectionWithoutTls)
{
    // With a user but no StartTls argument, the server offers a login over a connection without
    // encryption.
    SmtpTestServer server(User, Password);
    const QString file = dir.filePath(QStringLiteral("a.mp3"));
    writeBytes(file, "abc");

    const SmtpResult result = send(server.port(), Password, message(file));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error,
        QStringLiteral("邮件服务器 127.0.0.1:%1 不提供安全连接（SSL/TLS），为保护密码，邮件没有发出。\n"
                       "请在“详细设置”中改用支持加密的 smtp 服务器，或在地址后加上加密端口，例如“127.0.0.1:465”。")
            .arg(server.port()));
    EXPECT_TRUE(server.messages().isEmpty());
    const QByteArray received = server.received();
    // The session was opened, and ended before any login or message.
    EXPECT_TRUE(received.startsWith("EHLO ")) << received.constData();
    // The list covers the AUTH command, MAIL FROM, the raw and Base64 password, and the SASL PLAIN
    // payload (NUL user NUL password, Base64). None of them may appear in the bytes the server
    // received.
    for (const QByteArray& secret : {QByteArray("AUTH"), QByteArray("MAIL FROM"), Password.toUtf8(), Password.toUtf8().toBase64(),
             (QByteArray(1, '\0') + User.toUtf8() + QByteArray(1, '\0') + Password.toUtf8()).toBase64()})
        EXPECT_FALSE(received.contains(secret)) << secret.constData();

    // A server without login and without TLS: with an empty password the client has no secret to
    // protect, so sending in the clear is allowed.
    SmtpTestServer open{QString(), QString()};
    const SmtpResult noPassword = send(open.port(), QString(), message(file));
    ASSERT_TRUE(noPassword.ok) << noPassword.error.toStdString();
    ASSERT_EQ(open.messages().size(), 1);
    EXPECT_FALSE(open.messages()[0][QStringLiteral("tls")].toBool());
    EXPECT_TRUE(open.messages()[0][QStringLiteral("login")].isNull());
    EXPECT_FALSE(open.received().contains("AUTH"));
}

TEST(MailFormat, AddressListsServerTextsAndUueLines)
{
    // Both separators and stray spaces are accepted, and empty entries between or after separators
    // are dropped.
    EXPECT_EQ(SplitAddressList(QStringLiteral("a@x;b@y, c@z ;;")), QStringList({"a@x", "b@y", "c@z"}));
    EXPECT_TRUE(SplitAddressList(QStringLiteral(" ; ")).isEmpty());

    // The surrounding spaces are trimmed, and without ":port" the port is 25.
    const SmtpAccount plain = SmtpAccountFromServer(QStringLiteral(" smtp.example.org "));
    EXPECT_EQ(plain.host, QStringLiteral("smtp.example.org"));
    EXPECT_EQ(plain.port, 25);
    const SmtpAccount withPort = SmtpAccountFromServer(QStringLiteral("smtp.example.org:465"));
    EXPECT_EQ(withPort.host, QStringLiteral("smtp.example.org"));
    EXPECT_EQ(withPort.port, 465);

    // The classic example: "Cat" is "#0V%T".
    EXPECT_EQ(UuEncode("Cat", QStringLiteral("cat.txt")), QByteArray("begin 644 cat.txt\r\n#0V%T\r\n`\r\nend\r\n"));
    // 45 bytes fill one line exactly ("M" + 60 characters); 46 start a second.
    const QList<QByteArray> lines = UuEncode(pseudoRandom(46), QStringLiteral("x")).split('\n');
    EXPECT_EQ(lines[1].size(), 62); // with the CR
    EXPECT_EQ(lines[1][0], 'M');
    EXPECT_EQ(lines[2][0], '!');
}

TEST(MailFormat, MissingAttachmentIsAnError)
{
    MailMessage m;
    // The path does not exist, so ComposeMail must fail before any sending and name the path in
    // its error.
    m.attachmentFile = QStringLiteral("/no/such/file.mp3");
    QByteArray out;
    QString error;
    EXPECT_FALSE(ComposeMail(m, &out, &error));
    EXPECT_EQ(error, QStringLiteral("附件“/no/such/file.mp3”文件不存在。"));
}

} // namespace
