// Runs one silent backup of the program folder into ARCHIVE and kills itself
// (SIGKILL, as a power cut or kill -9 would) once part of the archive has been
// written: backup_kill_child APPFOLDER ARCHIVE.
// Or lists partial files as under way and ends without taking them off the
// list: backup_kill_child --list APPFOLDER FILE...
#include "core/uBackup.h"
#include "core/uBackupLeftovers.h"
#include "core/uDMMain.h"

#include <QCoreApplication>
#include <csignal>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc >= 3 && QByteArray(argv[1]) == "--list") {
        for (int i = 3; i < argc; ++i)
            ArchiveWriteStarted(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[i]));
        return 0;
    }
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
