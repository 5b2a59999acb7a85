#include "core/uGuard.h"

#include "core/uWinPublic.h"
#include "platform/error/UserError.h"

#include <QCoreApplication>
#include <QMutex>
#include <QSet>

QString ErrorText(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const UserError& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("未知错误");
    }
}

void ShowHandlerError(const std::exception_ptr& error)
{
    const QString text = ErrorText(error);
    // A failing message box must not turn a handled error into an escaped one.
    try {
        ShowError(text);
    } catch (...) {
        qCritical("tolvarn: %s", qPrintable(text));
    }
}

bool RunGuarded(const std::function<void()>& handler)
{
    try {
        handler();
        return true;
    } catch (...) {
        ShowHandlerError(std::current_exception());
        return false;
    }
}

void ShowErrorLater(const std::exception_ptr& error)
{
    const QString text = ErrorText(error);
    // Texts queued or on screen: an error repeated by every event of a broken
    // window asks once, not once per event. Any thread may get here; the box
    // opens on the main thread.
    static QMutex lock;
    static QSet<QString> waiting;
    {
        const QMutexLocker locked(&lock);
        if (!QCoreApplication::instance() || waiting.contains(text)) {
            qCritical("tolvarn: %s", qPrintable(text));
            return;
        }
        waiting.insert(text);
    }
    QMetaObject::invokeMethod(QCoreApplication::instance(), [error, text] {
        ShowHandlerError(error);
        const QMutexLocker locked(&lock);
        waiting.remove(text);
    }, Qt::QueuedConnection);
}

void RunInDestructor(const std::function<void()>& step) noexcept
{
    try {
        step();
    } catch (...) {
        try {
            ShowErrorLater(std::current_exception());
        } catch (...) {
        }
    }
}
