#pragma once

#include <QApplication>

class QSocketNotifier;

// The program's application object. Handlers show their own errors through
// the guarded connect (core/uGuard.h); an error that still reaches the event
// loop is shown once control is back in the loop. SIGTERM and SIGHUP end the program from wherever they
// come: open modal windows close, no new one waits for an answer, and the main
// window closes normally, so the configuration is written if it can be.
class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);
    ~TApplication() override;

    bool notify(QObject* receiver, QEvent* event) override;
    // Shows an error the code did not expect, as the default handler does;
    // for code outside Qt's signal and event handling.
    static void handleException(const std::exception_ptr& error);
    // A termination signal has arrived: the run is ending.
    static bool terminating();

signals:
    // A termination signal arrived; the main window should close normally.
    void terminationRequested();

private:
    void installSignalHandlers();
    void terminate();
    QSocketNotifier* m_signalNotifier = nullptr;
};
