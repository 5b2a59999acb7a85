#pragma once

#include <QString>
#include <stdexcept>

// A ZIP archive that cannot be written or read, with a message fit to show the user.
class ZipError : public std::runtime_error {
public:
    explicit ZipError(const QString& message);
    QString message() const { return m_message; }

private:
    QString m_message;
};
