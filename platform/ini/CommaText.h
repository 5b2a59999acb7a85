#pragma once

#include <QString>
#include <QStringList>

// The comma-text form of lists kept in the configuration: on reading, commas
// and blanks separate items and double quotes group an item ("" inside quotes
// is one quote); on writing, an item holding a blank, comma or double quote is
// put in double quotes with its quotes doubled.
namespace CommaText {
QStringList parse(const QString& text);
QString join(const QStringList& items);
}
