/*
 * Maps the listed indices of a print content value to export flags, keeping only indices up to
 * oAnnex.
 */
#include "questionbank/uBankPrint.h"

#include "questionbank/uBarOptionGroup.h"

TExportOptions BankPrintOptions(const QString& contentValue)
{
    TExportOptions options = 0;
    for (const int index : TBarCheckGroup::ListedIndices(contentValue))
        if (index <= int(oAnnex))
            options |= exportFlag(TExportAllOptions(index));
    return options;
}
