/*
 * Runs audio jobs one at a time on a worker thread: each renders its script to a temporary WAV on
 * a private voice, waits for the MP3 writer, shows the MP3 and mails it when asked. Spoken
 * progress and dialogs are queued to the main thread rather than called from the worker. The MP3
 * writer completes through the main thread, so the worker polls its future, and WaitForAudioJobs
 * keeps main-thread events running while it waits.
 */
#include "listening/uAudioJob.h"

#include "core/uDMMain.h"
#include "core/uDialogs.h"
#include "core/uIniOptions.h"
#include "core/uWinPublic.h"
#include "platform/audio/Mp3FileWriter.h"
#include "platform/mail/MailMessage.h"
#include "platform/mail/SmtpSender.h"
#include "platform/shell/PathResolver.h"
#include "platform/speech/SpFileStream.h"
#include "platform/speech/SpVoice.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QThreadPool>

#include <chrono>

namespace {

// Runs on the main thread without waiting for it.
template <typename F>
void onMainThread(F f)
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(f), Qt::QueuedConnection);
}

// Spoken from the main thread, as all live speech is queued there, so that
// the voice is never changed half-way through another speaker's script.
void speak(int voice, const QString& text)
{
    onMainThread([voice, text] {
        if (!SharedVoice || VoiceTokens.Count() == 0)
            return;
        try {
            // An index outside the installed voices falls back to the first one: voice 5 with
            // three tokens speaks on token 0.
            SharedVoice->SetVoice(VoiceTokens.Item(voice >= 0 && voice < VoiceTokens.Count() ? voice : 0));
            SharedVoice->Speak(text, SVSFlagsAsync | SVSFIsNotXML);
        } catch (const std::exception&) {
            // A progress sentence that cannot be spoken does not stop the job.
        }
    });
}

void reportFailure(int voice, const QString& sentence, const QString& reason)
{
    speak(voice, sentence);
    // The error box shows the sentence on its first line and the reason under it; both calls are
    // queued, so the worker returns without waiting for the box.
    onMainThread([text = sentence + QLatin1Char('\n') + reason] { ShowError(text); });
}

// Waits for the MP3 writer, whose completion comes through the main thread.
Mp3Result encode(const QString& wavFile, const QString& mp3File)
{
    if (!dmMain)
        return Mp3Result{false, QStringLiteral("没有可用的 MP3 编码组件。")};
    dmMain->ConvertSuc = false;
    // Start hands back a shared future that the writer completes from the main thread, so waiting
    // on it needs that thread to keep processing events.
    const std::shared_future<Mp3Result> done = dmMain->mp3OutMain->Start(wavFile, mp3File);
    while (done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
        // Polling every 50 ms lets a shutdown end the wait with a failure instead of waiting for
        // good.
        if (QCoreApplication::closingDown())
            return Mp3Result{false, QStringLiteral("程序正在退出，没有生成 MP3 文件。")};
    }
    return done.get();
}

void mail(const TAudioJob& job)
{
    onMainThread([] {
        dialogs().alert(QStringLiteral("提醒"),
            QStringLiteral("生成文件并邮件需要时间较长，请耐心等候！\n您现在可以做其它的工作，不要关闭程序即可：）"), -1);
    });
    speak(job.progressVoice, AudioJobText::MailStart);

    MailMessage message;
    message.from = job.mail.sender;
    message.recipients = SplitAddressList(job.mail.receiver);
    message.subject = QFileInfo(job.fileName).fileName();
    message.bodyLines = job.mailBody;
    message.attachmentFile = job.fileName;
    QByteArray composed;
    QString error;
    if (!ComposeMail(message, &composed, &error))
        return reportFailure(job.progressVoice, AudioJobText::MailFailed, error);

    SmtpAccount account = SmtpAccountFromServer(job.mail.smtp);
    account.user = job.mail.sender;
    account.password = job.mail.password;
    const SmtpResult sent = AudioJobEnv().sendMail(account, message.from, message.recipients, composed);
    if (!sent.ok)
        return reportFailure(job.progressVoice, AudioJobText::MailFailed, sent.error);
    onMainThread([] { dialogs().alert(QStringLiteral("邮件发送提醒"), QStringLiteral("发送成功！"), -1); });
    speak(job.progressVoice, AudioJobText::MailSent);
}

QThreadPool& audioWorker()
{
    // Owned by the application. When its event loop ends, queued jobs are
    // finished before the data module and the shared voice they use go away.
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool(QCoreApplication::instance());
        // A single thread makes jobs run strictly one after another, so two jobs on the same
        // folder never write the same tmp.wav at once.
        p->setMaxThreadCount(1);
        // WaitForAudioJobs keeps processing events during that wait, so a job blocked on the MP3
        // writer can still finish.
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, p, [] { WaitForAudioJobs(-1); });
        return p;
    }();
    return *pool;
}

} // namespace

TAudioJob MakeAudioJob(const TSpeechScript& script, const QString& folder, const QString& fileName, bool email,
    const QStringList& mailBody)
{
    return TAudioJob{script, folder, fileName, email, mailBody, MailSettingsFromOptions(*IniOptions), IniOptions->DictateNoteChiVoice};
}

TAudioJobEnv& AudioJobEnv()
{
    static TAudioJobEnv env{[] { return std::make_unique<SpVoice>(); }, &SendMail};
    return env;
}

void RenderScriptToWav(const TSpeechScript& script, const SpObjectTokens& tokens, const QString& wavFile)
{
    SpFileStream stream;
    stream.Format().Type = SAFT8kHz16BitStereo;
    stream.Open(wavFile, SSFMCreateForWrite);
    const std::unique_ptr<SpVoice> voice = AudioJobEnv().privateVoice();
    // The voice must not switch the stream to its own format when attached, so the file stays in
    // the format set above.
    voice->SetAllowAudioOutputFormatChangesOnNextSet(false);
    voice->SetAudioOutputStream(&stream);
    voice->SetVolume(100);
    QueueScript(*voice, tokens, script);
    // Blocks until every queued piece is rendered; closing the stream earlier would cut the file
    // short.
    voice->WaitUntilDone(-1);
    stream.Close();
}

void RunAudioJob(const TAudioJob& job)
{
    const QString wav = resolvePath(job.folder, QStringLiteral("tmp\\tmp.wav"));
    // Removes the WAV on every way out, including the early failure returns and an exception
    // thrown from a later step.
    const auto removeWav = qScopeGuard([&] { QFile::remove(wav); });
    QDir().mkpath(QFileInfo(wav).absolutePath());

    speak(job.progressVoice, AudioJobText::Start);
    try {
        RenderScriptToWav(job.script, VoiceTokens, wav);
    } catch (const std::exception& e) {
        return reportFailure(job.progressVoice, AudioJobText::Failed, QString::fromUtf8(e.what()));
    }
    const Mp3Result encoded = encode(wav, job.fileName);
    if (!encoded.ok)
        return reportFailure(job.progressVoice, AudioJobText::Failed, encoded.error);

    speak(job.progressVoice, AudioJobText::Done);
    onMainThread([file = job.fileName] { ShowSavedFile(file); });
    // Removed before mailing, which may take long; the guard's second remove then finds nothing.
    QFile::remove(wav);
    if (job.email)
        mail(job);
}

void StartAudioJob(TAudioJob job)
{
    audioWorker().start([job = std::move(job)] {
        try {
            RunAudioJob(job);
        } catch (const std::exception& e) {
            qWarning("audio job ended: %s", e.what());
        }
    });
}

bool WaitForAudioJobs(int timeoutMs)
{
    // A negative timeout such as -1 gives a deadline that never expires.
    QDeadlineTimer deadline(timeoutMs);
    while (!audioWorker().waitForDone(10)) {
        if (deadline.hasExpired())
            return false;
        // Running the main thread's events here lets the queued speech, dialogs and MP3 completion
        // that the job waits on go ahead.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    QCoreApplication::processEvents(); // the job's last main-thread calls
    return true;
}
