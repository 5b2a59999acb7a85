#pragma once

#include <QtGlobal>

class SqlConnection;

// A larger page cache for one long write, put back as it was when the scope
// ends. Dirty pages that do not fit the cache are spilled to the file during
// the transaction, each spill syncing the journal first; a cache that holds
// many rows' pages spills seldom.
class SqlCacheScope {
public:
    SqlCacheScope(SqlConnection& connection, int kibibytes);
    ~SqlCacheScope();
    SqlCacheScope(const SqlCacheScope&) = delete;
    SqlCacheScope& operator=(const SqlCacheScope&) = delete;

private:
    SqlConnection& m_connection;
    qint64 m_previous = 0;
};
