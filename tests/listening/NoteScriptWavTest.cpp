/*
 * Renders a note script through SpVoice into an 8 kHz 16-bit stereo WAV file. A
 * RecordingSynthesizer logs each text request and how many samples it produced. The test then
 * walks the script's pieces in order over the left channel. A pause of n ms must be n × 8 zero
 * frames. A text must span its recorded sample count resampled from the engine's rate to 8000,
 * with some non-zero sample in it. The walk must end exactly at the file's end, so no piece is
 * dropped, added or padded.
 */
#include "tests/platform/speech/RecordingSynthesizer.h"
#include "tests/platform/speech/WavFile.h"
#include "core/uIniOptions.h"
#include "listening/uDictationScripts.h"

#include "platform/speech/Resampler.h"
#include "platform/speech/SpFileStream.h"
#include "platform/speech/SpVoice.h"
#include "platform/speech/SpeechEngine.h"
#include "platform/speech/VoiceCatalogue.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

// A short note script rendered by the real engine into the audio jobs' WAV
// format holds every text, and every pause exactly as long as the script says.
TEST(NoteScriptWav, RendersTextsAndExactPauses)
{
    TIniOptions options;
    options.DictateNoteWordRepeat = 2;
    options.DictateNoteWordSilence = 1;
    options.DictateNotePhraseRepeat = 1;
    options.DictateNotePhraseSilence = 2;
    const TSpeechScript script = NoteScript(
        { QStringLiteral("apple1=苹果"), QStringLiteral("0001=000"), QStringLiteral("look at2=<看>") }, 0, options);

    auto recording = std::make_shared<Recording>();
    auto engine = std::make_shared<SpeechEngine>(std::make_unique<RecordingSynthesizer>(recording));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tmp.wav"));
    {
        SpVoice voice(engine, &openDefaultAudioSink);
        SpFileStream stream;
        stream.Format().Type = SAFT8kHz16BitStereo;
        stream.Open(path, SSFMCreateForWrite, false);
        // Format changes are refused, so the stream keeps the 8 kHz format set above.
        voice.SetAllowAudioOutputFormatChangesOnNextSet(false);
        voice.SetAudioOutputStream(&stream);
        QueueScript(voice, VoiceCatalogue::builtIn(), script);
        ASSERT_TRUE(voice.WaitUntilDone(-1));
        stream.Close();
    }
    const Wav wav = readWav(path);

    const int texts = int(std::count_if(script.pieces.begin(), script.pieces.end(), [](const SpeechPiece& p) { return p.kind == SpeechPiece::Text; }));
    ASSERT_EQ(texts, 8); // opening, apple 苹果 twice, look at <看>, closing
    std::vector<std::size_t> counts;
    {
        std::lock_guard lock(recording->mutex);
        counts = recording->sampleCounts;
        ASSERT_EQ(recording->requests.size(), std::size_t(texts));
        // Request 6 is "<看>", after the opening, apple, 苹果, apple, 苹果 and look at.
        EXPECT_EQ(recording->requests[6].segments.value(0).text, QStringLiteral("<看>"));
    }
    const Resampler resampler(engine->sampleRate(), 8000);
    std::size_t at = 0;
    std::size_t text = 0;
    for (const SpeechPiece& piece : script.pieces) {
        if (piece.kind == SpeechPiece::Silence) {
            // 8000 frames a second is 8 a millisecond, so the 500 ms pause is 4000 frames.
            const std::size_t frames = std::size_t(piece.milliseconds) * 8;
            ASSERT_LE(at + frames, wav.left.size());
            EXPECT_TRUE(std::all_of(wav.left.begin() + at, wav.left.begin() + at + frames, [](int16_t s) { return s == 0; }))
                << piece.milliseconds << " ms at frame " << at;
            at += frames;
        } else {
            // Speech length comes from the synthesizer's own sample count, converted with the same
            // resampler ratio as the stream.
            const std::size_t frames = resampler.outputCount(counts[text]);
            ASSERT_GT(frames, std::size_t(800)) << piece.text.toStdString(); // at least 0.1 s of speech
            ASSERT_LE(at + frames, wav.left.size());
            EXPECT_TRUE(std::any_of(wav.left.begin() + at, wav.left.begin() + at + frames, [](int16_t s) { return s != 0; }))
                << piece.text.toStdString();
            at += frames;
            ++text;
        }
    }
    EXPECT_EQ(at, wav.left.size());
    // 1000 + 2 x (500 + 1000) + 500 + 2000 ms of pauses.
    EXPECT_GT(wav.seconds(), 6.5);
}
