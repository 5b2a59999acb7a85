#pragma once

#include <QApplication>

class QSocketNotifier;

// The program's application object. An error that an event handler does not
// expect is shown in a message box and abandons the rest of that handler, as
// the framework's default handler does; the program goes on. SIGTERM and
// SIGHUP close the main window normally, so the configuration is written.
class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);
    ~TApplication() override;

    bool notify(QObject* receiver, QEvent* event) override;
    // Shows an error the code did not expect, as the default handler does.
    static void handleException(const std::exception_ptr& error);

signals:
    // A termination signal arrived; the main window should close normally.
    void terminationRequested();

private:
    void installSignalHandlers();
    QSocketNotifier* m_signalNotifier = nullptr;
};
