#pragma once

#include <QList>
#include <QString>

// A stretch of text for one language of a bilingual voice.
struct LanguageRun {
    QString text;
    bool han = false; // Han characters (Chinese); otherwise the other language

    bool operator==(const LanguageRun& other) const = default;
};

// Splits text into runs of Han script (CJK ideographs, CJK punctuation and
// full-width forms) and runs of other letters. Characters of neither kind
// (blanks, digits, ASCII punctuation) stay with the run they follow, or with
// the first run when they lead; a text without letters is one non-Han run.
QList<LanguageRun> splitLanguageRuns(const QString& text);
