#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

// The conditions of the bank's one list query, built from what the five
// navigation pages show. Every value from a page or from stored data is bound;
// the texts only ever hold placeholders, so nothing a pupil types or an
// imported paper holds can change what the statement means.

struct TBankWhere {
    QString sql;         // the condition, with '?' placeholders
    QVariantList params; // one value per placeholder, in order
    bool isEmpty() const { return sql.isEmpty(); }
};

// Turns ids into the text after "in" ("(?,?)", an empty list "()") and appends
// their values. The default is plain placeholders; the navigation passes one
// that moves long lists into a temporary table.
using TInListBuilder = std::function<QString(const QStringList& ids, QVariantList& params)>;
QString PlaceholderList(const QStringList& ids, QVariantList& params);

// The condition that lists nothing.
TBankWhere NothingWhere();

// Page 0, directories. One node (or none) selected: the current directory, or
// nothing when its id is empty; several: exactly those directories.
TBankWhere DirectoryWhere(const QString& currentId, const QStringList& selectedIds,
                          const TInListBuilder& inList = PlaceholderList);
// Page 1, test papers: the questions of the papers' merged lists.
TBankWhere PaperWhere(const QStringList& questionIds, const TInListBuilder& inList = PlaceholderList);
// Page 2, categories: the questions in any directory of the ticked categories.
TBankWhere CategoryWhere(const QStringList& categoryIds, const TInListBuilder& inList = PlaceholderList);
// Page 3, numbers: nothing while the box is empty; else the numbers split at
// blanks and line breaks (two blanks in a row give an empty number).
TBankWhere NumberWhere(const QString& numbers, const TInListBuilder& inList = PlaceholderList);
QStringList SplitNumbers(const QString& numbers);

// Page 4, the search conditions and their tick boxes.
struct TCustomFind {
    bool levelOn = false;
    QString levelSign = QStringLiteral(">"); // ">", "=" or "<"
    int level = 1;
    bool keywordOn = false;
    QString keyword;
    bool reasonOn = false;
    QString reason;
    bool typeOn = false;
    QString type;
    QString rangeCategoryId; // the "分类：" box; empty when nothing is chosen
};
// The ticked conditions joined with " and ", the range category last; empty
// when nothing is ticked (or only empty texts). A comparison sign other than
// the three of the box is refused with std::invalid_argument.
TBankWhere CustomFindWhere(const TCustomFind& find);
// Page 4 as the list uses it: nothing when no condition is set.
TBankWhere SearchWhere(const TCustomFind& find);

// The list query's text around a condition.
QString BankListSql(const TBankWhere& where);

// Test-paper question lists (tb_plan.IDS): comma text of single-quoted ids.
// The ids of one list, unquoted, in order (only commas separate items; an item
// may be wrapped in double quotes as comma text writes it).
QStringList ParsePaperIds(const QString& ids);
// The ids of several papers' lists, each once, in order of first appearance.
QStringList MergePaperIds(const QStringList& paperIdTexts);
// An id list written back as a paper keeps it.
QString JoinPaperIds(const QStringList& ids);
// Mode 0 appends the ids the list lacks; mode 1 removes those it holds.
QStringList UpdatePaperIdList(const QStringList& paperIds, const QStringList& questionIds, int mode);
