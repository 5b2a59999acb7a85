#pragma once

#include <QString>

// libzip's error codes in the program's words (libzip's own texts are English).
QString ZipErrorText(int zipErrorCode);
