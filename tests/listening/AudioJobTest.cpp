#include "tests/listening/AudioJobFixture.h"

#include "listening/uAudioScripts.h"
#include "listening/uMailSettings.h"
#include "tests/platform/audio/Mp3Frames.h"
#include "tests/platform/mail/SmtpTestServer.h"
#include "tests/platform/speech/WavFile.h"
#include "tests/support/FileBytes.h"

#include <QFile>
#include <QJsonArray>

namespace {

SpeechPiece text(const char* t)
{
    return SpeechPiece{SpeechPiece::Text, QString::fromUtf8(t), 0};
}

SpeechPiece pause(int ms)
{
    return SpeechPiece{SpeechPiece::Silence, QString(), ms};
}

const QString MailUser = QStringLiteral("pupil@example.org");
const QString MailPassword = QStringLiteral("密码pass");

using namespace AudioJobText;

} // namespace

TEST(AudioScripts, FileScriptsFollowTheirJob)
{
    // Blank lines are skipped; a pause under one second is left out after the line.
    EXPECT_EQ(QuickChi2EngFileScript({QStringLiteral("苹果 "), QStringLiteral("  ")}, 2, -3, 2, 0),
        (TSpeechScript{2, -3, {text("下面开始听写"), pause(1000), pause(500), text("苹果 "), pause(500), text("苹果 "), text("听写结束!")}}));
    EXPECT_EQ(QuickChi2EngFileScript({QStringLiteral("a")}, 0, 0, 1, 3).pieces.mid(2),
        (QList<SpeechPiece>{pause(500), text("a"), pause(3000), text("听写结束!")}));
    EXPECT_EQ(ShortEssayFileScript({QStringLiteral("One."), QStringLiteral("Two.")}, 4, 1),
        (TSpeechScript{4, 1, {pause(1000), text("One.Two.")}}));

    const QList<SpeechPiece> loop{text("apple")};
    struct Case {
        int option;
        int voice;
        QList<SpeechPiece> pieces;
    } cases[] = {
        {0, 0, {text("下面开始听写!"), pause(1000), text("apple"), text("听写结束!")}},
        {1, 4, {text("Let us start!"), pause(1000), text("apple"), text("That is all,the dictation is over!")}},
        {2, 3, {text("下面开始听写!"), pause(1000), text("apple"), text("听写结束!")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        EXPECT_EQ(NoteFileScript(c.option, 3, 4, -2, loop), (TSpeechScript{c.voice, -2, c.pieces}));
    }
}

TEST(AudioScripts, PasswordIsStoredOnOneLineAndOldLineBreaksAreRead)
{
    const QString longPassword(60, QLatin1Char('x'));
    const QString stored = EncodeEmailPassword(longPassword);
    EXPECT_FALSE(stored.contains(QLatin1Char('\n')));
    EXPECT_EQ(DecodeEmailPassword(stored), longPassword);
    EXPECT_EQ(DecodeEmailPassword(stored.left(76) + QStringLiteral("\r\n") + stored.mid(76)), longPassword);
    EXPECT_EQ(DecodeEmailPassword(EncodeEmailPassword(QStringLiteral("密码"))), QStringLiteral("密码"));
    EXPECT_EQ(DecodeEmailPassword(QString()), QString());
}

TEST_F(AudioJobFixture, RendersTheWavInFormatSevenWithExactSilences)
{
    const QString wav = app.file(QStringLiteral("tmp/tmp.wav"));
    // Voice index 7 does not exist: the first voice renders.
    RenderScriptToWav(TSpeechScript{7, 0, {pause(1000), text("ab"), pause(250), text("c")}}, VoiceTokens, wav);
    const Wav got = readWav(wav);
    const QByteArray h = got.header;
    EXPECT_EQ(h.left(4), "RIFF");
    EXPECT_EQ(qFromLittleEndian<quint16>(h.constData() + 22), 2); // stereo
    EXPECT_EQ(qFromLittleEndian<quint32>(h.constData() + 24), 8000u);
    EXPECT_EQ(qFromLittleEndian<quint16>(h.constData() + 34), 16);
    EXPECT_EQ(qFromLittleEndian<quint32>(h.constData() + 40), quint32(got.left.size() * 4));
    EXPECT_EQ(decodeFake(got.left), QStringLiteral("1000ms|v1:ab|250ms|v1:c"));
    EXPECT_EQ(got.left, got.right);
}

TEST_F(AudioJobFixture, AJobEncodesShowsTheMp3AndRemovesTheWav)
{
    TAudioJob j = job(QStringLiteral("听写.mp3"), {QStringLiteral("a")});
    runJob(j);

    EXPECT_EQ(progress(), QStringList({Start, Done}));
    EXPECT_EQ(shell.shown, QStringList({j.fileName}));
    EXPECT_FALSE(QFile::exists(app.file(QStringLiteral("tmp/tmp.wav"))));
    EXPECT_TRUE(dm.ConvertSuc);
    qsizetype rest = -1;
    const QList<Mp3Frame> frames = mp3Frames(fileBytes(j.fileName), &rest);
    EXPECT_GE(frames.size(), 2);
    EXPECT_EQ(rest, 0);
    EXPECT_TRUE(dialogs.alerts.isEmpty());
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(mailsSent, 0);
}

TEST_F(AudioJobFixture, AFailedEncodingIsReportedAndNothingFollows)
{
    SmtpTestServer server(MailUser, MailPassword);
    TAudioJob j = job(QStringLiteral("no/such/folder/x.mp3"), {QStringLiteral("a")});
    j.email = true;
    j.mail = TMailSettings{MailUser, MailUser, QStringLiteral("127.0.0.1:%1").arg(server.port()), MailPassword};
    runJob(j);

    EXPECT_EQ(progress(), QStringList({Start, Failed}));
    EXPECT_TRUE(shell.shown.isEmpty());
    EXPECT_FALSE(dm.ConvertSuc);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("错误"));
    EXPECT_TRUE(dialogs.messages[0].text.startsWith(Failed));
    EXPECT_FALSE(QFile::exists(app.file(QStringLiteral("tmp/tmp.wav"))));
    EXPECT_EQ(mailsSent, 0);
    EXPECT_TRUE(dialogs.alerts.isEmpty());
    EXPECT_TRUE(server.messages().isEmpty());
}

TEST_F(AudioJobFixture, MailsTheMp3WithTheLinesAsBody)
{
    SmtpTestServer server(MailUser, MailPassword);
    TAudioJob j = job(QStringLiteral("2026-12-12 快速听写.mp3"), {QStringLiteral("苹果"), QStringLiteral("banana")});
    j.email = true;
    j.mail = TMailSettings{QStringLiteral("parent@example.org"), MailUser, QStringLiteral("127.0.0.1:%1").arg(server.port()),
        DecodeEmailPassword(EncodeEmailPassword(MailPassword))};
    runJob(j);

    EXPECT_EQ(progress(), QStringList({Start, Done, MailStart, MailSent}));
    ASSERT_EQ(dialogs.alerts.size(), 2);
    EXPECT_EQ(dialogs.alerts[0].caption, QStringLiteral("提醒"));
    EXPECT_EQ(dialogs.alerts[0].picture, -1);
    EXPECT_EQ(dialogs.alerts[1].caption, QStringLiteral("邮件发送提醒"));
    EXPECT_EQ(dialogs.alerts[1].text, QStringLiteral("发送成功！"));
    const QList<QJsonObject> got = server.messages();
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0][QStringLiteral("rcpt_tos")].toArray(), QJsonArray({QStringLiteral("parent@example.org")}));
    EXPECT_EQ(got[0][QStringLiteral("subject")].toString(), QStringLiteral("2026-12-12 快速听写.mp3"));
    EXPECT_EQ(got[0][QStringLiteral("body_lines")].toArray(), QJsonArray({QStringLiteral("苹果"), QStringLiteral("banana"), QString()}));
    const QJsonObject uue = got[0][QStringLiteral("attachment")].toObject();
    EXPECT_EQ(QByteArray::fromBase64(uue[QStringLiteral("data")].toString().toLatin1()), fileBytes(j.fileName));
    EXPECT_FALSE(fileBytes(j.fileName).isEmpty());
}

TEST_F(AudioJobFixture, ARefusedMailIsReportedNotClaimedSent)
{
    SmtpTestServer server(MailUser, MailPassword);
    for (const bool refusedLogin : {true, false}) {
        SCOPED_TRACE(refusedLogin);
        TAudioJob j = job(QStringLiteral("x.mp3"), {QStringLiteral("a")});
        j.email = true;
        const int port = refusedLogin ? server.port() : SmtpTestServer::closedPort();
        j.mail = TMailSettings{MailUser, MailUser, QStringLiteral("127.0.0.1:%1").arg(port), QStringLiteral("wrong")};
        dialogs.alerts.clear();
        dialogs.messages.clear();
        runJob(j);

        EXPECT_EQ(progress().mid(progress().size() - 2), QStringList({MailStart, MailFailed}));
        ASSERT_EQ(dialogs.alerts.size(), 1);
        EXPECT_EQ(dialogs.alerts[0].caption, QStringLiteral("提醒"));
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_TRUE(dialogs.messages[0].text.startsWith(MailFailed));
        EXPECT_FALSE(dialogs.messages[0].text.contains(QStringLiteral("wrong")));
    }
    EXPECT_FALSE(progress().contains(MailSent));
    EXPECT_TRUE(server.messages().isEmpty());
}
