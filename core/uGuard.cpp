#include "core/uGuard.h"

#include "core/uWinPublic.h"
#include "platform/error/UserError.h"

#include <QCoreApplication>
#include <QSet>
#include <QTimer>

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
    // window asks once, not once per event.
    static QSet<QString> waiting;
    if (!QCoreApplication::instance() || waiting.contains(text)) {
        qCritical("tolvarn: %s", qPrintable(text));
        return;
    }
    waiting.insert(text);
    QTimer::singleShot(0, QCoreApplication::instance(), [error, text] {
        ShowHandlerError(error);
        waiting.remove(text);
    });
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
