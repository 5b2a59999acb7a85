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
    // A relation query over all notes with its markers bound, and its rows as
    // detail lines: kind 0 words "text    part of speech    translation",
    // 1 phrases "text    translation", 2 sentences "text  translation".
    std::unique_ptr<Dataset> openRelation(const char* sql, const TRelationQuery& values) const;
    QStringList relatedLines(int kind, const char* sql, const TRelationQuery& values) const;
    // Reads id, noteId, oText, tText and level of the current row.
    void loadCommon(const Dataset& dt);
    // The first stored row of the table with exactly that English text.
    std::unique_ptr<Dataset> firstWithText(const QString& table, const QString& txt) const;
    // Edits the row dt stands on when found; else appends a row with Id,
    // NoteId and level 1.
    void editOrAppend(Dataset& dt, bool found) const;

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

// The relation queries and detail lines of one kind of item, over all notes.
// Item names its three query texts (RelSql: related words, phrases,
// sentences) and the values they take (relation()).
template <class Item>
class TMyRelatedItem : public TMyNoteItem {
public:
    // New open queries of the related words, phrases and sentences: duplicates
    // folded, ordered by English text.
    std::unique_ptr<Dataset> GetRelWordDT() const { return openRelation(Item::RelSql[0], values()); }
    std::unique_ptr<Dataset> GetRelPhraseDT() const { return openRelation(Item::RelSql[1], values()); }
    std::unique_ptr<Dataset> GetRelSentenceDT() const { return openRelation(Item::RelSql[2], values()); }
    // One detail line per row of the matching query, in its order.
    QStringList GetAttachWordItems() const { return relatedLines(0, Item::RelSql[0], values()); }
    QStringList GetAttachPhraseItems() const { return relatedLines(1, Item::RelSql[1], values()); }
    QStringList GetAttachSentenceItems() const { return relatedLines(2, Item::RelSql[2], values()); }

protected:
    using TMyNoteItem::TMyNoteItem;
    // The lines of a detail view: the item's own line, then the related words,
    // phrases and sentences.
    QStringList detailLines(const QString& first) const
    {
        return QStringList{first} + GetAttachWordItems() + GetAttachPhraseItems() + GetAttachSentenceItems();
    }

private:
    TRelationQuery values() const { return static_cast<const Item*>(this)->relation(); }
};

// Gives paragraph style 0 of the editor's document a left indent of 20 pixels
// and a line spacing of 160 percent.
void SetDetailParaStyle(RichEditor* rve);
// Replaces the editor's content by the lines, one paragraph each in text
// style 0, and leaves it read-only with the caret at the start.
void ShowDetailLines(RichEditor* rve, const QStringList& lines);
