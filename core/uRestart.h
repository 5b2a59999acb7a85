#pragma once

#include <QString>

// A restore ends the run and the program starts again. The new copy is started
// only after this run has shut down - module layouts stored, hot keys
// released, configuration written - so that it reads the restored files and
// can take the hot keys.
void RequestRestart();
bool RestartRequested();
// For the start-up routine, after the data module is gone: starts the program
// again when a restart was asked for, once. Returns whether it did.
bool StartRequestedRestart(const QString& program);
