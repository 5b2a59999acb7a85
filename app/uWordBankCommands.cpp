/*
 * Fills the window's two word-bank tile commands; each builds its dialog on the stack under owner,
 * runs it modally, and frees it when exec returns.
 */
#include "app/uWordBankCommands.h"

#include "app/uTolvarnMain.h"
#include "notes/uDictionary.h"
#include "notes/uEditBasicWords.h"

void AttachWordBankCommands(TfrmTolvarnMain& window)
{
    window.commands.editBasicWords = [](QWidget* owner) {
        TfrmEditBasicWords dialog(owner);
        dialog.exec();
    };
    window.commands.dictionary = [](QWidget* owner) {
        TfrmDictionary dialog(owner);
        dialog.exec();
    };
}
