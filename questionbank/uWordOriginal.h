#pragma once

#include <QString>
#include <QStringList>

class SqlConnection;

// Base forms of English words: the stored pairs of tb_wordChange, the word
// bank tb_word and the suffix rules, whose findings are stored as pairs. All
// lookups bind their values; database failures throw DbError.

// The word bank's text equal to w (letter case matters), or an empty text.
// An empty w is never found, even when the bank holds an empty row.
QString LookupBaseWord(SqlConnection& connection, const QString& w);

// The candidates of the suffix rules for w, in the order they are tried:
// every rule whose suffix w ends with (letter case matters), top to bottom;
// empty candidates are left out.
QStringList BaseFormCandidates(const QString& w);

// The base form of w: the first stored pair for w (in stored order); else w
// itself when the bank holds it; else the first candidate the bank holds,
// stored as a new pair; else w itself. Empty for an empty w.
QString GetWordOriginal(SqlConnection& connection, const QString& w);

// Stores the pair base/w unless it is stored already; true when added.
bool RecordWordChange(SqlConnection& connection, const QString& base, const QString& w);
