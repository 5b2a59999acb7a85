#pragma once

#include "core/uConst.h"

#include <QString>

// The documents the print content value asks for: index 0 the question,
// 1 the answer, 2 the annex; other indices are ignored.
TExportOptions BankPrintOptions(const QString& contentValue);
