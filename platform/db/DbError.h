#pragma once

#include "platform/error/UserError.h"

// A database failure with a message fit to show the user.
class DbError : public UserError {
public:
    explicit DbError(const QString& message, int code = 0)
        : UserError(message)
        , m_code(code)
    {
    }
    int code() const { return m_code; }

private:
    int m_code;
};
