#include "platform/db/SqlTransaction.h"

#include "platform/db/SqlConnection.h"

#include <QString>

// A savepoint rather than BEGIN: outside a transaction it starts one, inside
// one (a caller's scope, or connection.begin()) it nests, so helpers that guard
// their own writes can be called from a larger user action.
namespace {
int nextId = 0;

QString savepointName(int id)
{
    return QStringLiteral("tolvarn_tx%1").arg(id);
}
} // namespace

SqlTransaction::SqlTransaction(SqlConnection& connection)
    : m_connection(connection)
    , m_id(++nextId)
{
    m_connection.exec(QStringLiteral("savepoint ") + savepointName(m_id));
}

SqlTransaction::~SqlTransaction()
{
    if (m_done || !m_connection.inTransaction())
        return;
    try {
        m_connection.exec(QStringLiteral("rollback to ") + savepointName(m_id));
        m_connection.exec(QStringLiteral("release ") + savepointName(m_id));
    } catch (...) {
        // An outer rollback already took the savepoint away; nothing is left to undo.
    }
}

void SqlTransaction::commit()
{
    if (m_done)
        return;
    m_connection.exec(QStringLiteral("release ") + savepointName(m_id));
    m_done = true;
}
