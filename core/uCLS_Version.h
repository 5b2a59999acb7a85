#pragma once

#include <QString>

class TVersion {
public:
    // The product version of the program file, or "" when it has none.
    static QString GetFileVersion(const QString& fileName);
};
