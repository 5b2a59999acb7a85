/*
 * Hands out the installed dialog service, or a Qt service created on first use.
 */
#include "core/uDialogs.h"

#include "core/uQtDialogs.h"

namespace {
DialogService* g_service = nullptr;
}

DialogService& dialogs()
{
    static QtDialogService qtService;
    return g_service ? *g_service : qtService;
}

void setDialogs(DialogService* service)
{
    g_service = service;
}
