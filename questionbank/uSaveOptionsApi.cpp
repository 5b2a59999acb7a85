/*
 * Each function runs its dialog modally and returns the chosen id on OK, or an empty string
 * otherwise. The plan manager is parented to the owner's top-level window.
 */
#include "questionbank/uSaveOptionsApi.h"

#include "questionbank/uJiHuaMgr.h"
#include "questionbank/uSaveOptions.h"

QString ShowSaveOptions()
{
    TfrmSaveOptions frmSaveOptions;
    return frmSaveOptions.exec() == QDialog::Accepted ? frmSaveOptions.JieGouID() : QString();
}

QString ShowJiHuaMgr(QWidget* owner)
{
    TfrmJiHuaMgr frmJiHuaMgr(owner ? owner->window() : nullptr);
    return frmJiHuaMgr.exec() == QDialog::Accepted ? frmJiHuaMgr.JiHuaID() : QString();
}
