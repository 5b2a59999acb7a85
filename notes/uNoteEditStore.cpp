/*
 * Writes of the note editor on the three item tables (words, phrases, sentences), through three
 * shared Dataset queries that LoadData points at one note. Each Store method trims its input and
 * returns false when a required text is empty. Otherwise it writes inside inTransaction, which on
 * failure reads the query again and raises a UserError. StoreWord also creates or updates the
 * word-bank row in the same transaction, then extends BasicWordList. AddSels2Note and
 * AddToBasicWordList are static and need no open note.
 */
#include "notes/uNoteEditStore.h"

#include "core/uDMMain.h"
#include "core/uWinPublic.h"
#include "notes/uCLS_Phrase.h"
#include "notes/uCLS_Sentence.h"
#include "notes/uCLS_Word.h"
#include "platform/db/Dataset.h"
#include "platform/db/IdList.h"
#include "platform/db/SqlTransaction.h"

#include <QCollator>
#include <algorithm>
#include <memory>

namespace {

// Indexed by kind: 0 words, 1 phrases, 2 sentences, the same order as the query and id-list arrays
// in LoadData and BatchChangeLvl.
const char* const ItemTables[3] = {"tb_noteWord", "tb_notePhrase", "tb_noteSentence"};

QString errorText(const std::exception& error)
{
    // A UserError keeps its own message; any other exception falls back to what(), decoded from
    // the local 8-bit encoding.
    if (const auto* user = dynamic_cast<const UserError*>(&error))
        return user->message();
    return QString::fromLocal8Bit(error.what());
}

// Copies the listed rows of one item table into the target note.
template <class Item, class CopyTexts>
void copyItems(SqlConnection& connection, const char* table, const QString& target, const QStringList& ids,
    CopyTexts copyTexts)
{
    // commit() is reached only after every listed row is written, so this kind's copies are
    // committed together.
    SqlTransaction transaction(connection);
    const QString name = QString::fromLatin1(table);
    // The target note's rows are opened so that each copied item is written into this dataset by
    // Update2DT.
    std::unique_ptr<Dataset> destination(
        OpenSQL(QStringLiteral("select * from %1 where noteid = ? order by rowid").arg(name), {target}, &connection));
    QVariantList params;
    // inClause builds the list for the ids and appends their values to params.
    const QString in = IdList::inClause(connection, ids, params);
    std::unique_ptr<Dataset> source(
        OpenSQL(QStringLiteral("select * from %1 where id in %2 order by rowid").arg(name, in), params, &connection));
    for (source->first(); !source->eof(); source->next()) {
        Item item(&connection);
        // Every copy gets a fresh id and the target note; the kind-specific texts come from
        // copyTexts.
        item.Id = NewRecordId();
        item.NoteId = target;
        item.OText = source->text(QStringLiteral("oText"));
        item.TText = source->text(QStringLiteral("tText"));
        copyTexts(item, *source);
        item.Update2DT(*destination);
    }
    transaction.commit();
}

} // namespace

TWordInput WordDefaults(const QString& word, SqlConnection* connection)
{
    TMyWord bank(connection);
    if (bank.Load4Word(word, wsWordBank))
        return {word, bank.TText, bank.GLText, bank.CiXing};
    return {word, {}, word, {}};
}

TNoteEditStore::TNoteEditStore(Dataset& words, Dataset& phrases, Dataset& sentences, SqlConnection* connection)
    : m_words(words)
    , m_phrases(phrases)
    , m_sentences(sentences)
    , m_connection(connection)
{
}

SqlConnection& TNoteEditStore::connection() const
{
    // Without a connection given at construction, the data module's main connection is used.
    return m_connection ? *m_connection : dmMain->conMain;
}

void TNoteEditStore::LoadData(const QString& noteId)
{
    m_noteId = noteId;
    Dataset* queries[3] = {&m_words, &m_phrases, &m_sentences};
    for (int kind = 0; kind < 3; ++kind) {
        Dataset& query = *queries[kind];
        // Controls stay disabled while the query is closed and reopened on the new note, and are
        // enabled once it is open.
        query.disableControls();
        query.close();
        // The queries are shared: ticks of an earlier editor stay behind otherwise.
        query.clearTicks();
        query.setConnection(&connection());
        query.setSql(QStringLiteral("select * from %1 where noteId = ? order by rowid").arg(QLatin1String(ItemTables[kind])),
            {noteId});
        query.open();
        query.enableControls();
    }
}

void TNoteEditStore::Refresh()
{
    for (Dataset* query : {&m_words, &m_phrases, &m_sentences})
        if (query->isOpen())
            query->refresh();
}

void TNoteEditStore::PostAll()
{
    for (Dataset* query : {&m_words, &m_phrases, &m_sentences})
        if (query->isOpen())
            PostIfEditing(*query);
}

void TNoteEditStore::Close()
{
    for (Dataset* query : {&m_words, &m_phrases, &m_sentences})
        query->close();
}

void TNoteEditStore::reopen(Dataset& query) const
{
    // The query may hold a row that the rollback took away.
    try {
        // A pending edit or insert is cancelled before the refresh, so refresh does not meet it.
        if (query.state() == Dataset::Edit || query.state() == Dataset::Insert)
            query.cancel();
        query.refresh();
    } catch (const std::exception&) {
        // The store's own error is the one to report.
    }
}

template <class Writes>
void TNoteEditStore::inTransaction(Dataset& query, Writes writes)
{
    try {
        // commit() is reached only when writes() returns. An exception skips it, and the catch
        // reads the query again before raising the UserError.
        SqlTransaction transaction(connection());
        writes();
        transaction.commit();
    } catch (const std::exception& error) {
        reopen(query);
        throw UserError(QStringLiteral("保存失败，本次录入没有保存：\n%1").arg(errorText(error)));
    }
}

bool TNoteEditStore::StoreWord(const TWordInput& input)
{
    TMyWord word(&connection());
    word.NoteId = m_noteId;
    word.OText = input.OText.trimmed();
    word.TText = input.TText.trimmed();
    word.GLText = input.GLText.trimmed();
    word.CiXing = input.CiXing.trimmed();
    // The checks run after trimming, so a text of blanks only counts as empty.
    if (word.OText.isEmpty() || word.TText.isEmpty() || word.GLText.isEmpty() || word.CiXing.isEmpty())
        return false;
    bool newInBank = false;
    inTransaction(m_words, [&] {
        word.Update2DT(m_words);
        std::unique_ptr<Dataset> bank(
            OpenSQL(QStringLiteral("select * from tb_word where oText=?"), {word.OText}, &connection()));
        // The bank is looked up by exact English text. A new word gets id, texts and part of
        // speech; an existing bank row only takes the new link (glText).
        newInBank = bank->isEmpty();
        if (newInBank) {
            bank->append();
            bank->setValue(QStringLiteral("id"), NewRecordId());
            bank->setValue(QStringLiteral("oText"), word.OText);
            bank->setValue(QStringLiteral("tText"), word.TText);
            bank->setValue(QStringLiteral("ciXing"), word.CiXing);
        } else {
            bank->edit();
        }
        bank->setValue(QStringLiteral("glText"), word.GLText);
        bank->post();
    });
    // Only once the bank row is committed, so completion never offers a
    // word that a rollback took away.
    if (newInBank)
        AddToBasicWordList(word.OText);
    return true;
}

void TNoteEditStore::forEntry(TMyNoteItem& item, const QString& loadedId) const
{
    item.NoteId = m_noteId;
    // "-1": a new item keeps the fresh id it was created with.
    if (loadedId != QLatin1String("-1"))
        item.Id = loadedId;
}

bool TNoteEditStore::StorePhrase(const QString& curid, const TPhraseInput& input)
{
    TMyPhrase phrase(&connection());
    forEntry(phrase, curid);
    phrase.OText = input.OText.trimmed();
    phrase.TText = input.TText.trimmed();
    phrase.GLText = input.GLText.trimmed();
    phrase.GLText1 = input.GLText1.trimmed();
    if (phrase.TText.isEmpty() || phrase.OText.isEmpty() || phrase.GLText.isEmpty())
        return false;
    inTransaction(m_phrases, [&] { phrase.Update2DT(m_phrases); });
    return true;
}

bool TNoteEditStore::StoreSentence(const QString& cursid, const TSentenceInput& input)
{
    TMySentence sentence(&connection());
    forEntry(sentence, cursid);
    sentence.OText = input.OText.trimmed();
    sentence.TText = input.TText.trimmed();
    sentence.GLText1 = input.GLText1.trimmed();
    sentence.GLText2 = input.GLText2.trimmed();
    sentence.GLText3 = input.GLText3.trimmed();
    // A sentence needs at least one of its three test points, while a phrase needs glText but not
    // glText1.
    if (sentence.TText.isEmpty() || sentence.OText.isEmpty()
        || (sentence.GLText1.isEmpty() && sentence.GLText2.isEmpty() && sentence.GLText3.isEmpty()))
        return false;
    inTransaction(m_sentences, [&] { sentence.Update2DT(m_sentences); });
    return true;
}

void TNoteEditStore::BatchChangeLvl(const TItemIds& ids, int delta)
{
    // Pending edits are posted first, so they are stored before the rows are updated and read
    // again.
    PostAll();
    const QStringList* lists[3] = {&ids.Words, &ids.Phrases, &ids.Sentences};
    Dataset* queries[3] = {&m_words, &m_phrases, &m_sentences};
    {
        SqlTransaction transaction(connection());
        for (int kind = 0; kind < 3; ++kind) {
            if (lists[kind]->isEmpty())
                continue;
            // delta comes first, ahead of the ids inClause appends, matching their order in the
            // statement. Example: delta -1 with ids a and b gives the parameters (-1, a, b).
            QVariantList params{delta};
            const QString in = IdList::inClause(connection(), *lists[kind], params);
            ExecSQL(QStringLiteral("update %1 set level=level + ? where id in %2").arg(QLatin1String(ItemTables[kind]), in),
                params, &connection());
        }
        transaction.commit();
    }
    // Only queries whose kind had ids are refreshed.
    for (int kind = 0; kind < 3; ++kind)
        if (!lists[kind]->isEmpty() && queries[kind]->isOpen())
            queries[kind]->refresh();
}

bool TNoteEditStore::AddSels2Note(const QString& inoteid, const TItemIds& ids, SqlConnection* connection)
{
    SqlConnection& con = connection ? *connection : dmMain->conMain;
    if (!ids.Words.isEmpty())
        copyItems<TMyWord>(con, ItemTables[0], inoteid, ids.Words, [](TMyWord& w, const Dataset& row) {
            w.CiXing = row.text(QStringLiteral("ciXing"));
            w.GLText = row.text(QStringLiteral("glText"));
        });
    if (!ids.Phrases.isEmpty())
        copyItems<TMyPhrase>(con, ItemTables[1], inoteid, ids.Phrases, [](TMyPhrase& p, const Dataset& row) {
            p.GLText = row.text(QStringLiteral("glText"));
            p.GLText1 = row.text(QStringLiteral("glText1"));
        });
    if (!ids.Sentences.isEmpty())
        copyItems<TMySentence>(con, ItemTables[2], inoteid, ids.Sentences, [](TMySentence& s, const Dataset& row) {
            s.GLText1 = row.text(QStringLiteral("glText1"));
            s.GLText2 = row.text(QStringLiteral("glText2"));
            s.GLText3 = row.text(QStringLiteral("glText3"));
        });
    // Reports whether any ids were given, not how many rows were copied.
    return !ids.isEmpty();
}

void TNoteEditStore::AddToBasicWordList(const QString& word)
{
    // The list is sorted again on every call. stable_sort keeps words that compare equal, ignoring
    // case, in their earlier order, with the new one last.
    BasicWordList.append(word);
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(BasicWordList.begin(), BasicWordList.end(),
        [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
}
