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

namespace {

void AttachQuestionInput(TfrmTolvarnMain& window)
{
    auto* questionInput = new TfraModuleQuestionInput;
    fraModuleQuestionInput = questionInput;
    questionInput->InitModuleLayout();
    window.attachModule(QStringLiteral("tileItemQuestionInput"), questionInput);
    window.setQuestionInput(new TQuestionInputAdapter(questionInput, &window));
}

void AttachQuestionBank(TfrmTolvarnMain& window)
{
    auto* questionBank = new TfraModuleQuestionBank;
    questionBank->InitModuleLayout();
    ConnectGuarded(questionBank, &TfraModuleQuestionBank::OnEditQuestions, &window, &TfrmTolvarnMain::EditQuestions);
    // Listed on every opening, the first included: categories and directories
    // too, which the save options of the question input add while the bank is
    // away.
    window.attachModule(QStringLiteral("tileItemQuestionBank"), questionBank,
        [questionBank] { RunGuarded([questionBank] { questionBank->TileOpened(); }); });
    window.addLayoutStore([questionBank] { questionBank->StoreLayouts(); });
}

} // namespace

void CreateModules(TfrmTolvarnMain& window)
{
    // The question input is built when its tile first opens, or when a
    // capture or the bank first hands it questions: until then it has none.
    window.setPageBuilder(QStringLiteral("tileItemQuestionInput"), [&window] { AttachQuestionInput(window); });
    window.capture.CaptureBMP = [&window](const QImage& bitmap, int target) {
        auto* module = qobject_cast<TfraModuleQuestionInput*>(window.detailPage(QStringLiteral("tileItemQuestionInput")));
        if (module)
            module->CaptureBMP(bitmap, target);
    };

    // The other modules list the database: a window built without a data
    // module (the launcher's own tests) keeps their empty pages.
    if (!dmMain)
        return;
    InstallNotePrintSource();
    AttachWordBankCommands(window);
    // The other pages are built when their tile first opens: each lists its
    // data on every opening anyway, and nothing outside the page needs it
    // before then.
    window.setPageBuilder(QStringLiteral("tileItemNoteMgr"), [&window] { AttachNoteManager(window); });
    window.setPageBuilder(QStringLiteral("tileItemChi2Eng"), [&window] { AttachQuickDictation(window); });
    window.setPageBuilder(QStringLiteral("tileItemShortEssay"), [&window] { AttachShortEssays(window); });
    window.setPageBuilder(QStringLiteral("tileItemQuestionBank"), [&window] { AttachQuestionBank(window); });
}
