#include "platform/db/SqlCacheScope.h"

#include "platform/db/SqlConnection.h"

#include <QString>
#include <QVariant>

SqlCacheScope::SqlCacheScope(SqlConnection& connection, int kibibytes)
    : m_connection(connection)
    , m_previous(connection.scalar(QStringLiteral("pragma cache_size")).toLongLong())
{
    // A negative size counts kibibytes rather than pages.
    m_connection.exec(QStringLiteral("pragma cache_size=%1").arg(-qint64(kibibytes)));
}

SqlCacheScope::~SqlCacheScope()
{
    try {
        m_connection.exec(QStringLiteral("pragma cache_size=%1").arg(m_previous));
    } catch (...) {
        // A closed connection has no cache left to shrink.
    }
}
