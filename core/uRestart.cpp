/*
 * One process-wide flag records a restart request; StartRequestedRestart clears it before starting
 * the program through the shell, so it fires once.
 */
#include "core/uRestart.h"

#include "platform/shell/Shell.h"

namespace {
bool g_restartRequested = false;
}

void RequestRestart()
{
    g_restartRequested = true;
}

bool RestartRequested()
{
    return g_restartRequested;
}

bool StartRequestedRestart(const QString& program)
{
    if (!g_restartRequested)
        return false;
    g_restartRequested = false;
    return shell().startProgram(program);
}
