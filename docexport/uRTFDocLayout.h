#pragma once

#include "core/uConst.h"

#include <QString>
#include <QStringList>

class QTextTable;
class RtDocument;
class SqlConnection;

// How the document frame lays its content out. Plain functions on a document,
// so that they run without a window.

// A stored items-per-row count as it is used: within 1 to 10, whatever a
// hand-edited or restored configuration file says.
int PrintPerRow(int stored);

// The style sheet of an export document: the default one, with paragraph
// style 0 at 150 % line spacing and no left indent.
void InitExportStyles(RtDocument& doc);

// Appends the items as a borderless table with ColCount columns, two per item
// (ColCount div 2 items per row, at least one): with TextOnly non-zero the
// whole item goes into the first cell of its pair, else the item is a
// "name=value" line split at its first "=" into both cells. The table is named
// "PrintTable<n>", n being the number of top-level items plus one. No items:
// no table (nullptr).
QTextTable* AddItemTable(RtDocument& doc, const QStringList& Items, int ColCount, int TextOnly);

// The title continuing the last paragraph in text style 1, then the lines of
// Content (split at CR, LF or CR LF) as a text-only item table.
void DisplayQuickChi2Eng(RtDocument& doc, const QString& Title, const QString& Content, int ColCount, bool ClearOld);

// What a note gives for printing: its title and the print lines of its words,
// phrases and sentences for one print type (0 "english=chinese", 1 English
// only, 2 Chinese only).
struct TNotePrintLines {
    QString Title;
    QStringList WordItems;
    QStringList PhraseItems;
    QStringList SentenceItems;
};

// Columns of the three kinds of item tables: twice the items per row.
struct TNotePrintColumns {
    int Word = 8;
    int Phrase = 6;
    int Sentence = 4;
};
// The columns the configuration asks for (Print/WordPerRow and so on, clamped).
TNotePrintColumns NotePrintColumns();

// One note: its title as a new heading paragraph, then a table of each kind
// of item; eType is also the TextOnly of the tables.
void AddNoteTables(RtDocument& doc, const TNotePrintLines& note, int eType, const TNotePrintColumns& columns);

// Clears the document, then for each question id (raw, bound as a value) a
// numbered heading "i.（编号：rowid）" (rowid 0 for an id not in the table)
// followed by the chosen documents in the order question, answer, annex.
// Returns the headings of questions with a document that could not be read
// (it is left out; the others are printed).
QStringList DisplayQuestions(RtDocument& doc, SqlConnection& connection, const QStringList& ids, TExportOptions eOptions);
