#pragma once

#include <QList>
#include <QString>

// One piece of a Speak text: either text to speak or a pause.
struct SpeechPiece {
    enum Kind { Text, Silence };
    Kind kind = Text;
    QString text; // Text
    int milliseconds = 0; // Silence

    bool operator==(const SpeechPiece& other) const = default;
};

// Splits a Speak text into pieces. A text that begins with "<" is markup: each
// element <SILENCE MSEC="n"/> (any letter case) is a pause of n milliseconds,
// and what lies between the elements is spoken as plain text, pieces of
// nothing but blanks left out. Any other text is one text piece as it stands.
QList<SpeechPiece> parseSpeechMarkup(const QString& text);
