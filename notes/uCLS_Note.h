#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>

class Dataset;
class SqlConnection;

// The note that the level search fills; the note manager refuses to delete it.
inline constexpr char ReservedNoteId[] = "1";

// One entry of a note's clickable view: the item's English text names its
// jump, the display text stands beside it. Tag "0" word, "1" phrase,
// "2" sentence.
struct TNoteItem {
    QString LinkText;
    QString DispText;
    QString Tag;

    bool operator==(const TNoteItem& other) const = default;
};
// Holds its items by value: dropping the list drops them.
using TNoteItems = QList<TNoteItem>;

// Kinds as the dictation line writes them after the English text.
enum TNoteKind { nkWord = 1, nkPhrase = 2, nkSentence = 3 };

// One item to dictate, with the side switches of its kind as they were when
// the list was built. Jobs use the fields, not the text form: a text that
// holds "=" or is literally "000" is then spoken as it is.
struct TDictateEntry {
    TNoteKind Kind = nkWord;
    QString OText;
    QString TText;
    bool OTextOn = true;
    bool TTextOn = true;

    // The dictation line "apple1=苹果": the English text (or "000" when its
    // side is off) with the kind digit, "=", the Chinese text (or "000").
    // Used where the lines are shown or mailed.
    QString Line() const;
    bool operator==(const TDictateEntry& other) const = default;
};

// Condition of the level search: level > n, level = n or level < n.
enum class TLevelOp { Greater, Equal, Less };

// A note header (tb_note) and the lists of its words, phrases and sentences.
// Created for one task and dropped afterwards; it keeps no reference to the
// lists and queries it hands out. Reads and writes go through the data
// module's connection unless another one is given, so it is used on the
// thread that owns that connection: jobs take the lists as values when they
// start. Database failures throw DbError.
class TMyNote {
public:
    // A new note: see Init.
    explicit TMyNote(SqlConnection* connection = nullptr);

    // Id := a new record id; Title, Source, Remark empty; both dates today;
    // LeiXing 0. Pack is left as it is.
    void Init();

    QString Id;
    QString Pack;
    QString Title;
    QString Source;
    QString Remark;
    // Invalid when the stored text is not a date the program reads.
    QDate RiQi_C;
    // The last save as loaded; storing does not change it.
    QDate RiQi_U;
    // 0 ordinary, 1 important.
    int LeiXing = 0;

    // Fills the header from the tb_note row with that id. False, and nothing
    // changed, when there is none.
    bool LoadData(const QString& iid);
    // Stores the header into an open dataset over tb_note: the row with this
    // Id is edited, else a row is appended; riqi_u becomes today; posted. A
    // creation date loaded in a shape the program cannot read is written
    // back as it was stored.
    void Update2DT(Dataset& dt) const;
    // Deletes every word, phrase and sentence of this note, all or nothing.
    void ClearDetailData();
    // Copies every item of all notes whose level matches into this note, with
    // new ids and everything else unchanged, all or nothing. Returns the
    // number of copies.
    int LoadDetail4LevelCondition(TLevelOp op, int level);

    // The level search of the note manager (in place of LoadData("1"),
    // ClearDetailData and LoadDetail4LevelCondition) in one transaction: creates the
    // reserved note when it is missing (pack "默认"), clears its items and
    // copies in the matching items of all notes. On failure the reserved note
    // stays as it was. Returns the number of copies.
    static int RunLevelSearch(TLevelOp op, int level, SqlConnection* connection = nullptr);
    // ">", "=" or "<"; anything else gives nothing.
    static std::optional<TLevelOp> LevelOpFromText(const QString& op);

    // Open queries over this note's rows of one kind, in the order they were
    // stored.
    std::unique_ptr<Dataset> GetWordDT() const;
    std::unique_ptr<Dataset> GetPhraseDT() const;
    std::unique_ptr<Dataset> GetSentenceDT() const;

    // Print lines of one kind, one per item: eType 0 "English=Chinese",
    // 1 the English text, 2 the Chinese text; any other type gives none.
    QStringList GetWordItems(int eType) const;
    QStringList GetPhraseItems(int eType) const;
    QStringList GetSentenceItems(int eType) const;

    // Words, then phrases, then sentences, each in stored order, with the six
    // DictateNote side switches of IniOptions read now.
    QList<TDictateEntry> GetDictateEntries() const;
    // The same entries as dictation lines.
    QStringList GetDictateItems() const;
    // Words ("part of speech    translation"), then phrases, then sentences.
    TNoteItems GetDisplayItems() const;

private:
    SqlConnection& connection() const;
    std::unique_ptr<Dataset> detailQuery(const char* table) const;
    QStringList GetItems4DT(std::unique_ptr<Dataset> dt, int eType) const;
    int copyLevelItems(const char* table, TLevelOp op, int level);

    SqlConnection* m_connection;
    // The stored creation date when RiQi_C could not be read from it.
    QVariant m_unreadRiQiC;
};
