#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class Dataset;
class SqlConnection;

// The writes of the bank's list and batch actions. Each runs its statements
// with bound values in one transaction and then brings the list's rows in
// step (re-read, dropped or reloaded), so the list shows what is stored.

// One assignment of a batch property change. Only the four properties the
// dialog offers can be changed.
struct TQuestionAssignment {
    QString field; // "lvl", "Description", "Reason" or "QuesType"
    QVariant value;
};
// Whether the field is one of the four (letter case ignored).
bool IsBatchField(const QString& field);

// Records of the list whose id is among ids, last record first.
QList<int> RecordsOfIds(const Dataset& list, const QStringList& ids);

// Deletes the questions and drops their rows from the list.
void DeleteQuestions(Dataset& list, const QStringList& ids);
// Sets the properties of the questions and re-reads their rows. A field
// outside the four throws std::invalid_argument and changes nothing.
void UpdateQuestions(Dataset& list, const QStringList& ids, const QList<TQuestionAssignment>& assignments);
// Adds delta to the level of the questions (no bounds; an empty level stays
// empty) and re-reads their rows.
void ShiftQuestionLevels(Dataset& list, const QStringList& ids, int delta);
// Files the questions into another directory.
void MoveQuestionsToDirectory(SqlConnection& connection, const QStringList& ids, const QString& packId);

// Swaps the order key of the list's current question with that of its
// neighbour in the list's order (direction 0 the one before, 1 the one
// after), reopens the list and makes the moved question current again.
// False, and nothing changed, at the first row going up or the last going down.
bool MoveQuestion(Dataset& list, int direction);

// Adds (mode 0) or removes (mode 1) the questions to or from the paper's
// question list, each id at most once, in order of adding. The paper list
// (tb_plan rows) is moved to that paper; false when it holds no such paper.
bool UpdatePaperIds(Dataset& plan, const QString& paperId, const QStringList& ids, int mode);
