#pragma once

#include <QByteArray>
#include <QString>

// The product version is embedded in the executable at build time behind a
// marker and read back from the file, as a version resource would be.
inline constexpr char ProductVersionMarker[] = "TOLVARN-PRODUCT-VERSION:";

// The text after the marker up to the next NUL, or "" when the file cannot be
// read or holds no marker.
QString readProductVersion(const QString& fileName);
