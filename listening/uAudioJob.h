#pragma once

#include "listening/uMailSettings.h"
#include "listening/uSpeechScript.h"
#include "platform/mail/SmtpSender.h"

#include <QStringList>

#include <functional>
#include <memory>

class SpVoice;
class SpObjectTokens;

// One audio job: render the script into folder + "tmp/tmp.wav", encode it
// into the MP3, show the MP3 in the file manager, delete the WAV, and mail the
// MP3 when asked. Everything it needs is copied in when it starts.
struct TAudioJob {
    TSpeechScript script;
    QString folder; // holds tmp/, with a trailing '/'
    QString fileName; // the MP3
    bool email = false;
    QStringList mailBody;
    TMailSettings mail;
    // The voice (index) the progress sentences are spoken with on SharedVoice.
    int progressVoice = 0;
};

// A job with the mail settings and the progress voice as they are now.
TAudioJob MakeAudioJob(const TSpeechScript& script, const QString& folder, const QString& fileName, bool email,
    const QStringList& mailBody);

// What a job uses of the program; tests replace parts.
struct TAudioJobEnv {
    // The private voice a job renders on.
    std::function<std::unique_ptr<SpVoice>()> privateVoice;
    std::function<SmtpResult(const SmtpAccount&, const QString&, const QStringList&, const QByteArray&)> sendMail;
};
TAudioJobEnv& AudioJobEnv();

// Renders the script on a new private voice into a WAV file of format 7
// (8 kHz, 16 bits, stereo), replacing it. Throws SpeechError on failure.
void RenderScriptToWav(const TSpeechScript& script, const SpObjectTokens& tokens, const QString& wavFile);

// The job body; runs on the audio worker and returns when the job is done.
// Failures are reported to the user; the WAV is removed on every path.
void RunAudioJob(const TAudioJob& job);

// Queues the job on the one audio worker: jobs run one after another.
void StartAudioJob(TAudioJob job);
// Waits until every queued job has ended, answering the main thread meanwhile
// (for tests and shutdown); false after timeoutMs, which may be -1 for no limit.
bool WaitForAudioJobs(int timeoutMs);

// The sentences the jobs speak on SharedVoice.
namespace AudioJobText {
inline const QString Start = QStringLiteral("开始生成音频文件");
inline const QString Done = QStringLiteral("生成音频文件成功！");
inline const QString Failed = QStringLiteral("生成音频文件失败！");
inline const QString MailStart = QStringLiteral("开始发送邮件，发送邮件需时较长，请耐心等候!在此期间，您可以进行其它工作，但不能关闭程序！");
inline const QString MailSent = QStringLiteral("邮件发送成功！");
inline const QString MailFailed = QStringLiteral("邮件发送失败！");
} // namespace AudioJobText
