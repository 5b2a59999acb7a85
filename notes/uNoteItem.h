#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>

class Dataset;
class RichEditor;
class SqlConnection;
struct TRelationQuery;

// What words, phrases and sentences of a note share: their record fields and
// how they reach the database. The item objects are created for one task and
// dropped by their caller; database failures throw DbError.
class TMyNoteItem {
public:
    QString Id;
    // The owning note's id.
    QString NoteId;
    // English text.
    QString OText;
    // Chinese translation.
    QString TText;
    // Starts at 1; the note editor's level buttons change it in the table.
    int Level = 1;

protected:
    // Id := a new record id; Level 1; NoteId := the current row of the note
    // list (dmMain->qryNote) when that is open, else empty.
    explicit TMyNoteItem(SqlConnection* connection);

    SqlConnection& connection() const;
    std::unique_ptr<Dataset> open(const QString& sql, const QVariantList& params) const;
    // A relation query over all notes with its markers bound.
    std::unique_ptr<Dataset> openRelation(const char* sql, const TRelationQuery& values) const;
    // Reads id, noteId, oText, tText and level of the current row.
    void loadCommon(const Dataset& dt);

private:
    SqlConnection* m_connection;
};

// The values and text of a relation query. In the query text "{G}" and "{O}"
// stand for one bound value (the link and the English text), "{L}" for the
// bound link list (an empty list matches nothing).
struct TRelationQuery {
    QString G;
    QString O;
    QStringList L;

    // The text with every marker turned into "?" marks, and the values in
    // the order of the marks.
    QString bind(const char* sql, QVariantList& params) const;
};

// Lines of the detail view, one per row of a relation query: a word
// "text    part of speech    translation", a phrase "text    translation",
// a sentence "text  translation".
QStringList DetailWordLines(Dataset& dt);
QStringList DetailPhraseLines(Dataset& dt);
QStringList DetailSentenceLines(Dataset& dt);

// Gives paragraph style 0 of the editor's document a left indent of 20 pixels
// and a line spacing of 160 percent.
void SetDetailParaStyle(RichEditor* rve);
// Replaces the editor's content by the lines, one paragraph each in text
// style 0, and leaves it read-only with the caret at the start.
void ShowDetailLines(RichEditor* rve, const QStringList& lines);
