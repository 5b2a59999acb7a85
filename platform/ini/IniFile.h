#pragma once

#include <QString>
#include <QStringList>
#include "platform/error/UserError.h"

// Raised when the file cannot be written; the message is "Unable to write to <file>".
class IniError : public UserError {
public:
    using UserError::UserError;
};

// A Windows-style INI file with private-profile semantics: sections and keys
// match without regard to case, the first occurrence wins, a missing key gives
// the default, existing keys keep their place and unknown keys and sections
// survive a save. Values are read whole. The file is read as UTF-8 (with or
// without BOM), otherwise as GB18030, and written as UTF-8, atomically.
class IniFile {
public:
    // Reads the file when it exists; a missing file is an empty one.
    explicit IniFile(const QString& fileName);
    QString fileName() const { return m_fileName; }
    // Something is there under the name but could not be read (a folder, no
    // permission); the object is then empty.
    bool unreadable() const { return m_unreadable; }

    QString readString(const QString& section, const QString& key, const QString& defaultValue) const;
    // Decimal or "0x" hexadecimal; anything else gives the default.
    int readInteger(const QString& section, const QString& key, int defaultValue) const;
    // Read as an integer; non-zero is true.
    bool readBool(const QString& section, const QString& key, bool defaultValue) const;
    bool sectionExists(const QString& section) const;
    bool valueExists(const QString& section, const QString& key) const;

    // A line break inside a value is written as a blank.
    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);
    void writeBool(const QString& section, const QString& key, bool value);

    // Writes the whole file through a temporary file and a rename; on failure
    // throws IniError and the old file stays whole.
    void updateFile() const;

private:
    // One line of the file. Key lines keep their text until they are written,
    // so untouched lines come back exactly as they were.
    struct Line {
        QString text;
        QString key; // trimmed; empty for blank lines
        QString value; // as it stands after the first '='
        bool isKey = false;
    };
    struct Section {
        QString name; // trimmed, as spelt in the file
        QString header;
        QList<Line> lines;
    };

    const Section* findSection(const QString& section) const;
    Section* findSection(const QString& section);
    static qsizetype findKey(const Section& section, const QString& key);
    bool lookup(const QString& section, const QString& key, QString* value) const;
    void parse(const QString& text);
    QByteArray serialise() const;

    QString m_fileName;
    bool m_unreadable = false;
    QList<Line> m_preamble; // lines before the first section, kept as they are
    QList<Section> m_sections;

public:
    ~IniFile();
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;
};
