#pragma once

#include "listening/uSpeechScript.h"

#include <QStringList>
#include <QThread>

#include <functional>

// A live speech job on a thread of its own. The derived class starts it at
// the end of its constructor; nobody keeps the object or waits for it, and it
// deletes itself when its body has ended. An error ends the job quietly:
// nothing escapes the thread.
class TSpeechThread : public QThread {
    Q_OBJECT
protected:
    TSpeechThread();
    // The job's body, on the thread.
    virtual void Execute() = 0;
    // Runs fn on the main thread and waits for it; its error is thrown here.
    static void Synchronize(const std::function<void()>& fn);

private:
    void run() final;
};

class TIniOptions;

// A job whose script is made from lines of text. The script is built from the
// settings and queued on the main thread; the thread only hands it over and
// waits.
class TLinesSpeechThread : public TSpeechThread {
    Q_OBJECT
protected:
    using ScriptBuilder = TSpeechScript (*)(const QStringList& lines, const TIniOptions& options);
    // The lines are copied now.
    TLinesSpeechThread(const QStringList& iItems, ScriptBuilder build);
    void Execute() override;

private:
    void SpeakScript();
    QStringList Items;
    ScriptBuilder m_build;
};

// Queues the script on SharedVoice behind whatever it still has to say.
// Main thread only, so that a script's voice and rate cannot be changed by
// another speaker half-way through queuing it. Throws SpeechError when no
// voice is installed.
void SpeakLive(const TSpeechScript& script);
