#pragma once

#include "notes/uNoteItem.h"

// A sentence of a note (tb_noteSentence) with its test points and their
// relations to the words, phrases and sentences of all notes.
class TMySentence : public TMyNoteItem {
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

    // Relations over all notes, duplicates folded, ordered by English text:
    // the words linked to a test point, the phrases whose text or link is a
    // test point, the other sentences sharing a test point.
    std::unique_ptr<Dataset> GetRelWordDT() const;
    std::unique_ptr<Dataset> GetRelPhraseDT() const;
    std::unique_ptr<Dataset> GetRelSentenceDT() const;
    QStringList GetAttachWordItems() const;
    QStringList GetAttachPhraseItems() const;
    QStringList GetAttachSentenceItems() const;

    // Replaces the editor's content by the sentence's line and the lines of
    // the related words, phrases and sentences, read-only.
    void ShowAllContent(RichEditor* rve) const;

private:
    TRelationQuery relation() const;
};
