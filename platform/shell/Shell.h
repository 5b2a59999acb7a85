#pragma once

#include <QString>
#include <QStringList>

// What the program asks of the desktop: opening files and web pages, showing a
// file in the file manager, and starting itself again. Nothing here ever runs
// a command built from data.
class Shell {
public:
    virtual ~Shell() = default;
    // Opens an http/https address in the browser or an existing local file with
    // its program. Anything else is refused with false.
    virtual bool open(const QString& target) = 0;
    // Shows the file selected in a file-manager window, or its folder.
    virtual bool showInFileManager(const QString& fileName) = 0;
    // Starts the program file again, detached, with no arguments.
    virtual bool startProgram(const QString& program) = 0;

    // True for a text the shell may open: an http or https address, or a local file.
    static bool isOpenable(const QString& target);
};

Shell& shell();
// Installs a shell (not owned); nullptr restores the desktop one.
void setShell(Shell* shell);
