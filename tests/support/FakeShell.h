#pragma once

#include "platform/shell/Shell.h"

#include <QStringList>

// Records what the code asked of the desktop instead of doing it. Installed
// for its lifetime.
class FakeShell : public Shell {
public:
    FakeShell() { setShell(this); }
    ~FakeShell() override { setShell(nullptr); }
    bool open(const QString& target) override
    {
        opened.append(target);
        return works;
    }
    bool showInFileManager(const QString& fileName) override
    {
        shown.append(fileName);
        return works;
    }
    bool startProgram(const QString& program) override
    {
        started.append(program);
        return true;
    }
    // False: the desktop has no program or file manager to show a file with.
    bool works = true;
    QStringList opened;
    QStringList shown;
    QStringList started;
};
