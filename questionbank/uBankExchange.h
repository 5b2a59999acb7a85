#pragma once

#include "core/uWorkProgress.h"
#include "platform/error/UserError.h"

#include <QString>

class SqlConnection;

// The exchange file of one bank directory: an XML rowset document with every
// column of tb_question, one row per question of the directory (not of its
// sub-directories), the documents as bin.hex.

// A file that cannot be exported or imported; the message says why.
class BankExchangeError : public UserError {
public:
    using UserError::UserError;
};

// Writes the questions of the directory into the file, replacing it only when
// the whole document was written. Questions with characters that XML cannot
// carry are refused, naming their numbers, before anything is written.
// Returns the number of questions written.
int ExportBankDirectory(SqlConnection& connection, const QString& packId, const QString& fileName);

// Reads the file and files its questions into the directory: questions with
// the same ids are replaced, the order keys are kept. Columns are matched by
// name; a column tb_question lacks is passed over. Everything happens in one
// transaction: a file that is not a question directory (no DTD, a schema with
// the id and the three documents, no empty or repeated id, every value of its
// type) changes nothing and the error says what is wrong. Returns the number
// of questions imported (0: the file holds none and nothing changed).
// progress hears of the bytes of the file read.
int ImportBankDirectory(SqlConnection& connection, const QString& fileName, const QString& packId,
    const TProgressFn& progress = {});
