/*
 * Builds the two listening modules and lays each out once. Each is attached to its tile with a
 * refresh that runs on every opening, and its layout store is queued for the window's end.
 */
#include "app/uListeningPages.h"

#include "app/uTolvarnMain.h"
#include "core/uGuard.h"
#include "listening/uFraModuleChi2Eng.h"
#include "listening/uFraModuleShortEssay.h"

void AttachQuickDictation(TfrmTolvarnMain& window)
{
    auto* quick = new TfraModuleChi2Eng;
    quick->InitModuleLayout();
    window.attachModule(QStringLiteral("tileItemChi2Eng"), quick, [quick] {
        quick->ShowEmailAddresses();
        quick->GetData(QString());
    });
    window.addLayoutStore([quick] { quick->StoreLayout(); });
}

void AttachShortEssays(TfrmTolvarnMain& window)
{
    auto* shortEssay = new TfraModuleShortEssay;
    shortEssay->InitModuleLayout();
    window.attachModule(QStringLiteral("tileItemShortEssay"), shortEssay,
        [shortEssay] { RunGuarded([shortEssay] { shortEssay->OpenModule(); }); });
    window.addLayoutStore([shortEssay] { shortEssay->StoreLayout(); });
}
