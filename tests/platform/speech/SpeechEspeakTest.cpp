/*
 * Runs the speech stack end to end with the real synthesiser. It is wrapped in
 * RecordingSynthesizer so that each request and its sample count can be checked, and the espeak-ng
 * command-line tool serves as a reference. The tests cover WAV rendering of a dictation script
 * with exact silences, Mandarin rather than English-digit readings of Chinese, bilingual
 * splitting, rate scaling, and live output through PulseAudio or the null sink when no sound
 * server is reachable. The fixture's render helper drives a private SpVoice into an 8 kHz 16-bit
 * stereo file stream.
 */
#include "tests/platform/speech/PulseServer.h"
#include "tests/platform/speech/RecordingSynthesizer.h"
#include "tests/platform/speech/WavFile.h"
#include "platform/speech/EspeakSynthesizer.h"
#include "platform/speech/NullAudioSink.h"
#include "platform/speech/PulseAudioSink.h"
#include "platform/speech/Resampler.h"
#include "platform/speech/SpFileStream.h"
#include "platform/speech/SpVoice.h"
#include "platform/speech/SpeechEngine.h"
#include "platform/speech/VoiceCatalogue.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>

#include <pulse/simple.h>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace {

QString silence(int ms)
{
    return QStringLiteral("<SILENCE MSEC=\"%1\"/>").arg(ms);
}

class EspeakTest : public ::testing::Test {
protected:
    // recording is shared with the synthesiser the engine owns. It collects every request made
    // through engine across all renders in one test.
    std::shared_ptr<Recording> recording = std::make_shared<Recording>();
    std::shared_ptr<SpeechEngine> engine = std::make_shared<SpeechEngine>(std::make_unique<RecordingSynthesizer>(recording));
    QTemporaryDir dir;
    // Indexes into the built-in list are used as they stand: 0 is the bilingual voice, 3 a voice
    // with Language 804, and 4 one with Language 409, as VoiceCatalogueTest checks.
    SpObjectTokens tokens = VoiceCatalogue::builtIn();

    // Renders the texts with a private voice into a WAV file, as the audio jobs do.
    Wav render(const QStringList& texts, int voiceIndex, int rate = 0)
    {
        // Every call writes the same out.wav in the test's temporary directory, replacing the
        // previous render.
        const QString path = dir.filePath(QStringLiteral("out.wav"));
        SpVoice voice(engine, &openDefaultAudioSink);
        voice.SetVoice(tokens.Item(voiceIndex));
        voice.SetRate(rate);
        voice.SetVolume(100);
        SpFileStream stream;
        stream.Format().Type = SAFT8kHz16BitStereo;
        stream.Open(path, SSFMCreateForWrite, false);
        voice.SetAllowAudioOutputFormatChangesOnNextSet(false);
        voice.SetAudioOutputStream(&stream);
        for (const QString& text : texts)
            voice.Speak(text, SVSFlagsAsync);
        // -1 waits with no time limit. The file is read only after Close.
        EXPECT_TRUE(voice.WaitUntilDone(-1));
        stream.Close();
        return readWav(path);
    }

    // Returns a copy taken under the lock, so callers can iterate over it while the engine may
    // still be appending.
    std::vector<SynthesisRequest> requests()
    {
        std::lock_guard lock(recording->mutex);
        return recording->requests;
    }
};

// Seconds of speech the command-line tool makes of text with the voice.
double commandLineSeconds(const QString& voice, const QString& text)
{
    // Reads the sample rate from byte 24 of the WAV written to stdout. It assumes a 44-byte header
    // and 16-bit mono, so seconds = (bytes - 44) / 2 / rate.
    QProcess process;
    process.start(QStringLiteral("espeak-ng"), { QStringLiteral("-v"), voice, QStringLiteral("--stdout"), text });
    EXPECT_TRUE(process.waitForFinished(30000));
    const QByteArray wav = process.readAllStandardOutput();
    EXPECT_GT(wav.size(), 44);
    const quint32 rate = qFromLittleEndian<quint32>(wav.constData() + 24);
    return double(wav.size() - 44) / 2.0 / rate;
}

QString commandLinePhonemes(const QString& voice, const QString& text)
{
    QProcess process;
    // -q turns off sound and -x prints phoneme mnemonics, so the output is text that can be
    // searched.
    process.start(QStringLiteral("espeak-ng"), { QStringLiteral("-q"), QStringLiteral("-x"), QStringLiteral("-v"), voice, text });
    EXPECT_TRUE(process.waitForFinished(30000));
    return QString::fromUtf8(process.readAllStandardOutput());
}

// An empty range counts as all zero.
bool allZero(const std::vector<int16_t>& s, std::size_t from, std::size_t to)
{
    for (std::size_t i = from; i < to; ++i) {
        if (s[i] != 0)
            return false;
    }
    return true;
}

} // namespace

TEST_F(EspeakTest, DictationScriptRendersToACompleteWavWithExactSilences)
{
    // A dictation script as the jobs queue it, on the bilingual voice.
    const QStringList script = { QStringLiteral("下面开始听写!"), silence(1000), silence(500), QStringLiteral("apple"),
        silence(2000), QStringLiteral("苹果"), silence(500) + QStringLiteral("an apple a day") + silence(1500),
        QStringLiteral("听写结束!") };
    // Voice 0 is bilingual, so the Chinese and English lines each go to their own engine voice.
    const Wav wav = render(script, 0);

    ASSERT_EQ(wav.header.size(), 44);
    // Each stereo frame is 4 bytes, so the data chunk size is the frame count times 4.
    const quint32 dataBytes = quint32(wav.left.size() * 4);
    EXPECT_EQ(wav.header.left(4), QByteArray("RIFF"));
    EXPECT_EQ(qFromLittleEndian<quint32>(wav.header.constData() + 4), 36 + dataBytes);
    EXPECT_EQ(wav.header.mid(8, 8), QByteArray("WAVEfmt "));
    EXPECT_EQ(qFromLittleEndian<quint32>(wav.header.constData() + 16), 16u);
    EXPECT_EQ(qFromLittleEndian<quint16>(wav.header.constData() + 20), 1u); // PCM
    // Two channels at 8000 Hz give 32000 bytes per second (8000 × 4), 4-byte blocks and 16 bits
    // per sample.
    EXPECT_EQ(qFromLittleEndian<quint16>(wav.header.constData() + 22), 2u);
    EXPECT_EQ(qFromLittleEndian<quint32>(wav.header.constData() + 24), 8000u);
    EXPECT_EQ(qFromLittleEndian<quint32>(wav.header.constData() + 28), 32000u);
    EXPECT_EQ(qFromLittleEndian<quint16>(wav.header.constData() + 32), 4u);
    EXPECT_EQ(qFromLittleEndian<quint16>(wav.header.constData() + 34), 16u);
    EXPECT_EQ(wav.header.mid(36, 4), QByteArray("data"));
    EXPECT_EQ(qFromLittleEndian<quint32>(wav.header.constData() + 40), dataBytes);
    EXPECT_EQ(wav.left, wav.right);

    // The file is the texts and the silences back to back: each text takes the
    // resampled length of what the engine made, each silence exactly 8 frames
    // per millisecond, and every frame of a silence is zero.
    std::vector<std::size_t> counts;
    {
        std::lock_guard lock(recording->mutex);
        counts = recording->sampleCounts;
    }
    // Five texts reach the synthesiser and the eight silences do not. The combined line counts
    // once, with its silences stripped from around "an apple a day".
    ASSERT_EQ(counts.size(), std::size_t(5));
    // Predicts each text's length in the file from the engine's sample count, using the same
    // 22050-to-8000 conversion.
    const Resampler resampler(22050, 8000);
    const struct {
        int text; // index into counts, or -1 for a silence
        int ms;
    } layout[] = { { 0, 0 }, { -1, 1000 }, { -1, 500 }, { 1, 0 }, { -1, 2000 }, { 2, 0 }, { -1, 500 }, { 3, 0 }, { -1, 1500 }, { 4, 0 } };
    std::size_t at = 0;
    for (const auto& part : layout) {
        if (part.text < 0) {
            // 8000 frames per second is 8 per millisecond, so 1000 ms must be 8000 zero frames.
            const std::size_t frames = std::size_t(part.ms) * 8;
            ASSERT_LE(at + frames, wav.left.size());
            EXPECT_TRUE(allZero(wav.left, at, at + frames)) << "silence at frame " << at;
            at += frames;
        } else {
            const std::size_t frames = resampler.outputCount(counts[std::size_t(part.text)]);
            ASSERT_GT(frames, std::size_t(1600)) << "text " << part.text; // at least 0.2 s of speech
            ASSERT_LE(at + frames, wav.left.size());
            EXPECT_FALSE(allZero(wav.left, at, at + frames)) << "text " << part.text;
            at += frames;
        }
    }
    // Ending exactly at the file's length leaves no room for padding or lost audio between the
    // parts.
    EXPECT_EQ(at, wav.left.size());
}

TEST_F(EspeakTest, ChineseTextIsSpokenInMandarinNotAsEnglishToneDigits)
{
    // Item 3's engine voice and item 0's HanVoice are the two engine voices used for Chinese.
    const QString mandarin = tokens.Item(3).GetAttribute(QStringLiteral("Voice"));
    const QString han = tokens.Item(0).GetAttribute(QStringLiteral("HanVoice"));

    // The engine voice behind the Chinese voices reads tones, where "cmn"
    // switches to English for the tone numbers of its own transcription.
    for (const QString& voice : { mandarin, han }) {
        const QString phonemes = commandLinePhonemes(voice, QStringLiteral("你好"));
        EXPECT_FALSE(phonemes.contains(QLatin1String("(en)"))) << phonemes.toStdString();
        EXPECT_TRUE(phonemes.contains(QLatin1String("214"))) << phonemes.toStdString(); // third tone of 好
    }
    EXPECT_TRUE(commandLinePhonemes(QStringLiteral("cmn"), QStringLiteral("你好")).contains(QLatin1String("(en)")));

    // What our voices make of Chinese text lasts as long as the Mandarin
    // reading, and is far from the reading with English digits.
    const QString text = QStringLiteral("今天的天气很好。我们开始听写。请大家认真听，把每个词语写下来。写完以后再检查一遍。");
    const double pinyinSeconds = commandLineSeconds(mandarin, text);
    // Replaces the language part of the Mandarin voice with "cmn" but keeps everything from "+"
    // on. This gives the English-digit reading with the same suffix.
    const double digitsSeconds = commandLineSeconds(QStringLiteral("cmn") + mandarin.mid(mandarin.indexOf(QLatin1Char('+'))), text);
    for (int index : { 3, 0 }) {
        const double seconds = render({ text }, index).seconds();
        // Each rendered length must lie within a fifth of the gap between the two readings,
        // measured from the Mandarin one.
        EXPECT_LT(std::abs(seconds - pinyinSeconds), 0.2 * std::abs(digitsSeconds - pinyinSeconds))
            << "voice " << index << ": " << seconds << " s, Mandarin " << pinyinSeconds << " s, English digits " << digitsSeconds << " s";
    }
    // The Chinese-only text yields a single segment per request, always on a cmn-latn-pinyin
    // voice.
    for (const SynthesisRequest& request : requests()) {
        ASSERT_EQ(request.segments.size(), 1);
        EXPECT_TRUE(request.segments[0].voice.startsWith(QLatin1String("cmn-latn-pinyin"))) << request.segments[0].voice.toStdString();
    }
}

TEST_F(EspeakTest, BilingualVoiceReadsEnglishWithTheEnglishVoice)
{
    // The text splits into an English run "apple " and a Han run, voiced by the token's Voice and
    // HanVoice.
    const Wav wav = render({ QStringLiteral("apple 苹果") }, 0);
    EXPECT_GT(wav.seconds(), 0.5);
    const auto log = requests();
    ASSERT_EQ(log.size(), std::size_t(1));
    ASSERT_EQ(log[0].segments.size(), 2);
    EXPECT_EQ(log[0].segments[0].voice, tokens.Item(0).GetAttribute(QStringLiteral("Voice")));
    EXPECT_EQ(log[0].segments[0].text, QStringLiteral("apple "));
    EXPECT_EQ(log[0].segments[1].voice, tokens.Item(0).GetAttribute(QStringLiteral("HanVoice")));
}

TEST_F(EspeakTest, RateMinusFiveIsClearlySlowerThanRateFive)
{
    const QString text = QStringLiteral("Listen carefully and write down every word you hear.");
    // Voice 4 is an English voice, and the three renders differ only in rate.
    const double slow = render({ text }, 4, -5).seconds();
    const double normal = render({ text }, 4, 0).seconds();
    const double fast = render({ text }, 4, 5).seconds();
    // Each step of five in rate must change the length by over 30%, and the whole span from -5 to
    // 5 by over 2.2 times.
    EXPECT_GT(slow, 1.3 * normal) << slow << " s against " << normal << " s";
    EXPECT_GT(normal, 1.3 * fast) << normal << " s against " << fast << " s";
    EXPECT_GT(slow, 2.2 * fast) << slow << " s against " << fast << " s";
}

namespace {

// Records the null sink's monitor and keeps the loudest sample heard.
class MonitorRecorder {
public:
    MonitorRecorder()
    {
        // Mono 22050 Hz is requested from "tolvarn.monitor". If the stream cannot open,
        // recording() is false and no thread starts.
        pa_sample_spec spec { PA_SAMPLE_S16LE, 22050, 1 };
        m_stream = pa_simple_new(nullptr, "test", PA_STREAM_RECORD, "tolvarn.monitor", "monitor", &spec, nullptr, nullptr, nullptr);
        if (m_stream)
            m_thread = std::thread([this] { run(); });
    }
    ~MonitorRecorder()
    {
        // The thread checks m_stop only between reads, so destruction waits for the current block
        // to finish.
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_stream)
            pa_simple_free(m_stream);
    }
    bool recording() const { return m_stream != nullptr; }
    int peak() const { return m_peak.load(); }

private:
    void run()
    {
        // 2205 samples is 0.1 s at 22050 Hz, so each read returns about ten times per second.
        std::vector<int16_t> block(2205);
        // A read error ends the loop as well as m_stop does.
        while (!m_stop && pa_simple_read(m_stream, block.data(), block.size() * 2, nullptr) >= 0) {
            for (int16_t s : block)
                m_peak = std::max(m_peak.load(), std::abs(int(s)));
        }
    }
    pa_simple* m_stream = nullptr;
    std::thread m_thread;
    std::atomic<bool> m_stop { false };
    std::atomic<int> m_peak { 0 };
};

} // namespace

TEST(AudioOutput, WithoutASoundServerSpeechGoesToTheRealTimeNullSink)
{
    const NoPulseServer nobody;
    const std::unique_ptr<IAudioSink> sink = openDefaultAudioSink(22050);
    // With no sound server reachable while nobody lives, the default sink must be a NullAudioSink.
    EXPECT_NE(dynamic_cast<NullAudioSink*>(sink.get()), nullptr);
}

TEST(AudioOutput, WithoutASoundServerTheReasonIsSaidInChineseFirst)
{
    const NoPulseServer nobody;
    QString error;
    // Opening fails with nullptr and fills error with exactly two lines. The first is fixed text;
    // the second is only checked to be non-empty.
    EXPECT_EQ(PulseAudioSink::open(22050, &error), nullptr);
    const QStringList lines = error.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 2) << error.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("无法连接声音服务（PulseAudio）。"));
    EXPECT_FALSE(lines[1].isEmpty());
}

TEST_F(EspeakTest, LiveSpeechPlaysThroughAPulseAudioServerAndStopsOnPurge)
{
    PulseServer server;
    if (!server.running())
        GTEST_SKIP() << "no PulseAudio server could be started (package pulseaudio) " << server.output().toStdString();
    // Confirms the default sink reaches the started server before any playback is measured.
    ASSERT_NE(dynamic_cast<PulseAudioSink*>(openDefaultAudioSink(22050).get()), nullptr);

    MonitorRecorder monitor;
    ASSERT_TRUE(monitor.recording());
    SpVoice shared(engine, &openDefaultAudioSink);
    shared.SetVoice(tokens.Item(4));
    shared.SetVolume(100);
    QElapsedTimer timer;
    timer.start();
    shared.Speak(QStringLiteral("Hello, this is a test."), SVSFlagsAsync);
    ASSERT_TRUE(shared.WaitUntilDone(30000));
    const double elapsed = timer.nsecsElapsed() / 1e9;
    double spoken = 0;
    {
        std::lock_guard lock(recording->mutex);
        ASSERT_EQ(recording->sampleCounts.size(), std::size_t(1));
        // The engine's sample count at 22050 Hz gives the length of speech that was produced.
        spoken = recording->sampleCounts[0] / 22050.0;
    }
    // Real-time playback must take at least 90% of the speech length. A much shorter time would
    // mean the audio was not paced to the clock.
    EXPECT_GE(elapsed, 0.9 * spoken) << "played in " << elapsed << " s, speech of " << spoken << " s";
    // A peak above 1000 on the monitor shows the speech actually reached the server.
    EXPECT_GT(monitor.peak(), 1000);

    // A long text stops soon after a purge, well before it would have ended.
    QString longText;
    for (int i = 0; i < 10; ++i)
        longText += QStringLiteral("Listen carefully and write down every word you hear. ");
    shared.Speak(longText, SVSFlagsAsync);
    // Lets the long text start playing before the purge arrives.
    QThread::msleep(300);
    timer.restart();
    shared.Speak(QString(), SVSFPurgeBeforeSpeak);
    EXPECT_TRUE(shared.WaitUntilDone(3000));
    // Ten long sentences would play far longer than 3 s, so finishing within 3 s shows the purge
    // stopped them.
    EXPECT_LT(timer.elapsed(), 3000);
}
