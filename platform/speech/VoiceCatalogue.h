#pragma once

#include "platform/speech/SpObjectTokens.h"

#include <QByteArray>
#include <QString>

// The list of installed voices. Stored voice settings are indexes into it, so
// its order is fixed: the defaults 3 (Chinese) and 4 (English) are a Mandarin
// and an English voice, and 0 reads both languages. The program folder may
// hold its own copy in custom/voices.json; otherwise the built-in copy is used.
//
// The file is a JSON object {"voices": [ {...}, ... ]}; each entry holds text
// attributes, of which "Name", "Gender", "Language" and "Voice" are required.
class VoiceCatalogue {
public:
    static QString fileName() { return QStringLiteral("custom/voices.json"); }

    // Reads appPath/custom/voices.json when it exists, else the built-in copy.
    // A file that cannot be read or is not a valid catalogue is not used: the
    // built-in copy is returned and *error (when given) says why.
    static SpObjectTokens load(const QString& appPath, QString* error = nullptr);
    static SpObjectTokens builtIn();

    // Throws SpeechError when data is not a valid catalogue.
    static SpObjectTokens parse(const QByteArray& data);
};
