// Renders a five-minute dictation script to a WAV file through the speech
// layer (8 kHz stereo, with the layer's own silences) and the same script
// with the espeak-ng command-line tool (SSML breaks for the silences), and
// prints seconds of audio made per second of wall time for both.

#include "platform/speech/SpFileStream.h"
#include "platform/speech/SpVoice.h"
#include "platform/speech/SpeechEngine.h"
#include "platform/speech/VoiceCatalogue.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include <algorithm>
#include <cstdio>

#include <sys/resource.h>

namespace {

const char* const EnglishLines[] = {
    "Listen carefully and write down every word you hear.",
    "apple",
    "The weather is fine today, so we will go to the park.",
    "an apple a day keeps the doctor away",
    "Could you tell me the way to the railway station?",
    "environment",
    "She has been learning English for three years.",
    "look forward to",
    "If it rains tomorrow, the sports meeting will be put off.",
    "dictionary",
};

const char* const ChineseLines[] = {
    "认真听，把每个词语写下来。",
    "苹果",
    "今天天气很好，我们去公园吧。",
    "一天一个苹果，医生远离我。",
    "请问去火车站怎么走？",
    "环境",
    "她学英语已经三年了。",
    "期待",
    "如果明天下雨，运动会将推迟。",
    "词典",
};

struct Script {
    QStringList items; // what the layer is given, item by item
    QString ssml; // the same for the command-line tool
};

enum class Language { English, Chinese, Bilingual };

// Lines with a pause after each, as the dictation jobs queue them.
Script makeScript(Language language, int lines)
{
    Script script;
    script.ssml = QStringLiteral("<speak>");
    for (int i = 0; i < lines; ++i) {
        const int k = i % 10;
        const bool chinese = language == Language::Chinese || (language == Language::Bilingual && i % 2);
        const QString line = QString::fromUtf8(chinese ? ChineseLines[k] : EnglishLines[k]);
        script.items << line << QStringLiteral("<SILENCE MSEC=\"1500\"/>");
        script.ssml += line.toHtmlEscaped() + QStringLiteral("<break time=\"1500ms\"/>");
    }
    script.ssml += QStringLiteral("</speak>");
    return script;
}

double wavSeconds(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray head = file.read(44);
    if (head.size() < 44)
        return 0;
    const quint32 byteRate = qFromLittleEndian<quint32>(head.constData() + 28);
    return byteRate ? double(file.size() - 44) / byteRate : 0;
}

struct Run {
    double audioSeconds = 0;
    double wallSeconds = 0;
    double cpuSeconds = 0; // user and system time of every thread involved
    double speed() const { return wallSeconds > 0 ? audioSeconds / wallSeconds : 0; }
    double cpuSpeed() const { return cpuSeconds > 0 ? audioSeconds / cpuSeconds : 0; }
};

double cpuSeconds(int who)
{
    rusage usage {};
    getrusage(who, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

Run renderOurs(const Script& script, const SpObjectToken& token, const QString& path)
{
    const double cpuBefore = cpuSeconds(RUSAGE_SELF);
    QElapsedTimer timer;
    timer.start();
    {
        SpVoice voice;
        voice.SetVoice(token);
        voice.SetVolume(100);
        SpFileStream stream;
        stream.Format().Type = SAFT8kHz16BitStereo;
        stream.Open(path, SSFMCreateForWrite, false);
        voice.SetAllowAudioOutputFormatChangesOnNextSet(false);
        voice.SetAudioOutputStream(&stream);
        for (const QString& item : script.items)
            voice.Speak(item, SVSFlagsAsync);
        voice.WaitUntilDone(-1);
        stream.Close();
    }
    const double wall = timer.nsecsElapsed() / 1e9;
    return { wavSeconds(path), wall, cpuSeconds(RUSAGE_SELF) - cpuBefore };
}

Run renderCommandLine(const Script& script, const QString& voice, const QString& dir)
{
    const QString textPath = dir + QStringLiteral("/script.ssml");
    const QString wavPath = dir + QStringLiteral("/cli.wav");
    QFile text(textPath);
    text.open(QIODevice::WriteOnly);
    text.write(script.ssml.toUtf8());
    text.close();

    const double cpuBefore = cpuSeconds(RUSAGE_CHILDREN);
    QElapsedTimer timer;
    timer.start();
    QProcess process;
    process.start(QStringLiteral("espeak-ng"), { QStringLiteral("-m"), QStringLiteral("-v"), voice, QStringLiteral("-w"), wavPath, QStringLiteral("-f"), textPath });
    if (!process.waitForFinished(600000) || process.exitCode() != 0) {
        std::fprintf(stderr, "espeak-ng failed: %s\n", process.readAllStandardError().constData());
        return {};
    }
    const double wall = timer.nsecsElapsed() / 1e9;
    return { wavSeconds(wavPath), wall, cpuSeconds(RUSAGE_CHILDREN) - cpuBefore };
}

// The median run: the machine may be busy with other work now and then.
Run median(std::vector<Run> runs)
{
    std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.speed() < b.speed(); });
    return runs[runs.size() / 2];
}

void compare(const char* title, const Script& script, const SpObjectToken& token, const QString& cliVoice, const QTemporaryDir& dir)
{
    std::vector<Run> ours, cli;
    // Alternating, so that a busy moment of the machine hits both alike.
    for (int i = 0; i < 7; ++i) {
        ours.push_back(renderOurs(script, token, dir.filePath(QStringLiteral("ours.wav"))));
        cli.push_back(renderCommandLine(script, cliVoice, dir.path()));
    }
    const Run o = median(ours);
    const Run c = median(cli);
    std::printf("%s (median of 7 runs each)\n", title);
    std::printf("  speech layer (8 kHz stereo WAV): %7.1f s of audio in %6.3f s = %7.1f s/s (CPU %6.3f s = %7.1f s/s)\n",
        o.audioSeconds, o.wallSeconds, o.speed(), o.cpuSeconds, o.cpuSpeed());
    std::printf("  espeak-ng -w (22 kHz mono WAV):  %7.1f s of audio in %6.3f s = %7.1f s/s (CPU %6.3f s = %7.1f s/s)\n",
        c.audioSeconds, c.wallSeconds, c.speed(), c.cpuSeconds, c.cpuSpeed());
    std::printf("  ratio (speech layer / espeak-ng): %.2f %s\n", c.speed() > 0 ? o.speed() / c.speed() : 0.0,
        o.speed() >= c.speed() ? "(not slower)" : "(SLOWER)");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const SpObjectTokens tokens = VoiceCatalogue::builtIn();
    SpeechEngine::shared()->sampleRate(); // start the engine outside the timings, as the program does at start-up

    const SpObjectToken english = tokens.Item(4);
    const QByteArray englishVoice = english.GetAttribute(QStringLiteral("Voice")).toUtf8();
    compare("English dictation of 90 lines with 1.5 s pauses, voice 4 against espeak-ng -v " + englishVoice + ":",
        makeScript(Language::English, 90), english, QString::fromUtf8(englishVoice), dir);

    const SpObjectToken mandarin = tokens.Item(3);
    const QByteArray mandarinVoice = mandarin.GetAttribute(QStringLiteral("Voice")).toUtf8();
    compare("Chinese dictation of 85 lines with 1.5 s pauses, voice 3 against espeak-ng -v " + mandarinVoice + ":",
        makeScript(Language::Chinese, 85), mandarin, QString::fromUtf8(mandarinVoice), dir);

    // Not the same work: voice 0 changes engine voice for every run of the
    // other language (espeak-ng reloads the 1.6 MB Mandarin dictionary each
    // time), while the tool reads the English lines with the Mandarin voice's
    // own switch to English phonemes.
    const SpObjectToken bilingual = tokens.Item(0);
    const QByteArray hanVoice = bilingual.GetAttribute(QStringLiteral("HanVoice")).toUtf8();
    compare("Bilingual dictation of 90 alternating lines, voice 0 (a voice change per line) against espeak-ng -v " + hanVoice + ":",
        makeScript(Language::Bilingual, 90), bilingual, QString::fromUtf8(hanVoice), dir);
    return 0;
}
