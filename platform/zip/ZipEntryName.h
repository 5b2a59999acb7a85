#pragma once

#include <QString>

// True for a plain file name that stays in the folder it is extracted to: not
// empty, not "." or "..", without "/", "\\", ":" (drive letters) or control
// characters.
bool isBareEntryName(const QString& name);
