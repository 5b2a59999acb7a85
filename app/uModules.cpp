#include "app/uModules.h"

#include "app/uQuestionInputAdapter.h"
#include "app/uTolvarnMain.h"
#include "questionbank/uFraModuleQuestionInput.h"

#include <QPointer>

void CreateModules(TfrmTolvarnMain& window)
{
    auto* questionInput = new TfraModuleQuestionInput;
    fraModuleQuestionInput = questionInput;
    questionInput->InitModuleLayout();
    window.attachModule(QStringLiteral("tileItemQuestionInput"), questionInput);
    window.setQuestionInput(new TQuestionInputAdapter(questionInput, &window));
    window.capture.CaptureBMP = [module = QPointer<TfraModuleQuestionInput>(questionInput)](const QImage& bitmap, int target) {
        if (module)
            module->CaptureBMP(bitmap, target);
    };
}
