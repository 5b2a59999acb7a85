#pragma once

#include "platform/speech/SpObjectToken.h"

#include <QList>

// The installed voices in catalogue order; stored voice settings are indexes
// into this list.
class SpObjectTokens {
public:
    SpObjectTokens() = default;
    explicit SpObjectTokens(const QList<SpObjectToken>& tokens);

    int Count() const { return int(m_tokens.size()); }
    // Throws SpeechError when index is outside 0 .. Count() - 1.
    SpObjectToken Item(int index) const;

private:
    QList<SpObjectToken> m_tokens;
};
