/*
 * Splits a Speak text into text and silence pieces by finding silence elements with one regular
 * expression and keeping the non-blank text between them.
 */
#include "platform/speech/SpeechMarkup.h"

#include <QRegularExpression>

#include <limits>

QList<SpeechPiece> parseSpeechMarkup(const QString& text)
{
    QList<SpeechPiece> pieces;
    if (text.isEmpty())
        return pieces;
    // Only a leading '<' makes markup, so a text that begins with a blank is plain text.
    if (!text.startsWith(QLatin1Char('<'))) {
        pieces.append({ SpeechPiece::Text, text, 0 });
        return pieces;
    }

    // Compiled once; accepts double or single quoted digits, an optional self-closing slash and an
    // optional closing tag, in any letter case.
    static const QRegularExpression silence(
        QString::fromLatin1(R"re(<\s*silence\s+msec\s*=\s*(?:"(\d+)"|'(\d+)')\s*/?\s*>(?:\s*<\s*/\s*silence\s*>)?)re"),
        QRegularExpression::CaseInsensitiveOption);
    auto addText = [&pieces](const QString& part) {
        if (!part.trimmed().isEmpty())
            pieces.append({ SpeechPiece::Text, part, 0 });
    };
    qsizetype from = 0;
    for (auto it = silence.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        addText(text.mid(from, match.capturedStart() - from));
        const QString digits = match.captured(1).isEmpty() ? match.captured(2) : match.captured(1);
        bool ok = false;
        const qlonglong ms = digits.toLongLong(&ok);
        // Digits beyond int range, or too many for qlonglong so that toLongLong fails, become the
        // int maximum, e.g. msec="99999999999" gives 2147483647.
        pieces.append({ SpeechPiece::Silence, QString(), ok && ms <= std::numeric_limits<int>::max() ? int(ms) : std::numeric_limits<int>::max() });
        from = match.capturedEnd();
    }
    addText(text.mid(from));
    return pieces;
}
