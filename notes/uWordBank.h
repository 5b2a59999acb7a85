#pragma once

#include <QList>
#include <QString>
#include <QVariantList>

class SqlConnection;

// The word bank (tb_word) and the past-tense table (tb_past) as the word-bank
// editor, the add-word dialog and the dictionary read and write them. Values
// are always bound; database failures throw DbError.

// A statement text with its bound values.
struct TBoundSql {
    QString sql;
    QVariantList params;
};

// The word-bank editor's search: every bank row whose English text contains
// the trimmed text (letters a to z in either case); an empty text lists all.
// A typed '%' or '_' is a LIKE wildcard (the pattern is a bound value, so
// this is only a broader search).
TBoundSql BasicWordSearch(const QString& text);

// A new bank row with a new id; nothing is checked first, so the same word
// may be added twice and empty texts are stored as they are.
void AddBasicWord(const QString& oText, const QString& tText, const QString& ciXing,
    SqlConnection* connection = nullptr);

// One line of a dictionary section: the English text and the two texts shown
// after it (part of speech and translation, or past tense and participle).
struct TDictEntry {
    QString OText;
    QString Second;
    QString Third;
    bool operator==(const TDictEntry&) const = default;
};

// The three sections of a dictionary search for s: bank words beginning with
// s, note words beginning with s grouped by text, translation and part of
// speech, past forms whose base form contains s; each ordered by English text.
// '%' and '_' in s are wildcards, as in the bank search.
struct TDictResult {
    QList<TDictEntry> Bank;
    QList<TDictEntry> NoteWords;
    QList<TDictEntry> Past;
};
TDictResult DictionaryLookup(const QString& s, SqlConnection* connection = nullptr);
