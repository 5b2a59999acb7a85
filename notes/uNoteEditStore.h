#pragma once

#include <QString>
#include <QStringList>

class Dataset;
class SqlConnection;
class TMyNoteItem;

// The entry fields of the note editor's three pages, as typed (the store
// trims them).
struct TWordInput {
    QString OText, TText, GLText, CiXing;
};
struct TPhraseInput {
    QString OText, TText, GLText, GLText1;
};
struct TSentenceInput {
    QString OText, TText, GLText1, GLText2, GLText3;
};

// What a new entry is prefilled with when the pupil leaves 单词: the bank
// row with that exact English text, else the word as its own link and no
// translation or part of speech.
TWordInput WordDefaults(const QString& word, SqlConnection* connection = nullptr);

// The ticked rows' ids of each kind of item.
struct TItemIds {
    QStringList Words, Phrases, Sentences;
    bool isEmpty() const { return Words.isEmpty() && Phrases.isEmpty() && Sentences.isEmpty(); }
};

// The writes of the note editor over the three item queries of one note
// (usually dmMain's qryNoteWord, qryNotePhrase and qryNoteSentence). Every
// store runs in one transaction; when it fails the transaction is rolled
// back, the queries are read again so they show what is stored, and a
// UserError says that nothing was saved.
class TNoteEditStore {
public:
    TNoteEditStore(Dataset& words, Dataset& phrases, Dataset& sentences, SqlConnection* connection = nullptr);

    // Opens the three queries on the note's items, in stored order.
    void LoadData(const QString& noteId);
    QString noteId() const { return m_noteId; }
    // Reads the three queries again (current rows and ticks stay).
    void Refresh();
    // Posts edits still pending in the three queries.
    void PostAll();
    void Close();

    // False, nothing written, when one of the four texts is empty. Otherwise
    // the note's row with the same English text is updated (else appended at
    // level 1), and the bank row with that text gets the link (else a bank
    // row is added and the word joins BasicWordList).
    bool StoreWord(const TWordInput& input);
    // curid "-1" appends a new phrase; an id updates that row, text included.
    // False when the phrase, its translation or 关联1 is empty.
    bool StorePhrase(const QString& curid, const TPhraseInput& input);
    // As the phrase; needs the sentence, its translation and one test point.
    bool StoreSentence(const QString& cursid, const TSentenceInput& input);

    // Adds delta to the level of every listed row, in one transaction, and
    // reads the queries again (current rows and ticks stay).
    void BatchChangeLvl(const TItemIds& ids, int delta);

    // Copies the listed items into the target note, one transaction per kind
    // (a failure keeps the kinds already copied). Phrases and sentences are
    // appended with new ids at level 1; a word the target already holds under
    // the same English text takes the copied translation, part of speech and
    // link and keeps its id and level. True when any kind had ids.
    static bool AddSels2Note(const QString& inoteid, const TItemIds& ids, SqlConnection* connection = nullptr);

    // Adds a word to BasicWordList and sorts the list, letter case ignored,
    // in the locale's order.
    static void AddToBasicWordList(const QString& word);

private:
    SqlConnection& connection() const;
    void reopen(Dataset& query) const;
    // The item belongs to the open note; it takes the id of the row loaded for editing.
    void forEntry(TMyNoteItem& item, const QString& loadedId) const;
    // Runs the writes in a transaction; see the class comment for failures.
    template <class Writes>
    void inTransaction(Dataset& query, Writes writes);

    Dataset& m_words;
    Dataset& m_phrases;
    Dataset& m_sentences;
    SqlConnection* m_connection;
    QString m_noteId;
};
