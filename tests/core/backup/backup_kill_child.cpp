// Runs one silent backup of the program folder into ARCHIVE and kills itself
// (SIGKILL, as a power cut or kill -9 would) once part of the archive has been
// written: backup_kill_child APPFOLDER ARCHIVE.
#include "core/uBackup.h"
#include "core/uDMMain.h"

#include <QCoreApplication>
#include <csignal>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    AppPath = QString::fromLocal8Bit(argv[1]);
    TBackupHooks hooks;
    hooks.Progress = [](double done) {
        if (done >= 0.3)
            std::raise(SIGKILL);
    };
    TBackupRestore(hooks).DoBackup(QString::fromLocal8Bit(argv[2]));
    return 0;
}
