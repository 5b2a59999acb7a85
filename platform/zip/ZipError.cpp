/*
 * Stores the message both as UTF-8 text for what() and as a QString.
 */
#include "platform/zip/ZipError.h"

ZipError::ZipError(const QString& message)
    : std::runtime_error(message.toStdString())
    , m_message(message)
{
}
