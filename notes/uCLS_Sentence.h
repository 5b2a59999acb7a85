#pragma once

#include "notes/uNoteItem.h"

// A sentence of a note (tb_noteSentence) with its test points and their
// relations to the words, phrases and sentences of all notes.
class TMySentence : public TMyRelatedItem<TMySentence> {
public:
    explicit TMySentence(SqlConnection* connection = nullptr);

    // Test points 考点1 to 考点3.
    QString GLText1;
    QString GLText2;
    QString GLText3;

    // Fills every field from the current row; false when dt holds no rows.
    bool Load4DT(const Dataset& dt);
    // Fills TText and the test points from the first sentence of any note with
    // that exact text, and OText := txt. Id, NoteId and Level stay. False,
    // nothing changed, when there is none.
    bool Load4Sentence(const QString& txt);
    // Stores into an open dataset over tb_noteSentence: the row with this Id
    // is updated (texts and test points), else a row is appended with Id,
    // NoteId and level 1.
    void Update2DT(Dataset& dt) const;

    // The test points that are not empty, as they are (not trimmed). Without
    // any, the sentence relates to nothing.
    QStringList GetGLTextContent() const;

    // Related items (GetRel*DT, GetAttach*Items): the words linked to a test
    // point, the phrases whose text or link is a test point, the other
    // sentences sharing a test point.

    // Replaces the editor's content by the sentence's line and the lines of
    // the related words, phrases and sentences, read-only.
    void ShowAllContent(RichEditor* rve) const;

private:
    friend class TMyRelatedItem<TMySentence>;
    static const char* const RelSql[3];
    TRelationQuery relation() const;
};
