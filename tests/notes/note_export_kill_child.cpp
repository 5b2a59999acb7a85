// Packs the note working files of APPFOLDER into ARCHIVE and kills itself
// (SIGKILL, as a power cut or kill -9 would) once the archive holds 64 KiB:
// note_export_kill_child APPFOLDER ARCHIVE.
#include "core/uDMMain.h"
#include "notes/uNoteExchange.h"

#include <QCoreApplication>
#include <csignal>
#include <sys/resource.h>

namespace {

void killed(int)
{
    std::raise(SIGKILL);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    AppPath = QString::fromLocal8Bit(argv[1]);
    // The write that passes the limit raises SIGXFSZ, here turned into the kill.
    std::signal(SIGXFSZ, killed);
    rlimit limit {};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = 64 * 1024;
    setrlimit(RLIMIT_FSIZE, &limit);
    PackNoteWorkingFiles(QString::fromLocal8Bit(argv[2]));
    return 0;
}
