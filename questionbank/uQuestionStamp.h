#pragma once

#include <QByteArray>
#include <QString>

class Dataset;

// A digest of what a question tab writes to its row: description, level,
// type and the three documents. A tab keeps the digest of the row as it read
// or wrote it, so that it can tell whether the bank (the list, a batch change,
// the analysis) changed the row since.

// The digest of the current row of a dataset holding those columns.
QByteArray QuestionStamp(const Dataset& row);
// The digest of the stored row with that id; empty when there is none.
QByteArray StoredQuestionStamp(const QString& id);
