/*
 * Runs speech jobs on threads of their own, while work on the shared voice happens on the main
 * thread. run catches every exception from Execute and logs it. Synchronize blocks the worker
 * until a function has run on the main thread, then throws that function's error again on the
 * worker. The lines job uses it to build and queue its script.
 */
#include "listening/uSpeechThread.h"

#include "core/uDMMain.h"
#include "core/uIniOptions.h"

#include <QCoreApplication>

#include <exception>

TSpeechThread::TSpeechThread()
{
    // The thread deletes itself once run returns, so nobody has to keep or free it.
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

void TSpeechThread::run()
{
    try {
        Execute();
    } catch (const std::exception& e) {
        qWarning("%s ended: %s", metaObject()->className(), e.what());
    } catch (...) {
        qWarning("%s ended by an unknown error", metaObject()->className());
    }
}

void TSpeechThread::Synchronize(const std::function<void()>& fn)
{
    QCoreApplication* app = QCoreApplication::instance();
    // On the main thread, or with no application, fn runs directly, since a blocking queued call
    // to the caller's own thread would deadlock.
    if (!app || QThread::currentThread() == app->thread()) {
        fn();
        return;
    }
    // The lambda captures error by reference, which holds because the blocking call waits for it
    // to finish.
    std::exception_ptr error;
    QMetaObject::invokeMethod(
        app,
        [&] {
            try {
                fn();
            } catch (...) {
                error = std::current_exception();
            }
        },
        Qt::BlockingQueuedConnection);
    if (error)
        std::rethrow_exception(error);
}

TLinesSpeechThread::TLinesSpeechThread(const QStringList& iItems, ScriptBuilder build)
    : Items(iItems)
    , m_build(build)
{
}

void TLinesSpeechThread::Execute()
{
    Synchronize([this] { SpeakScript(); });
}

void TLinesSpeechThread::SpeakScript()
{
    SpeakLive(m_build(Items, *IniOptions));
    // The lines are dropped once the script has been queued.
    Items.clear();
}

void SpeakLive(const TSpeechScript& script)
{
    Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
    if (SharedVoice)
        QueueScript(*SharedVoice, VoiceTokens, script);
}
