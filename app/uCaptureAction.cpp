/*
 * Gates the capture keys and runs one capture through callbacks the caller supplies.
 * CaptureRefusal checks the state, the page count and the target in order. RunCapture alerts and
 * stops on a refusal. Otherwise it marks CaptureState busy, minimises, waits, captures and
 * forwards any picture. CaptureScreenWithForm is a modal selection window that can serve as the
 * capture step.
 */
#include "app/uCaptureAction.h"

#include "platform/capture/CaptureView.h"
#include "questionbank/uCapture.h"
#include "core/uConst.h"
#include "core/uDMMain.h"
#include "core/uDialogs.h"

// The first matching check wins, so state 1 with 500 pages gives Capturing. Target 0 needs no
// page, while targets 1 to 3 need one.
TCaptureRefusal CaptureRefusal(int captureState, int questionCount, int target)
{
    if (captureState == 1)
        return TCaptureRefusal::Capturing;
    if (questionCount >= MaxCaptureItems)
        return TCaptureRefusal::TooManyQuestions;
    if (target > 0 && questionCount == 0)
        return TCaptureRefusal::NoQuestion;
    return TCaptureRefusal::None;
}

QString CaptureRefusalText(TCaptureRefusal refusal)
{
    switch (refusal) {
    case TCaptureRefusal::None:
        break;
    case TCaptureRefusal::Capturing:
        return QStringLiteral("当前正处于截屏状态，请取消或完成采集动作才能继续！");
    case TCaptureRefusal::TooManyQuestions:
        // Two lines; a bare carriage return would not break the line here.
        return QStringLiteral("请将现有题目处理完毕后再继续采集！\n一次性采集过多，容易导致系统不稳定...");
    case TCaptureRefusal::NoQuestion:
        return QStringLiteral("请先创建或抓取题目！");
    }
    return {};
}

bool RunCapture(const TCaptureSteps& steps, int target)
{
    // A missing counter counts as zero pages.
    const int questions = steps.QuestionCount ? steps.QuestionCount() : 0;
    const TCaptureRefusal refusal = CaptureRefusal(CaptureState, questions, target);
    if (refusal != TCaptureRefusal::None) {
        dialogs().alert(QStringLiteral("警告"), CaptureRefusalText(refusal), -1);
        return false;
    }

    // Resets CaptureState on every exit, a thrown error included, so the keys are not left
    // refused.
    struct Idle {
        ~Idle() { CaptureState = 0; }
    } idleAtEnd;
    CaptureState = 1;
    if (steps.Minimize)
        steps.Minimize();
    dialogs().pause(300);
    const QImage picture = steps.CaptureScreen ? steps.CaptureScreen() : QImage();
    if (!picture.isNull() && steps.CaptureBMP)
        steps.CaptureBMP(picture, target);
    return true;
}

QImage CaptureScreenWithForm()
{
    // No owner: a window minimised in the background must not take the
    // capture window down with it.
    TfrmCapture frmCapture;
    frmCapture.Init();
    QImage picture;
    if (frmCapture.exec() == QDialog::Accepted)
        picture = frmCapture.selectionImage();
    frmCapture.img1->blank();
    return picture;
}
