/*
 * Creates a module's stop and pause/resume actions in its action list and keeps each action's
 * picture in step with an image number stored on the action. The pause action flips between
 * pausing and resuming SharedVoice, using the action's tag as its state. The two Bind functions
 * tie a voice box and a rate box to int settings the caller owns. Their lambdas write through the
 * pointer for as long as the box lives, so the setting must outlive the box.
 */
#include "core/uSpeechBar.h"

#include "core/uActionList.h"
#include "core/uDMMain.h"

#include "platform/speech/SpVoice.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QSpinBox>
#include <QStyle>

namespace {

// SpeechActionImage reads the number back under this name, so every picture change goes through
// setImage.
const char* const ImageProperty = "imageIndex";

void setImage(QAction* action, int image)
{
    action->setProperty(ImageProperty, image);
    // Any number other than ImageStop and ImagePause, ImagePlay included, gets the play icon.
    QStyle::StandardPixmap pixmap = QStyle::SP_MediaPlay;
    if (image == TSpeechBar::ImageStop)
        pixmap = QStyle::SP_MediaStop;
    else if (image == TSpeechBar::ImagePause)
        pixmap = QStyle::SP_MediaPause;
    action->setIcon(QApplication::style()->standardIcon(pixmap));
}

} // namespace

int SpeechActionImage(const QAction* action)
{
    // An action never given a picture has no such property, and its empty QVariant converts to 0.
    return action->property(ImageProperty).toInt();
}

TSpeechBar::TSpeechBar(TActionList* actions)
    : QObject(actions)
{
    actSpeech_Stop = actions->addAction(QStringLiteral("actSpeech_Stop"), QStringLiteral("停止"));
    setImage(actSpeech_Stop, ImageStop);
    actSpeech_PauseResume = actions->addAction(QStringLiteral("actSpeech_PauseResume"), QStringLiteral("暂停"), 0);
    setImage(actSpeech_PauseResume, ImagePause);
    connect(actSpeech_Stop, &QAction::triggered, this, &TSpeechBar::actSpeech_StopExecute);
    connect(actSpeech_PauseResume, &QAction::triggered, this, &TSpeechBar::actSpeech_PauseResumeExecute);
}

void TSpeechBar::actSpeech_PauseResumeExecute()
{
    QAction* action = actSpeech_PauseResume;
    const int tag = TActionList::tag(action);
    if (tag != 0 && tag != 1)
        return;
    const bool pause = tag == 0;
    // With no voice the action still flips, so the next press flips it back.
    if (SharedVoice) {
        if (pause)
            SharedVoice->Pause();
        else
            SharedVoice->Resume();
    }
    TActionList::setTag(action, pause ? 1 : 0);
    setImage(action, pause ? ImagePlay : ImagePause);
    action->setText(pause ? QStringLiteral("播放") : QStringLiteral("暂停"));
}

void TSpeechBar::actSpeech_StopExecute()
{
    if (SharedVoice)
        SharedVoice->Speak(QString(), SVSFPurgeBeforeSpeak, &mm);
}

void BindVoiceBox(QComboBox* box, int* setting)
{
    // Blocking keeps clear() and the refill from reaching connections already on the box, such as
    // the lambda of an earlier call, which would otherwise overwrite the setting.
    const QSignalBlocker blocker(box);
    box->clear();
    if (dmMain)
        box->addItems(dmMain->cbbItemVoices->items());
    // With 3 voices, a stored 7 becomes 0.
    if (*setting < 0 || *setting >= VoiceTokens.Count())
        *setting = 0;
    // With no dmMain the box is empty, so -1 selects nothing while the setting keeps its value.
    box->setCurrentIndex(*setting < box->count() ? *setting : -1);
    QObject::connect(box, &QComboBox::currentIndexChanged, box, [setting](int index) {
        // The -1 sent when the box is cleared later is ignored, so the stored voice survives.
        if (index >= 0)
            *setting = index;
    });
}

void BindRateBox(QSpinBox* box, int* setting)
{
    const QSignalBlocker blocker(box);
    // The range comes first, so a stored 8 shows as 5. The setting itself stays 8 until the user
    // changes the box, since signals are blocked.
    box->setRange(-5, 5);
    box->setValue(*setting);
    QObject::connect(box, &QSpinBox::valueChanged, box, [setting](int value) { *setting = value; });
}
