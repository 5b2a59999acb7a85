/*
 * Hands out category ids. A stored row wins; otherwise a new id is made once per combination and
 * remembered. discardUnstored deletes the tb_pack rows filed under any new id that never gained a
 * tb_category row.
 */
#include "questionbank/uCategoryIds.h"

#include "platform/db/Dataset.h"
#include "core/uDMMain.h"
#include "core/uWinPublic.h"

#include <memory>

QString TCategoryIds::idFor(const QString& nianJi, const QString& xueQi, const QString& xueKe)
{
    std::unique_ptr<Dataset> q(OpenSQL(QStringLiteral("select * from tb_category where nianji=? and xueqi=? and xueke=?"),
                                       {nianJi, xueQi, xueKe}));
    if (!q->isEmpty())
        return q->text(QStringLiteral("id"));
    // The 0x1f separator keeps "1","23" and "12","3" apart as keys.
    const QString key = nianJi + QChar(0x1f) + xueQi + QChar(0x1f) + xueKe;
    auto it = m_byCombination.constFind(key);
    if (it != m_byCombination.constEnd())
        return it.value();
    const QString id = NewRecordId();
    m_byCombination.insert(key, id);
    m_newIds.append(id);
    return id;
}

void TCategoryIds::discardUnstored() const
{
    for (const QString& id : m_newIds)
        ExecSQL(QStringLiteral("delete from tb_pack where cateId=? and not exists (select 1 from tb_category where id=?)"),
                {id, id});
}
