/*
 * Turns speech voice tokens into display names, one per token and in token order, and maps a
 * stored voice setting to an index in that list.
 */
#include "core/uVoiceNames.h"

QString VoiceName(const SpObjectToken& token)
{
    const QString language = token.GetAttribute(QStringLiteral("Language"));
    QString languageText = language;
    // The "804" test runs first, so a Language value containing both "804" and "409" shows as 中文.
    if (language.contains(QLatin1String("804")))
        languageText = QStringLiteral("中文");
    else if (language.contains(QLatin1String("409")))
        languageText = QStringLiteral("英文");
    QString name = QStringLiteral("%1（%2） %3 ")
                       .arg(token.GetAttribute(QStringLiteral("Name")), token.GetAttribute(QStringLiteral("Gender")), languageText);
    // "Female" must be replaced before "Male", since "Male" is inside it; the other order would
    // turn "Female" into "Fe男".
    name.replace(QStringLiteral("Female"), QStringLiteral("女"));
    name.replace(QStringLiteral("Male"), QStringLiteral("男"));
    return name;
}

QStringList BuildVoiceNames(const SpObjectTokens& tokens)
{
    QStringList names;
    for (int i = 0; i < tokens.Count(); ++i)
        names.append(VoiceName(tokens.Item(i)));
    return names;
}

int SpeechVoiceIndex(int stored, int count)
{
    return stored > 0 && stored < count ? stored : 0;
}
