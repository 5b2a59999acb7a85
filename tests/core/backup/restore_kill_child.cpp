// Runs one restore and kills itself (SIGKILL, as a power cut or kill -9 would)
// when the swap reaches the given step: restore_kill_child ARCHIVE FOLDER STEP.
#include "core/uBackup.h"

#include <QCoreApplication>
#include <csignal>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4)
        return 2;
    const int killAt = QByteArray(argv[3]).toInt();
    SetRestoreStepHook([killAt](int step) {
        if (step == killAt)
            std::raise(SIGKILL);
    });
    RestoreBackupArchive(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
    return 0;
}
