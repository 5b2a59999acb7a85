#pragma once

#include <QString>
#include <stdexcept>

// A failed speech call: a bad voice index, a file stream that cannot be opened
// or written, an item the engine could not synthesise.
class SpeechError : public std::runtime_error {
public:
    explicit SpeechError(const QString& message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};
