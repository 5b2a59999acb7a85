#include "app/uListeningPages.h"

#include "app/uTolvarnMain.h"
#include "listening/uFraModuleChi2Eng.h"

void AttachListeningModules(TfrmTolvarnMain& window)
{
    auto* quick = new TfraModuleChi2Eng;
    quick->InitModuleLayout();
    window.setDetailPage(QStringLiteral("tileItemChi2Eng"), quick, [quick] {
        quick->ShowEmailAddresses();
        quick->GetData(QString());
    });
    window.addLayoutStore([quick] { quick->StoreLayout(); });
}
