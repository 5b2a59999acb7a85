#include "core/uGuard.h"

#include "core/uWinPublic.h"
#include "platform/error/UserError.h"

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
