#pragma once

#include <QString>
#include <stdexcept>

// A failure the user is told about: its message is the text shown in the
// message box. Every layer's error class derives from it, so one catch at a
// handler's boundary shows any of them. Header-only so that every platform
// folder may derive from it without depending on another library.
class UserError : public std::runtime_error {
public:
    explicit UserError(const QString& message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};
