#pragma once

#include <QObject>
#include <exception>
#include <functional>
#include <utility>

// The one error channel of the program's handlers. An exception must never
// cross Qt's signal or event code, so every handler that can fail is run
// through here: its error is shown in a message box (the text of a UserError,
// else what() of the exception) and the rest of the handler is abandoned; the
// program goes on.

// Shows the error of a handler that failed.
void ShowHandlerError(const std::exception_ptr& error);

// Runs a handler; returns false when it failed (its error was shown).
bool RunGuarded(const std::function<void()>& handler);

// connect() for a handler that may fail: the handler runs through RunGuarded.
// It takes the signal's arguments, or a leading part of them, as connect()
// allows for any functor.
template <typename Sender, typename Signal, typename Handler>
QMetaObject::Connection ConnectGuarded(const Sender* sender, Signal signal, const QObject* context, Handler handler)
{
    return QObject::connect(sender, signal, context, [handler = std::move(handler)](auto&&... args) mutable {
        RunGuarded([&] { handler(std::forward<decltype(args)>(args)...); });
    });
}
