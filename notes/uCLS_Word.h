#pragma once

#include "notes/uNoteItem.h"

// Where Load4Word looks a word up.
enum TWordSource { wsNoteWords = 0, wsWordBank = 1 };

// A word of a note (tb_noteWord) or of the word bank (tb_word), with its
// relations to the words, phrases and sentences of all notes, its past-tense
// forms and its inflected forms.
class TMyWord : public TMyRelatedItem<TMyWord> {
public:
    explicit TMyWord(SqlConnection* connection = nullptr);

    // Part of speech.
    QString CiXing;
    // Link text; words, phrases and sentences relate through equal links.
    QString GLText;

    // Fills every field from the current row; false when dt holds no rows.
    bool Load4DT(const Dataset& dt);
    // Fills OText, TText, CiXing and GLText from the first row with that exact
    // English text of all note words or of the word bank; an empty link
    // becomes the word itself. Id and NoteId stay. False, nothing changed,
    // when there is no such row.
    bool Load4Word(const QString& txt, int fCiKu);
    // Stores into an open dataset over tb_noteWord: the row with the same
    // English text is updated (translation, link, part of speech; its id and
    // level stay), else a row is appended with Id, NoteId, OText and level 1.
    void Update2DT(Dataset& dt) const;

    // Related items (GetRel*DT, GetAttach*Items): the other words with the
    // same link, the phrases carrying the link, the sentences testing the
    // link or a phrase whose first link it is.

    // "过去式与过去分词：go  went  gone", or empty without a tb_past row.
    QString GetAnnexStr() const;
    // OText, then its inflected forms from tb_wordChange in stored order.
    QStringList GetChangedItems() const;

    // Writes the detail view: the word reloaded from the word bank (line:
    // text, part of speech, translation, past forms), then the related words,
    // phrases and sentences. clearOld replaces the content and leaves the
    // editor read-only; without it the view goes on top of the earlier ones,
    // above a red dotted line, and the editor stays editable. A word missing
    // from the bank shows a warning and leaves the content as it was; an
    // empty word does nothing.
    void ShowAllContent(RichEditor* rve, bool clearOld = true);

private:
    friend class TMyRelatedItem<TMyWord>;
    static const char* const RelSql[3];
    TRelationQuery relation() const;
};
