#pragma once

#include <QString>

// The system's short-date format. Linux has no system-wide short-date setting
// that a program may write, so the desktop backend reports the format the
// program itself uses for every date, and writing it changes nothing.
class SystemDateFormat {
public:
    virtual ~SystemDateFormat() = default;
    // At most 11 characters, as the system hands them out.
    virtual QString get() const = 0;
    // A refusal is ignored, as the system's own call would be.
    virtual void set(const QString& format) = 0;
};

SystemDateFormat& systemDateFormat();
// Installs a backend (not owned); nullptr restores the desktop one.
void setSystemDateFormat(SystemDateFormat* backend);
