#pragma once

#include <QString>

// The rows of a rowset document file, counted from its bytes without parsing
// it: the start tags of the element "row" under any prefix (a row in a comment
// counts too). Fast enough to tell the size of a file before reading it.
// -1 when the file cannot be read.
qint64 CountRowsetRows(const QString& fileName);
