#pragma once

#include <QString>
#include <stdexcept>

// A database failure with a message fit to show the user.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& message, int code = 0);
    QString message() const { return m_message; }
    int code() const { return m_code; }

private:
    QString m_message;
    int m_code;
};
