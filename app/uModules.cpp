#include "app/uModules.h"

#include "app/uQuestionInputAdapter.h"
#include "app/uTolvarnMain.h"
#include "app/uListeningPages.h"
#include "app/uNoteMgrAttach.h"
#include "app/uWordBankCommands.h"
#include "notes/uNotePrint.h"
#include "core/uDMMain.h"
#include "core/uGuard.h"
#include "questionbank/uFraModuleQuestionBank.h"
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

    // The other modules list the database: a window built without a data
    // module (the launcher's own tests) keeps their empty pages.
    if (!dmMain)
        return;
    InstallNotePrintSource();
    AttachNoteManager(window);
    AttachListeningModules(window);
    AttachWordBankCommands(window);

    auto* questionBank = new TfraModuleQuestionBank;
    questionBank->InitModuleLayout();
    RunGuarded([questionBank] { questionBank->GetData(); });
    ConnectGuarded(questionBank, &TfraModuleQuestionBank::OnEditQuestions, &window, &TfrmTolvarnMain::EditQuestions);
    // Categories and directories too: the save options of the question input
    // add them while the bank is away.
    window.attachModule(QStringLiteral("tileItemQuestionBank"), questionBank,
        [questionBank] { RunGuarded([questionBank] { questionBank->GetData(); }); });
    window.addLayoutStore([questionBank] { questionBank->StoreLayouts(); });
}
