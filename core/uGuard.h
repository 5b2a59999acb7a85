#pragma once

#include <QObject>
#include <cstddef>
#include <exception>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

// The one error channel of the program's handlers. An exception must never
// cross Qt's signal or event code, so every handler that can fail is run
// through here: its error is shown in a message box (the text of a UserError,
// else what() of the exception) and the rest of the handler is abandoned; the
// program goes on.

// The text an error shows: the message of a UserError, else what().
QString ErrorText(const std::exception_ptr& error);

// Shows the error of a handler that failed.
void ShowHandlerError(const std::exception_ptr& error);

// Runs a handler; returns false when it failed (its error was shown).
bool RunGuarded(const std::function<void()>& handler);

// Shows the error once control is back in the event loop, for places where no
// window may open now (the application's last resort, a destructor). A text
// already waiting to be shown is not queued a second time.
void ShowErrorLater(const std::exception_ptr& error);

// Runs a step of a destructor, which must never let an error out: a failure is
// shown once control is back in the event loop.
void RunInDestructor(const std::function<void()>& step) noexcept;

namespace guard_detail {

template <typename Handler, typename Tuple, std::size_t... I>
constexpr bool invocableWithPrefix(std::index_sequence<I...>)
{
    return std::is_invocable_v<Handler&, std::tuple_element_t<I, Tuple>...>;
}

// Calls the handler with the longest leading part of the arguments it takes,
// as connect() does for a slot with fewer parameters than the signal.
template <std::size_t N, typename Handler, typename Tuple>
void invokePrefix(Handler& handler, Tuple& args)
{
    if constexpr (invocableWithPrefix<Handler, Tuple>(std::make_index_sequence<N>{})) {
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            std::invoke(handler, std::get<I>(args)...);
        }(std::make_index_sequence<N>{});
    } else {
        static_assert(N > 0, "the handler takes no leading part of the signal's arguments");
        if constexpr (N > 0)
            invokePrefix<N - 1>(handler, args);
    }
}

} // namespace guard_detail

// connect() for a handler that may fail: the handler runs through RunGuarded.
// It takes the signal's arguments, or a leading part of them, as connect()
// allows for any slot.
template <typename Sender, typename Signal, typename Handler>
QMetaObject::Connection ConnectGuarded(const Sender* sender, Signal signal, const QObject* context, Handler handler)
{
    return QObject::connect(sender, signal, context, [handler = std::move(handler)](auto&&... args) mutable {
        auto packed = std::forward_as_tuple(args...);
        RunGuarded([&] { guard_detail::invokePrefix<sizeof...(args)>(handler, packed); });
    });
}

// The same with a member function of the receiver as the handler.
template <typename Sender, typename Signal, typename Receiver, typename Method>
    requires std::is_member_function_pointer_v<Method>
QMetaObject::Connection ConnectGuarded(const Sender* sender, Signal signal, Receiver* receiver, Method method)
{
    return ConnectGuarded(sender, signal, static_cast<const QObject*>(receiver),
        [receiver, method](auto&&... args) -> decltype(std::invoke(method, receiver, std::forward<decltype(args)>(args)...)) {
            return std::invoke(method, receiver, std::forward<decltype(args)>(args)...);
        });
}
