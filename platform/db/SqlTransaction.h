#pragma once

class SqlConnection;

// Scope of one user action's writes: rolls back unless commit() was reached.
class SqlTransaction {
public:
    explicit SqlTransaction(SqlConnection& connection);
    ~SqlTransaction();
    SqlTransaction(const SqlTransaction&) = delete;
    SqlTransaction& operator=(const SqlTransaction&) = delete;
    void commit();

private:
    SqlConnection& m_connection;
    bool m_done = false;
    int m_id = 0; // names the savepoint, so that scopes may nest
};
