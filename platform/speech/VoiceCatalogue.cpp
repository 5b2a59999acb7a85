/*
 * Builds the voice list from JSON, taken from a file in the program folder or from the built-in
 * resource. load() falls back to builtIn() when the file is absent, and also when opening it or
 * parse() throws SpeechError. It gives a reason only in the second case. builtIn() parses the
 * resource once and keeps the result in a static.
 */
#include "platform/speech/VoiceCatalogue.h"

#include "platform/shell/PathResolver.h"
#include "platform/speech/SpeechError.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QByteArray builtInData()
{
    QFile file(QStringLiteral(":/speech/voices.json"));
    // A missing resource ends the program, because there is nothing further to fall back on.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("the built-in voice catalogue is missing");
    return file.readAll();
}

} // namespace

SpObjectTokens VoiceCatalogue::parse(const QByteArray& data)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(data, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        throw SpeechError(QStringLiteral("第 %1 个字符处格式错误：%2").arg(parseError.offset).arg(parseError.errorString()));
    // A root that is not an object, or a missing or empty "voices" array, gives an empty list and
    // is rejected.
    const QJsonArray entries = document.object().value(QStringLiteral("voices")).toArray();
    if (entries.isEmpty())
        throw SpeechError(QStringLiteral("没有语音条目"));

    static const QStringList required = { QStringLiteral("Name"), QStringLiteral("Gender"), QStringLiteral("Language"), QStringLiteral("Voice") };
    QList<SpObjectToken> tokens;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QJsonObject entry = entries.at(i).toObject();
        QMap<QString, QString> attributes;
        for (auto it = entry.begin(); it != entry.end(); ++it) {
            // Only string values are kept. A number or object under a required name therefore
            // counts as missing below.
            if (it.value().isString())
                attributes.insert(it.key(), it.value().toString());
        }
        for (const QString& name : required) {
            // An empty value counts as missing too. The message numbers the entries from 1.
            if (attributes.value(name).isEmpty())
                throw SpeechError(QStringLiteral("第 %1 个语音缺少 %2").arg(i + 1).arg(name));
        }
        tokens.append(SpObjectToken(attributes));
    }
    return SpObjectTokens(tokens);
}

SpObjectTokens VoiceCatalogue::builtIn()
{
    static const SpObjectTokens tokens = parse(builtInData());
    return tokens;
}

SpObjectTokens VoiceCatalogue::load(const QString& appPath, QString* error)
{
    // Cleared first, so an empty *error means the file was used, or no file existed.
    if (error)
        error->clear();
    const QString path = resolvePath(appPath, fileName());
    QFile file(path);
    if (!file.exists())
        return builtIn();
    try {
        if (!file.open(QIODevice::ReadOnly))
            throw SpeechError(file.errorString());
        return parse(file.readAll());
    } catch (const SpeechError& e) {
        if (error)
            *error = QStringLiteral("语音列表文件“%1”无法使用（%2），已改用内置语音列表。").arg(path, e.message());
        return builtIn();
    }
}
