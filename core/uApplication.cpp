#include "core/uApplication.h"
#include "core/uCellEditor.h"
#include "core/uEditorTabExit.h"
#include "core/uFocusReturn.h"

#include "core/uGuard.h"
#include "core/uQtTranslator.h"
#include "core/uSkin.h"
#include "core/uWinPublic.h"

#include <QDialog>
#include <QLocale>
#include <QLoggingCategory>
#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {
int g_signalFds[2] = {-1, -1};
bool g_terminating = false;

void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] auto written = ::write(g_signalFds[0], &byte, 1);
}
}

TApplication::TApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("tolvarn"));
    setStyle(new TProgramStyle);
    setQuitOnLastWindowClosed(true);
    // Qt's own texts and formats (standard dialogs, file types, numbers) are
    // Chinese, as the rest of the program is, whatever the system's language.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    InstallQtTranslations(*this);
    installEventFilter(new TEditorTabExit(this));
    installEventFilter(new TFocusReturn(this));
    installEventFilter(new TCommitEditorsOnClose(this));
    installSignalHandlers();
}

TApplication::~TApplication()
{
    if (g_signalFds[0] >= 0) {
        std::signal(SIGTERM, SIG_DFL);
        std::signal(SIGHUP, SIG_DFL);
        ::close(g_signalFds[0]);
        ::close(g_signalFds[1]);
        g_signalFds[0] = g_signalFds[1] = -1;
    }
}

void TApplication::installSignalHandlers()
{
    // A signal handler may only write to a socket; the notifier turns that into
    // an ordinary event of the main loop.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalFds) != 0)
        return;
    m_signalNotifier = new QSocketNotifier(g_signalFds[1], QSocketNotifier::Read, this);
    connect(m_signalNotifier, &QSocketNotifier::activated, this, [this] {
        char byte;
        [[maybe_unused]] auto got = ::read(g_signalFds[1], &byte, 1);
        terminate();
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}

bool TApplication::terminating()
{
    return g_terminating;
}

void TApplication::terminate()
{
    g_terminating = true;
    // Innermost first: each one's exec() returns once control is back in its loop.
    for (int guard = 0; guard < 32; ++guard) {
        QWidget* modal = activeModalWidget();
        if (!modal)
            break;
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        if (modal->isVisible())
            modal->hide();
    }
    // Without a main window yet (a start-up message was open) the start-up
    // sees terminating() and goes straight to its end.
    emit terminationRequested();
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    // The last resort only: handlers catch their own errors (ConnectGuarded,
    // RunGuarded). One that got this far has crossed Qt's code, so no window
    // opens from inside it: the event is dropped and the error shown once
    // control is back in the event loop.
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        qCritical("tolvarn: an error escaped a handler (%s, event %d): %s",
            receiver ? receiver->metaObject()->className() : "none", event ? int(event->type()) : -1,
            qPrintable(ErrorText(std::current_exception())));
        ShowErrorLater(std::current_exception());
        return false;
    }
}

void TApplication::handleException(const std::exception_ptr& error)
{
    ShowHandlerError(error);
}
