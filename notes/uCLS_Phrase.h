#pragma once

#include "notes/uNoteItem.h"

// A phrase of a note (tb_notePhrase) with its relations to the words,
// phrases and sentences of all notes.
class TMyPhrase : public TMyRelatedItem<TMyPhrase> {
public:
    explicit TMyPhrase(SqlConnection* connection = nullptr);

    // First and second link (关联1, 关联2).
    QString GLText;
    QString GLText1;

    // Fills every field from the current row; false when dt holds no rows.
    bool Load4DT(const Dataset& dt);
    // Fills TText, GLText, GLText1 and Level from the first phrase of any note
    // with that exact text, and OText := txt. Id and NoteId stay. False,
    // nothing changed, when there is none.
    bool Load4Phrase(const QString& txt);
    // Stores into an open dataset over tb_notePhrase: the row with this Id is
    // updated (texts and links), else a row is appended with Id, NoteId and
    // level 1.
    void Update2DT(Dataset& dt) const;

    // Related items (GetRel*DT, GetAttach*Items) go through the links, each
    // trimmed (no link, no relation): the words whose link or text is a link,
    // the other phrases sharing a link, the sentences testing a link or a
    // phrase with one of the links.

    // Replaces the editor's content by the phrase's line and the lines of the
    // related words, phrases and sentences, read-only.
    void ShowAllContent(RichEditor* rve) const;

private:
    friend class TMyRelatedItem<TMyPhrase>;
    static const char* const RelSql[3];
    // The non-empty trimmed links, first then second.
    QStringList GetGLTextContent() const;
    TRelationQuery relation() const;
};
