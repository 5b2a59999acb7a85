#include "questionbank/uSaveOptionsApi.h"

#include "questionbank/uJiHuaMgr.h"
#include "questionbank/uSaveOptions.h"

QString ShowSaveOptions()
{
    TfrmSaveOptions frmSaveOptions;
    return frmSaveOptions.exec() == QDialog::Accepted ? frmSaveOptions.JieGouID() : QString();
}

QString ShowJiHuaMgr()
{
    TfrmJiHuaMgr frmJiHuaMgr;
    return frmJiHuaMgr.exec() == QDialog::Accepted ? frmJiHuaMgr.JiHuaID() : QString();
}
