#pragma once

#include <QMap>
#include <QString>

// One installed voice. Its attributes are "Name", "Gender" ("Female" or
// "Male"), "Language" (hexadecimal language ids separated by ';', "804"
// Chinese, "409" English) and the engine voices behind it: "Voice" speaks the
// text, and "HanVoice", when present, speaks the runs of Han characters.
class SpObjectToken {
public:
    SpObjectToken() = default;
    explicit SpObjectToken(const QMap<QString, QString>& attributes);

    // The attribute's value; an empty text when the token has no such attribute.
    QString GetAttribute(const QString& name) const;

private:
    QMap<QString, QString> m_attributes;
};
