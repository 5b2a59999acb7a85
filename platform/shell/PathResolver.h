#pragma once

#include <QString>

// Paths inside the program folder are written with "\" and with folder names in
// varying case ("Custom\", "custom\"). This turns such a relative path into a
// real one under base: separators become "/", and each folder or file name
// that exists under another case is matched to it, so both spellings reach the
// same file. Names that do not exist yet keep the spelling given.
QString resolvePath(const QString& base, const QString& relative);
