/*
 * Speak splits a text into pieces and queues one item per piece, each capturing the output, voice,
 * rate and volume set at that moment. A per-voice player thread (State::run) takes items in order,
 * submits texts to the shared engine and plays the returned samples live through an audio sink or
 * resamples them into the WAV target. All shared fields sit in State under one mutex, with one
 * condition variable that wakes both the player and the threads waiting in WaitUntilDone. A purge
 * advances a generation counter and cancels jobs; the player compares the generation it took an
 * item under with the current one to find out that the item was dropped.
 */
#include "platform/speech/SpVoice.h"

#include "platform/speech/LanguageRuns.h"
#include "platform/speech/NullAudioSink.h"
#include "platform/speech/Resampler.h"
#include "platform/speech/SpFileStream.h"
#include "platform/speech/SpeechEngine.h"
#include "platform/speech/SpeechError.h"
#include "platform/speech/SpeechMarkup.h"
#include "platform/speech/VoiceCatalogue.h"
#include "platform/speech/WavStreamTarget.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace {

// Live output is written in pieces of at most this length, so that pause and
// purge take effect between pieces.
constexpr int LivePieceMs = 40;
// File output only checks between pieces of this length.
constexpr int FilePieceMs = 1000;
// Texts handed to the engine ahead of the one being played, so that the
// engine makes the next text while this one is played or written.
constexpr int Lookahead = 2;

// One queued piece of a Speak call; a text item gets its job only in submitLocked, either when it
// is taken to be played or earlier as lookahead.
struct QueuedItem {
    SpeechPiece::Kind kind = SpeechPiece::Text;
    int milliseconds = 0;
    SynthesisRequest request;
    std::shared_ptr<WavStreamTarget> file; // null: live output
    std::shared_ptr<SynthesisJob> job; // once handed to the engine
};

// Without a HanVoice the whole text goes to Voice as one segment; otherwise each run from
// splitLanguageRuns goes to HanVoice when it is Han and to Voice when it is not, in the order of
// the text.
QList<SpeechSegment> segmentsFor(const SpObjectToken& token, const QString& text)
{
    const QString voice = token.GetAttribute(QStringLiteral("Voice"));
    const QString hanVoice = token.GetAttribute(QStringLiteral("HanVoice"));
    QList<SpeechSegment> segments;
    if (hanVoice.isEmpty()) {
        segments.append({ voice, text });
        return segments;
    }
    for (const LanguageRun& run : splitLanguageRuns(text))
        segments.append({ run.han ? hanVoice : voice, run.text });
    return segments;
}

} // namespace

// The SpVoice and its player thread each hold this through a shared_ptr, so it stays alive until
// run returns.
struct SpVoice::State {
    std::shared_ptr<SpeechEngine> engine;
    AudioSinkFactory sinkFactory;

    mutable std::mutex mutex;
    std::condition_variable changed;
    SpObjectToken token;
    int rate = 0;
    int volume = 100;
    bool allowFormatChanges = true;
    std::shared_ptr<WavStreamTarget> output;
    std::deque<QueuedItem> queue;
    bool busy = false; // an item is being played or the output drained
    bool paused = false;
    bool stopping = false;
    quint64 generation = 0; // advanced by every purge
    // The job being read, kept apart from the queue so that a purge can still cancel it.
    std::shared_ptr<SynthesisJob> current;
    // Counter behind Speak's stream numbers; it is pre-incremented, so the first call gets 1.
    unsigned long streams = 0;
    // The first engine error since WaitUntilDone last threw; later errors are dropped until it has
    // been thrown.
    QString failure;

    // Player thread only.
    std::unique_ptr<IAudioSink> sink;
    // Set when samples were written live since the last drain or flush, so the player only drains
    // when there is something left to hear.
    bool sinkNeedsDrain = false;

    // Caller holds the mutex. Advancing generation tells the player that the item it holds is
    // stale; cancelling the queued jobs and current stops the engine work for them.
    void purgeLocked()
    {
        ++generation;
        for (const QueuedItem& item : queue) {
            if (item.job)
                item.job->cancel();
        }
        queue.clear();
        if (current)
            current->cancel();
    }

    // A text already submitted as lookahead keeps its job; silence items never get one.
    void submitLocked(QueuedItem& item)
    {
        if (item.kind == SpeechPiece::Text && !item.job)
            item.job = engine->submit(item.request);
    }

    // Walks from the front, skipping silences, and submits the first Lookahead texts: for [text,
    // silence, text, text] the first and third items get jobs and the loop breaks at the fourth.
    void prefetchLocked()
    {
        int ahead = 0;
        for (QueuedItem& item : queue) {
            if (ahead == Lookahead)
                break;
            if (item.kind == SpeechPiece::Text) {
                submitLocked(item);
                ++ahead;
            }
        }
    }

    // True once a purge has happened since gen was taken, or the voice is being destroyed.
    bool interrupted(quint64 gen) const
    {
        std::lock_guard lock(mutex);
        return generation != gen || stopping;
    }

    // Returns false when the item was purged meanwhile.
    bool waitWhilePaused(quint64 gen)
    {
        std::unique_lock lock(mutex);
        // A purge or stop also ends the wait, so a paused voice can still be purged or destroyed.
        changed.wait(lock, [&] { return !paused || generation != gen || stopping; });
        return generation == gen && !stopping;
    }

    // The sink is created on the first live write at the engine's rate, so a voice that only
    // writes files never creates one.
    IAudioSink& liveSink()
    {
        if (!sink)
            sink = sinkFactory(engine->sampleRate());
        return *sink;
    }

    // Plays samples (mono, engine rate) live, piece by piece.
    bool playLive(const int16_t* samples, int count, quint64 gen)
    {
        // Samples per piece: at 22050 Hz this is 22050 × 40 / 1000 = 882; the minimum of 1 keeps
        // the loop advancing at very low rates.
        const int piece = std::max(1, engine->sampleRate() * LivePieceMs / 1000);
        for (int done = 0; done < count;) {
            // The pause check runs before each piece, so a pause takes hold within one piece.
            if (!waitWhilePaused(gen))
                return false;
            const int n = std::min(piece, count - done);
            if (!liveSink().write(samples + done, n)) {
                // The sound server went away: go on in real time without it.
                sink = std::make_unique<NullAudioSink>(engine->sampleRate());
                sink->write(samples + done, n);
            }
            // Marks the buffered audio as still to be heard, for the drain or flush in run.
            sinkNeedsDrain = true;
            done += n;
        }
        // Every piece has been written by now; this reports a purge or stop that came during the
        // last one.
        return !interrupted(gen);
    }

    // Writes mono samples to the file, one copy per channel.
    static void writeFile(WavStreamTarget& file, const std::vector<int16_t>& mono)
    {
        const int channels = file.channels();
        if (channels == 1) {
            file.write(mono.data(), qint64(mono.size()));
            return;
        }
        std::vector<int16_t> frames(mono.size() * std::size_t(channels));
        for (std::size_t i = 0; i < mono.size(); ++i)
            std::fill_n(frames.begin() + std::ptrdiff_t(i * channels), channels, mono[i]);
        file.write(frames.data(), qint64(mono.size()));
    }

    void playSilence(const QueuedItem& item, quint64 gen)
    {
        const int outRate = item.file ? item.file->sampleRate() : engine->sampleRate();
        // Frames at the output rate, e.g. 500 ms into an 8000 Hz file gives 500 × 8000 / 1000 =
        // 4000 frames.
        qint64 frames = qint64(item.milliseconds) * outRate / 1000;
        if (item.file) {
            const qint64 piece = qint64(outRate) * FilePieceMs / 1000;
            // Written in pieces of up to one second (8000 frames at 8000 Hz); a purge or stop ends
            // the loop through waitWhilePaused.
            while (frames > 0 && waitWhilePaused(gen)) {
                const qint64 n = std::min(frames, piece);
                item.file->writeSilence(n);
                frames -= n;
            }
            return;
        }
        // Live silence is a 40 ms buffer of zeros played through playLive, so pause and purge act
        // on it as on speech.
        const std::vector<int16_t> zeros(std::size_t(std::max(1, outRate * LivePieceMs / 1000)), 0);
        while (frames > 0) {
            const int n = int(std::min<qint64>(frames, qint64(zeros.size())));
            if (!playLive(zeros.data(), n, gen))
                return;
            frames -= n;
        }
    }

    // Reads the job chunk by chunk until the engine ends it; file output is resampled from the
    // engine rate to the file's rate, live output goes out at the engine rate.
    void playText(const QueuedItem& item, quint64 gen)
    {
        const std::shared_ptr<SynthesisJob> job = item.job;
        std::unique_ptr<Resampler> resampler;
        if (item.file)
            resampler = std::make_unique<Resampler>(engine->sampleRate(), item.file->sampleRate());

        std::vector<int16_t> chunk;
        std::vector<int16_t> converted;
        bool whole = true;
        while (job->read(chunk)) {
            if (item.file) {
                // For files the pause or purge check runs between chunks, not inside them.
                if (!waitWhilePaused(gen)) {
                    whole = false;
                    break;
                }
                converted.clear();
                resampler->push(chunk.data(), chunk.size(), converted);
                writeFile(*item.file, converted);
            } else if (!playLive(chunk.data(), int(chunk.size()), gen)) {
                whole = false;
                break;
            }
        }
        // The resampler's tail is written only for a text read to its end and not cancelled, so a
        // purged text leaves no tail in the file.
        if (whole && !job->cancelled() && item.file) {
            converted.clear();
            resampler->finish(converted);
            writeFile(*item.file, converted);
        }
        // Reached on every exit, including both break paths, so an abandoned job ends up cancelled
        // too.
        job->cancel();
        std::lock_guard lock(mutex);
        // Cleared so that a later purge no longer reaches this finished job.
        current.reset();
        if (job->failed() && failure.isEmpty())
            failure = job->error();
    }

    void run()
    {
        for (;;) {
            QueuedItem item;
            quint64 gen = 0;
            {
                std::unique_lock lock(mutex);
                // While paused no new item is taken, which is how a pause holds between texts.
                changed.wait(lock, [this] { return stopping || (!paused && !queue.empty()); });
                if (stopping)
                    break;
                item = std::move(queue.front());
                queue.pop_front();
                busy = true;
                // The generation is read under the same lock as the pop, so any later purge shows
                // up as a difference.
                gen = generation;
                // The item being played is submitted before the lookahead texts, so the engine,
                // which works in arrival order, makes it first.
                submitLocked(item);
                current = item.job;
                prefetchLocked();
            }
            if (item.kind == SpeechPiece::Silence)
                playSilence(item, gen);
            else
                playText(item, gen);

            bool idle = false;
            bool purged = false;
            {
                std::lock_guard lock(mutex);
                idle = queue.empty();
                purged = generation != gen;
            }
            // Live speech is done when it has been heard, not when it was handed over.
            if (sink && purged) {
                sink->flush();
                sinkNeedsDrain = false;
            } else if (sink && idle && sinkNeedsDrain) {
                sink->drain();
                sinkNeedsDrain = false;
            }
            {
                std::lock_guard lock(mutex);
                // busy is cleared only after the drain, so WaitUntilDone returns once the speech
                // has been heard; an item queued during the drain keeps busy set.
                if (queue.empty())
                    busy = false;
            }
            // Wakes WaitUntilDone callers to check the new state.
            changed.notify_all();
        }
        // The sink is released on the thread that created and used it.
        sink.reset();
    }
};

SpVoice::SpVoice()
    : SpVoice(SpeechEngine::shared(), &openDefaultAudioSink)
{
}

SpVoice::SpVoice(std::shared_ptr<SpeechEngine> engine, AudioSinkFactory liveSink)
    : m_state(std::make_shared<State>())
{
    m_state->engine = std::move(engine);
    m_state->sinkFactory = std::move(liveSink);
    // Item 0 of the built-in catalogue is the default voice until SetVoice.
    m_state->token = VoiceCatalogue::builtIn().Item(0);
    // The lambda holds its own shared_ptr to the state, so run never outlives the State it uses.
    m_player = std::thread([state = m_state] { state->run(); });
}

SpVoice::~SpVoice()
{
    {
        std::lock_guard lock(m_state->mutex);
        // Setting stopping and purging under one lock ends both the wait in run and any wait in
        // waitWhilePaused, so join returns.
        m_state->stopping = true;
        m_state->purgeLocked();
    }
    m_state->changed.notify_all();
    m_player.join();
}

void SpVoice::SetVoice(const SpObjectToken& token)
{
    std::lock_guard lock(m_state->mutex);
    m_state->token = token;
}

SpObjectToken SpVoice::GetVoice() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->token;
}

bool SpVoice::SetRate(int rate)
{
    // A refused value is checked before locking, and the stored rate stays unchanged.
    if (rate < -10 || rate > 10)
        return false;
    std::lock_guard lock(m_state->mutex);
    m_state->rate = rate;
    return true;
}

int SpVoice::GetRate() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->rate;
}

bool SpVoice::SetVolume(int volume)
{
    if (volume < 0 || volume > 100)
        return false;
    std::lock_guard lock(m_state->mutex);
    m_state->volume = volume;
    return true;
}

int SpVoice::GetVolume() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->volume;
}

void SpVoice::SetAllowAudioOutputFormatChangesOnNextSet(bool allow)
{
    std::lock_guard lock(m_state->mutex);
    m_state->allowFormatChanges = allow;
}

bool SpVoice::GetAllowAudioOutputFormatChangesOnNextSet() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->allowFormatChanges;
}

void SpVoice::SetAudioOutputStream(const SpFileStream* stream)
{
    std::shared_ptr<WavStreamTarget> target;
    if (stream) {
        target = stream->target();
        // Only texts queued later use the stream, because Speak copies output into each item.
        if (!target->isOpen())
            throw SpeechError(QStringLiteral("音频文件流没有打开"));
    }
    std::lock_guard lock(m_state->mutex);
    m_state->output = std::move(target);
}

bool SpVoice::Speak(const QString& text, unsigned flags, unsigned long* streamNumber)
{
    QList<SpeechPiece> pieces;
    // Markup is parsed unless SVSFIsNotXML is set; with that flag a blank text gives no pieces at
    // all.
    if (!(flags & SVSFIsNotXML))
        pieces = parseSpeechMarkup(text);
    else if (!text.trimmed().isEmpty())
        pieces.append(SpeechPiece{SpeechPiece::Text, text, 0});
    {
        std::lock_guard lock(m_state->mutex);
        // Purging before queuing means the purge cannot reach this call's own items.
        if (flags & SVSFPurgeBeforeSpeak)
            m_state->purgeLocked();
        // A number is handed out even when there are no pieces to queue.
        const unsigned long number = ++m_state->streams;
        if (streamNumber)
            *streamNumber = number;
        for (const SpeechPiece& piece : pieces) {
            QueuedItem item;
            item.kind = piece.kind;
            item.milliseconds = piece.milliseconds;
            // The output and the voice settings are copied into the item now, so later setter
            // calls do not change queued speech.
            item.file = m_state->output;
            if (piece.kind == SpeechPiece::Text) {
                item.request.segments = segmentsFor(m_state->token, piece.text);
                item.request.rate = m_state->rate;
                item.request.volume = m_state->volume;
            }
            m_state->queue.push_back(std::move(item));
        }
    }
    m_state->changed.notify_all();
    // A purge alone returns at once, also on a paused voice.
    if (!(flags & SVSFlagsAsync) && !pieces.isEmpty())
        WaitUntilDone(-1);
    return true;
}

void SpVoice::Pause()
{
    std::lock_guard lock(m_state->mutex);
    // No notify is needed: pausing makes no wait condition true.
    m_state->paused = true;
}

void SpVoice::Resume()
{
    {
        std::lock_guard lock(m_state->mutex);
        m_state->paused = false;
    }
    m_state->changed.notify_all();
}

bool SpVoice::WaitUntilDone(int milliseconds)
{
    std::unique_lock lock(m_state->mutex);
    // Done means nothing queued and nothing being played or drained.
    const auto done = [this] { return m_state->queue.empty() && !m_state->busy; };
    bool finished = true;
    if (milliseconds < 0)
        m_state->changed.wait(lock, done);
    else
        finished = m_state->changed.wait_for(lock, std::chrono::milliseconds(milliseconds), done);
    // An error is thrown only when the wait finished, and is cleared first so that it is thrown
    // once; after a timeout it stays for the next call.
    if (finished && !m_state->failure.isEmpty()) {
        const QString failure = m_state->failure;
        m_state->failure.clear();
        throw SpeechError(failure);
    }
    return finished;
}
