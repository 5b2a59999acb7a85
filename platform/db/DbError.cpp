/*
 * Builds a database error that keeps its message and numeric code.
 */
#include "platform/db/DbError.h"

DbError::DbError(const QString& message, int code)
    : std::runtime_error(message.toStdString())
    , m_message(message)
    , m_code(code)
{
}
