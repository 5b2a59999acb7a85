#pragma once

#include <QImage>
#include <QString>
#include <functional>

// Why a capture key is refused; None when the capture may go ahead.
enum class TCaptureRefusal { None, Capturing, TooManyQuestions, NoQuestion };

// The checks in their order: a capture under way, MaxCaptureItems or more
// question pages, a target other than a new question with no page to take it.
TCaptureRefusal CaptureRefusal(int captureState, int questionCount, int target);
// The alert of a refusal; empty for None.
QString CaptureRefusalText(TCaptureRefusal refusal);

// What one capture asks of the main window and the modules.
struct TCaptureSteps {
    // Question pages of the question input module.
    std::function<int()> QuestionCount;
    std::function<void()> Minimize;
    // Shows the capture window modally: the selected picture, or a null
    // picture when the user cancelled.
    std::function<QImage()> CaptureScreen;
    // The question input module's CaptureBMP.
    std::function<void(const QImage& bitmap, int target)> CaptureBMP;
};

// The action of the four capture keys (target 0 new question, 1 current
// question, 2 its answer, 3 its annex). A refusal shows its alert ("警告", no
// picture) and returns false, changing nothing. Otherwise CaptureState is 1
// while the window is minimised, 300 ms pass so that it is off the screen,
// and the capture window runs; a confirmed picture goes to CaptureBMP. The
// window stays minimised. CaptureState is 0 again however this ends, an error
// being thrown on.
bool RunCapture(const TCaptureSteps& steps, int target);

// The capture window over the screen under the mouse, run modally; the
// selected picture, or a null picture when cancelled.
QImage CaptureScreenWithForm();
