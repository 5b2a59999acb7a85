#pragma once

#include <QStringList>

class SqlConnection;

// The tables every part of the program reads: a database without one of them
// is not a database of this program (or a damaged one).
const QStringList& RequiredTables();

// The required tables the database lacks, in the order above. Failures of the
// look-up itself throw DbError.
QStringList MissingTables(SqlConnection& connection);
