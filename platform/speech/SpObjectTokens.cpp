/*
 * Keeps a copy of the token list and returns tokens by value after checking the index.
 */
#include "platform/speech/SpObjectTokens.h"

#include "platform/speech/SpeechError.h"

SpObjectTokens::SpObjectTokens(const QList<SpObjectToken>& tokens)
    : m_tokens(tokens)
{
}

SpObjectToken SpObjectTokens::Item(int index) const
{
    // Both bounds are checked, so -1 or Count() throws instead of reaching QList::at.
    if (index < 0 || index >= m_tokens.size())
        throw SpeechError(QStringLiteral("语音索引 %1 超出范围（共 %2 个语音）").arg(index).arg(m_tokens.size()));
    return m_tokens.at(index);
}
