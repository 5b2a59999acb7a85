#include "core/uGuard.h"

#include "core/uWinPublic.h"
#include "platform/error/UserError.h"

void ShowHandlerError(const std::exception_ptr& error)
{
    QString text;
    try {
        std::rethrow_exception(error);
    } catch (const UserError& e) {
        text = e.message();
    } catch (const std::exception& e) {
        text = QString::fromUtf8(e.what());
    } catch (...) {
        text = QStringLiteral("未知错误");
    }
    ShowError(text);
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
