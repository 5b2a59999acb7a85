/*
 * Adds the program's indexes to an existing database inside one transaction. Every statement uses
 * "if not exists", so indexes already present are skipped and a repeated run creates nothing new.
 * Rows are never read or changed; only index definitions are added.
 */
#include "core/uSchemaUpgrade.h"

#include "platform/db/SqlConnection.h"
#include "platform/db/SqlTransaction.h"

namespace {

// Every index of resources/schema.sql, by the same name.
constexpr const char* Indexes[] = {
    "create index if not exists ix_note_pack on tb_note (pack)",
    "create index if not exists ix_noteWord_noteId on tb_noteWord (noteId)",
    "create index if not exists ix_noteWord_oText on tb_noteWord (oText)",
    "create index if not exists ix_noteWord_glText on tb_noteWord (glText)",
    "create index if not exists ix_notePhrase_noteId on tb_notePhrase (noteId)",
    "create index if not exists ix_notePhrase_oText on tb_notePhrase (oText)",
    "create index if not exists ix_notePhrase_glText on tb_notePhrase (glText)",
    "create index if not exists ix_notePhrase_glText1 on tb_notePhrase (glText1)",
    "create index if not exists ix_noteSentence_noteId on tb_noteSentence (noteId)",
    "create index if not exists ix_noteSentence_oText on tb_noteSentence (oText)",
    "create index if not exists ix_noteSentence_glText1 on tb_noteSentence (glText1)",
    "create index if not exists ix_noteSentence_glText2 on tb_noteSentence (glText2)",
    "create index if not exists ix_noteSentence_glText3 on tb_noteSentence (glText3)",
    "create index if not exists ix_word_oText on tb_word (oText)",
    "create index if not exists ix_word_oText_nocase on tb_word (oText collate nocase)",
    "create index if not exists ix_past_oText on tb_past (oText)",
    "create index if not exists ix_wordChange_ctext on tb_wordChange (ctext)",
    "create index if not exists ix_wordChange_otext on tb_wordChange (otext, ctext)",
    "create index if not exists ix_QuickChi2Eng_InsDate on tb_QuickChi2Eng (InsDate)",
    "create index if not exists ix_ShortEssay_Pack on tb_ShortEssay (Pack, InsDate)",
    "create index if not exists ix_question_packId on tb_question (packId, posId)",
    "create index if not exists ix_category_kind on tb_category (NianJi, XueQi, XueKe)",
    "create index if not exists ix_pack_cateId on tb_pack (cateId)",
    "create index if not exists ix_pack_PID on tb_pack (PID)",
};

} // namespace

void UpgradeSchema(SqlConnection& connection)
{
    // All or nothing: commit comes only after the last statement, so an exception thrown from exec
    // skips it.
    SqlTransaction transaction(connection);
    // Created in array order. An index on a column or table the database lacks makes exec throw,
    // which stops the whole upgrade. Latin-1 conversion is enough because the statements are plain
    // ASCII.
    for (const char* statement : Indexes)
        connection.exec(QString::fromLatin1(statement));
    transaction.commit();
}
