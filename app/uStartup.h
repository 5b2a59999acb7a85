#pragma once

#include <QString>

// The three top-level objects of a run, created in order and destroyed in
// reverse; a test supplies its own.
class StartupSteps {
public:
    virtual ~StartupSteps() = default;
    virtual void CreateDataModule() = 0;
    virtual void CreateMainWindow() = 0;
    virtual void CreateProgressWindow() = 0;
    // Shows the main window and runs the loop until it closes.
    virtual int RunMessageLoop() = 0;
    virtual void DestroyProgressWindow() = 0;
    virtual void DestroyMainWindow() = 0;
    virtual void DestroyDataModule() = 0;
};

// Set in the environment of a copy started because of the date format, so that
// a system that keeps refusing the format does not restart for ever.
inline constexpr char DateFormatRestartVariable[] = "TOLVARN_DATEFORMAT_RESTARTED";

// When the system's short-date format is not "yyyy-MM-dd": sets it, starts the
// program again and returns true (this run must end). A copy that was itself
// started for this reason goes on whatever the format is.
bool EnforceShortDateFormat(const QString& program);

// The end of the data module as a run ends it: written and closed, then
// freed even when that fails.
void EndDataModule();

// The start-up routine over the given steps; returns the exit code.
int RunStartup(StartupSteps& steps, const QString& program);

// Why the program cannot show a window here (no display and no platform
// named), or empty.
QString MissingDisplayMessage();

// The executable's entry.
int RunTolvarn(int argc, char** argv);
