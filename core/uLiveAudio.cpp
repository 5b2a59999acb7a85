/*
 * Opens the live output for speech: a PulseAudio sink at the given rate when one opens, otherwise
 * a silent sink at the same rate, with a warning posted to the main thread's event loop.
 */
#include "core/uLiveAudio.h"

#include "core/uWinPublic.h"

#include "platform/speech/NullAudioSink.h"
#include "platform/speech/PulseAudioSink.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <atomic>

const char* const NoSoundServerMessage = "没有找到声音服务（PulseAudio），朗读和听写将听不到声音。\n"
                                         "请检查电脑的声音设置，然后重新启动本程序。";

std::unique_ptr<IAudioSink> OpenLiveAudio(int sampleRate)
{
    if (auto pulse = PulseAudioSink::open(sampleRate))
        return pulse;
    static std::atomic<bool> told { false };
    // The atomic exchange lets only the first failing call post the warning, even when player
    // threads fail at the same time.
    if (!told.exchange(true)) {
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, [] { ShowWarning(QString::fromUtf8(NoSoundServerMessage)); }, Qt::QueuedConnection);
    }
    return std::make_unique<NullAudioSink>(sampleRate);
}
