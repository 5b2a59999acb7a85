#pragma once

#include "listening/uSpeechThread.h"

#include <QString>
#include <QStringList>

#include <functional>

// The dictation lines of a note ("english<kind digit>=chinese"), read from the
// database on the main thread.
using TDictationLinesSource = std::function<QStringList(const QString& noteId)>;
QStringList LoadNoteDictationLines(const QString& noteId);

// Dictates the words, phrases and sentences of one note live on SharedVoice.
// The note is read and the script built in the constructor, on the main
// thread, so the job never shares the database connection or the settings
// with it; the thread hands the script back to the main thread to be queued.
class TThd_Dictation : public TSpeechThread {
    Q_OBJECT
public:
    // ivOption: 0 both sides, 1 English only, 2 Chinese only (any other value
    // counts as 0). A note that cannot be read ends the job quietly.
    TThd_Dictation(bool suspend, const QString& iid, int ivOption,
        const TDictationLinesSource& source = &LoadNoteDictationLines);

protected:
    void Execute() override;

private:
    QString noteid;
    int vOption;
    TSpeechScript m_script;
    bool m_loaded = false;
};
