#pragma once

#include "platform/db/DbError.h"

struct sqlite3;

// The DbError for a failed SQLite call: a message the user can act on, followed
// by SQLite's own text; the code is SQLite's extended result code.
DbError sqliteError(sqlite3* db, int rc, const QString& sql = {});
[[noreturn]] void throwSqliteError(sqlite3* db, int rc, const QString& sql = {});
