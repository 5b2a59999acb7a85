/*
 * Tests the listening audio pipeline: the builders that turn dictation lines into speech scripts,
 * the stored mail password format, the WAV render format and whole audio jobs run through the
 * fixture. A job renders, encodes the MP3, shows it and may mail it to a local SMTP test server.
 * Its outcome is read from the progress texts the shared voice spoke (Start, Done, Failed,
 * MailStart, MailSent, MailFailed), from the recorded dialogs and shell, and from the server's
 * messages.
 */
#include "tests/listening/AudioJobFixture.h"

#include "core/uIniOptions.h"
#include "listening/uAudioScripts.h"
#include "listening/uMailSettings.h"
#include "listening/uThd_CreateFileEmail.h"
#include "platform/error/UserError.h"
#include "tests/platform/audio/Mp3Frames.h"
#include "tests/platform/mail/SmtpTestServer.h"
#include "tests/platform/speech/WavFile.h"
#include "tests/support/FileBytes.h"

#include <QFile>
#include <QFileInfo>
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
    // Repeat 1 with the last argument 3 gives a 3000 ms pause after the line.
    EXPECT_EQ(QuickChi2EngFileScript({QStringLiteral("a")}, 0, 0, 1, 3).pieces.mid(2),
        (QList<SpeechPiece>{pause(500), text("a"), pause(3000), text("听写结束!")}));
    // Essay lines are joined with no separator after a 1000 ms pause, with no opening or closing
    // text.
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
        // The option picks the language of the opening and closing texts and which voice argument
        // is used: options 0 and 2 use 3 in Chinese, option 1 uses 4 in English.
        EXPECT_EQ(NoteFileScript(c.option, 3, 4, -2, loop), (TSpeechScript{c.voice, -2, c.pieces}));
    }
}

TEST(AudioScripts, PasswordIsStoredOnOneLineAndOldLineBreaksAreRead)
{
    const QString longPassword(60, QLatin1Char('x'));
    const QString stored = EncodeEmailPassword(longPassword);
    EXPECT_FALSE(stored.contains(QLatin1Char('\n')));
    EXPECT_EQ(DecodeEmailPassword(stored), longPassword);
    // A CRLF inserted after 76 characters is still decoded, so passwords stored with line breaks
    // load.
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
    // Offsets 22, 24, 34 and 40 hold channels, sample rate, bits per sample and data size; the
    // size is samples × 2 channels × 2 bytes.
    EXPECT_EQ(qFromLittleEndian<quint16>(h.constData() + 22), 2); // stereo
    EXPECT_EQ(qFromLittleEndian<quint32>(h.constData() + 24), 8000u);
    EXPECT_EQ(qFromLittleEndian<quint16>(h.constData() + 34), 16);
    EXPECT_EQ(qFromLittleEndian<quint32>(h.constData() + 40), quint32(got.left.size() * 4));
    // The fake synthesiser's samples decode to each silence as milliseconds and each text as
    // voice:text, so this checks exact silence lengths and the voice fallback.
    EXPECT_EQ(decodeFake(got.left), QStringLiteral("1000ms|v1:ab|250ms|v1:c"));
    EXPECT_EQ(got.left, got.right);
}

TEST_F(AudioJobFixture, AJobEncodesShowsTheMp3AndRemovesTheWav)
{
    TAudioJob j = job(QStringLiteral("听写.mp3"), {QStringLiteral("a")});
    // The job goes in by value, so j.fileName can still be checked afterwards.
    runJob(j);

    EXPECT_EQ(progress(), QStringList({Start, Done}));
    EXPECT_EQ(shell.shown, QStringList({j.fileName}));
    EXPECT_FALSE(QFile::exists(app.file(QStringLiteral("tmp/tmp.wav"))));
    EXPECT_TRUE(dm.ConvertSuc);
    qsizetype rest = -1;
    const QList<Mp3Frame> frames = mp3Frames(fileBytes(j.fileName), &rest);
    EXPECT_GE(frames.size(), 2);
    // A rest of 0 means the file ends exactly on a frame boundary.
    EXPECT_EQ(rest, 0);
    EXPECT_TRUE(dialogs.alerts.isEmpty());
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(mailsSent, 0);
}

// A desktop without a file manager: the pupil is told where the MP3 is.
TEST_F(AudioJobFixture, WithoutAFileManagerTheJobSaysWhereTheMp3Is)
{
    shell.works = false;
    TAudioJob j = job(QStringLiteral("听写.mp3"), {QStringLiteral("a")});
    runJob(j);

    EXPECT_EQ(progress(), QStringList({Start, Done}));
    EXPECT_TRUE(QFile::exists(j.fileName));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].icon, DialogService::Icon::Information);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("文件已保存：") + j.fileName);
}

TEST_F(AudioJobFixture, AFailedEncodingIsReportedAndNothingFollows)
{
    SmtpTestServer server(MailUser, MailPassword);
    // The folder does not exist, so encoding fails and the mail step never runs, even with a live
    // server.
    TAudioJob j = job(QStringLiteral("no/such/folder/x.mp3"), {QStringLiteral("a")});
    j.email = true;
    j.mail = TMailSettings{MailUser, MailUser, QStringLiteral("127.0.0.1:%1").arg(server.port()), MailPassword};
    runJob(j);

    EXPECT_EQ(progress(), QStringList({Start, Failed}));
    EXPECT_TRUE(shell.shown.isEmpty());
    EXPECT_FALSE(dm.ConvertSuc);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("错误"));
    EXPECT_EQ(dialogs.messages[0].text, Failed + QStringLiteral("\nMP3 文件“%1”所在的文件夹不存在。").arg(j.fileName));
    EXPECT_FALSE(QFile::exists(app.file(QStringLiteral("tmp/tmp.wav"))));
    EXPECT_EQ(mailsSent, 0);
    EXPECT_TRUE(dialogs.alerts.isEmpty());
    EXPECT_TRUE(server.messages().isEmpty());
}

TEST_F(AudioJobFixture, MailsTheMp3WithTheLinesAsBody)
{
    SmtpTestServer server(MailUser, MailPassword, SmtpTestServer::StartTls);
    trustedCaFile = server.certificateFile();
    // A StartTls server; its certificate is trusted through the fixture's mail wrapper.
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
    EXPECT_TRUE(got[0][QStringLiteral("tls")].toBool());
    EXPECT_EQ(got[0][QStringLiteral("rcpt_tos")].toArray(), QJsonArray({QStringLiteral("parent@example.org")}));
    EXPECT_EQ(got[0][QStringLiteral("subject")].toString(), QStringLiteral("2026-12-12 快速听写.mp3"));
    // The body is the job's lines followed by one empty line.
    EXPECT_EQ(got[0][QStringLiteral("body_lines")].toArray(), QJsonArray({QStringLiteral("苹果"), QStringLiteral("banana"), QString()}));
    const QJsonObject uue = got[0][QStringLiteral("attachment")].toObject();
    // The attachment's data decodes to exactly the MP3 bytes on disk.
    EXPECT_EQ(QByteArray::fromBase64(uue[QStringLiteral("data")].toString().toLatin1()), fileBytes(j.fileName));
    EXPECT_FALSE(fileBytes(j.fileName).isEmpty());
}

TEST_F(AudioJobFixture, ARefusedMailIsReportedNotClaimedSent)
{
    SmtpTestServer server(MailUser, MailPassword, SmtpTestServer::StartTls);
    trustedCaFile = server.certificateFile();
    // Offers a login, but no STARTTLS: the password must not reach it.
    SmtpTestServer withoutTls(MailUser, MailPassword);
    const QString served = QStringLiteral("127.0.0.1:%1").arg(server.port());
    const QString plain = QStringLiteral("127.0.0.1:%1").arg(withoutTls.port());
    const QString closed = QStringLiteral("127.0.0.1:%1").arg(SmtpTestServer::closedPort());
    // What the pupil reads under "邮件发送失败！": in Chinese, naming the server.
    const struct {
        QString smtp;
        QString password;
        QString reason;
    } cases[] = {
        {served, QStringLiteral("wrong"), QStringLiteral("邮件服务器 %1 拒绝登录，请检查发送邮箱和密码。").arg(served)},
        {plain, MailPassword,
            QStringLiteral("邮件服务器 %1 不提供安全连接（SSL/TLS），为保护密码，邮件没有发出。\n"
                           "请在“详细设置”中改用支持加密的 smtp 服务器，或在地址后加上加密端口，例如“127.0.0.1:465”。")
                .arg(plain)},
        {closed, QStringLiteral("wrong"), QStringLiteral("无法连接邮件服务器 %1，请检查 smtp 地址和网络。").arg(closed)},
        {QStringLiteral("  "), QStringLiteral("wrong"), QStringLiteral("没有设置 smtp 服务器，请在“详细设置”中填写。")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.smtp.toStdString());
        TAudioJob j = job(QStringLiteral("x.mp3"), {QStringLiteral("a")});
        j.email = true;
        j.mail = TMailSettings{MailUser, MailUser, c.smtp, c.password};
        dialogs.alerts.clear();
        dialogs.messages.clear();
        runJob(j);

        // Progress gathers over all cases, so only the last two texts belong to this run.
        EXPECT_EQ(progress().mid(progress().size() - 2), QStringList({MailStart, MailFailed}));
        ASSERT_EQ(dialogs.alerts.size(), 1);
        EXPECT_EQ(dialogs.alerts[0].caption, QStringLiteral("提醒"));
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("错误"));
        EXPECT_EQ(dialogs.messages[0].text, MailFailed + QLatin1Char('\n') + c.reason);
        // The error shown to the pupil never contains the password.
        EXPECT_FALSE(dialogs.messages[0].text.contains(c.password));
    }
    EXPECT_FALSE(progress().contains(MailSent));
    EXPECT_TRUE(server.messages().isEmpty());
    EXPECT_TRUE(withoutTls.messages().isEmpty());
    // The server without TLS received traffic but never an AUTH command or the password.
    EXPECT_FALSE(withoutTls.received().isEmpty());
    EXPECT_FALSE(withoutTls.received().contains("AUTH"));
    EXPECT_FALSE(withoutTls.received().contains(MailPassword.toUtf8()));
}

// The note job renders into the program's tmp/ folder; a note that cannot be
// read or a line whose kind is not a digit ends it before anything is made.
TEST_F(AudioJobFixture, ANoteJobRendersTheWholeNoteOrNothing)
{
    struct Case {
        const char* name;
        TDictationLinesSource source;
        bool made;
    } cases[] = {
        {"whole note", [](const QString&) { return QStringList{QStringLiteral("apple1=苹果"), QStringLiteral("pear1=梨")}; }, true},
        {"kind not a digit", [](const QString&) { return QStringList{QStringLiteral("apple1=苹果"), QStringLiteral("pearx=梨")}; }, false},
        {"no kind at all", [](const QString&) { return QStringList{QStringLiteral("apple")}; }, false},
        {"unreadable note", [](const QString& id) -> QStringList { throw UserError(id); }, false},
    };
    SmtpTestServer server(MailUser, MailPassword, SmtpTestServer::StartTls);
    trustedCaFile = server.certificateFile();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IniOptions->DictateNoteWordRepeat = 1;
        IniOptions->EmailSend = MailUser;
        IniOptions->EmailRec = MailUser;
        IniOptions->Emailsmtp = QStringLiteral("127.0.0.1:%1").arg(server.port());
        IniOptions->EmailSendPWD = EncodeEmailPassword(MailPassword);
        // The counts taken before each case let only this run's renders and mails be compared.
        const std::size_t renderedBefore = renderFake->log().size();
        const qsizetype mailedBefore = server.messages().size();
        shell.shown.clear();
        const QString mp3 = app.file(QStringLiteral("%1.mp3").arg(QLatin1String(c.name)));
        // Create returns whether a job was started; it is false when the note cannot be turned
        // into a script.
        EXPECT_EQ(TThd_CreateFileEmail::Create(true, QStringLiteral("N1"), mp3, app.path(), 0, c.source), c.made);
        ASSERT_TRUE(WaitForAudioJobs(30000));

        EXPECT_EQ(QFile::exists(mp3), c.made);
        EXPECT_EQ(shell.shown, c.made ? QStringList{mp3} : QStringList());
        EXPECT_EQ(server.messages().size() - mailedBefore, c.made ? 1 : 0);
        QStringList rendered;
        const std::vector<SynthesisRequest> log = renderFake->log();
        for (std::size_t i = renderedBefore; i < log.size(); ++i)
            for (const SpeechSegment& segment : log[i].segments)
                rendered.append(segment.text);
        // "pear" comes from the second line, so its presence shows that the whole note was
        // rendered.
        EXPECT_EQ(rendered.contains(QStringLiteral("pear")), c.made) << rendered.join(QLatin1Char('|')).toStdString();
        EXPECT_FALSE(QFileInfo::exists(app.file(QStringLiteral("tmp/tmp"))));
        EXPECT_FALSE(QFile::exists(app.file(QStringLiteral("tmp/tmp.wav"))));
    }
    // Every failure in these cases ended silently, without an error message.
    EXPECT_TRUE(dialogs.messages.isEmpty());
}
