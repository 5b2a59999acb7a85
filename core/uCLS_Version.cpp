#include "core/uCLS_Version.h"

#include "platform/shell/FileVersion.h"

// The version the executable carries; kept in the binary even though nothing
// reads the variable itself.
__attribute__((used)) static const char EmbeddedProductVersion[] = "TOLVARN-PRODUCT-VERSION:" TOLVARN_VERSION;

QString TVersion::GetFileVersion(const QString& fileName)
{
    return readProductVersion(fileName);
}
