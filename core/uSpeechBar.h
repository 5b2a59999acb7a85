#pragma once

#include <QObject>

class QAction;
class QComboBox;
class QSpinBox;
class TActionList;

// The stop and pause/resume actions of a module's speech bar. Both act on
// SharedVoice alone, so they also stop, pause and resume what another module
// or the word reading queued there. Each bar keeps its own pause state in the
// tag of its pause action: 0 speaking ("暂停", image 34), 1 paused ("播放",
// image 6). The voice is shared, so "暂停" in one bar after a pause in another
// pauses the voice again rather than resuming it.
class TSpeechBar : public QObject {
    Q_OBJECT
public:
    // Image numbers of the bar's pictures.
    static constexpr int ImagePlay = 6;
    static constexpr int ImageStop = 33;
    static constexpr int ImagePause = 34;

    // Adds actSpeech_Stop and actSpeech_PauseResume to the module's actions.
    explicit TSpeechBar(TActionList* actions);

    QAction* actSpeech_Stop;
    QAction* actSpeech_PauseResume;
    // The stream number of the last stop request (never read).
    unsigned long mm = 0;

    // Tag 0: pauses the voice and turns the action into "播放"; tag 1: resumes
    // it and turns the action back into "暂停"; any other tag does nothing.
    void actSpeech_PauseResumeExecute();
    // Drops everything queued and being spoken; the voice stays paused when it
    // was, and the pause action is left as it is.
    void actSpeech_StopExecute();
};

// The image number shown by a speech-bar action.
int SpeechActionImage(const QAction* action);

// Fills the box with the voice names of the data module and selects the
// stored voice; a stored index outside the installed voices is stored as 0
// first. Afterwards every choice in the box is written to the setting.
void BindVoiceBox(QComboBox* box, int* setting);
// The speaking-rate box: -5 to 5, showing the setting and writing every change to it.
void BindRateBox(QSpinBox* box, int* setting);
