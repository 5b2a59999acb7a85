/*
 * Holds one voice's attributes; a missing name yields QMap's default, an empty QString.
 */
#include "platform/speech/SpObjectToken.h"

SpObjectToken::SpObjectToken(const QMap<QString, QString>& attributes)
    : m_attributes(attributes)
{
}

QString SpObjectToken::GetAttribute(const QString& name) const
{
    return m_attributes.value(name);
}
