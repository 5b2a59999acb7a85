// bench-libs: tolvarn_listening tolvarn_audio
// Makes the MP3 of a five-minute quick dictation the way the audio jobs do
// (render on a private voice into an 8 kHz stereo WAV, then LAME at 128 kbit/s)
// and the same dictation with "espeak-ng --stdout | lame -b 128", and prints
// both times and their ratio.

#include "bench/BenchTiming.h"
#include "listening/uAudioJob.h"
#include "listening/uAudioScripts.h"
#include "platform/audio/Mp3Encoder.h"
#include "platform/speech/SpeechEngine.h"
#include "platform/speech/VoiceCatalogue.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

// What a pupil types for a quick dictation: Chinese words and phrases.
const char* const Lines[] = {
    "苹果", "香蕉", "图书馆", "环境", "期待", "火车站", "词典", "运动会", "天气很好", "认真听",
};

struct Run {
    double seconds = 0;
    qint64 bytes = 0;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const SpObjectTokens tokens = VoiceCatalogue::builtIn();
    SpeechEngine::shared()->sampleRate(); // the engine starts with the program, not with a job

    // 50 words, each said twice with 2 s after it: about five minutes.
    QStringList items;
    for (int i = 0; i < 50; ++i)
        items << QString::fromUtf8(Lines[i % 10]);
    const TSpeechScript script = QuickChi2EngFileScript(items, 3, 0, 2, 2);
    QString ssml = QStringLiteral("<speak>下面开始听写<break time=\"1000ms\"/>");
    for (const QString& line : items)
        for (int r = 0; r < 2; ++r)
            ssml += QStringLiteral("<break time=\"500ms\"/>") + line.toHtmlEscaped() + QStringLiteral("<break time=\"2000ms\"/>");
    ssml += QStringLiteral("听写结束!</speak>");
    QFile text(dir.filePath(QStringLiteral("script.ssml")));
    text.open(QIODevice::WriteOnly);
    text.write(ssml.toUtf8());
    text.close();
    const QString voice = tokens.Item(3).GetAttribute(QStringLiteral("Voice"));

    std::vector<double> ours, pipe, renders;
    qint64 ourBytes = 0, pipeBytes = 0;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer timer;
        timer.start();
        const QString wav = dir.filePath(QStringLiteral("tmp.wav"));
        const QString mp3 = dir.filePath(QStringLiteral("ours.mp3"));
        RenderScriptToWav(script, tokens, wav);
        renders.push_back(timer.nsecsElapsed() / 1e9);
        QString error;
        if (!EncodeWavToMp3(wav, mp3, &error)) {
            std::fprintf(stderr, "encoding failed: %s\n", qPrintable(error));
            return 1;
        }
        ours.push_back(timer.nsecsElapsed() / 1e9);
        ourBytes = QFileInfo(mp3).size();

        timer.restart();
        QProcess espeak, lame;
        espeak.setStandardOutputProcess(&lame);
        espeak.start(QStringLiteral("espeak-ng"), {QStringLiteral("-m"), QStringLiteral("-v"), voice, QStringLiteral("--stdout"), QStringLiteral("-f"), text.fileName()});
        lame.start(QStringLiteral("lame"), {QStringLiteral("--quiet"), QStringLiteral("-b"), QStringLiteral("128"), QStringLiteral("--cbr"), QStringLiteral("-"), dir.filePath(QStringLiteral("pipe.mp3"))});
        if (!espeak.waitForFinished(600000) || !lame.waitForFinished(600000) || lame.exitCode() != 0) {
            std::fprintf(stderr, "espeak-ng | lame failed\n");
            return 1;
        }
        pipe.push_back(timer.nsecsElapsed() / 1e9);
        pipeBytes = QFileInfo(dir.filePath(QStringLiteral("pipe.mp3"))).size();
    }
    const double o = median(ours);
    const double p = median(pipe);
    const double minutes = double(ourBytes) * 8 / 128000 / 60;
    std::printf("MP3 of a %.1f-minute quick dictation, median of 3 runs each\n", minutes);
    std::printf("  audio job (render, then LAME):   %6.2f s, %lld bytes\n", o, static_cast<long long>(ourBytes));
    std::printf("    of which rendering the WAV:    %6.2f s\n", median(renders));
    std::printf("  espeak-ng --stdout | lame -b 128: %6.2f s, %lld bytes\n", p, static_cast<long long>(pipeBytes));
    std::printf("  ratio (pipe time / job time): %.2f\n", o > 0 ? p / o : 0.0);
    return 0;
}
