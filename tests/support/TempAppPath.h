#pragma once

#include <QString>
#include <QTemporaryDir>

// A fresh program folder for one test: TOLVARN_APPPATH points at it while the
// object lives, with the folders the program expects (custom/, tmp/).
class TempAppPath {
public:
    TempAppPath();
    ~TempAppPath();
    // The folder with a trailing '/'.
    QString path() const;
    QString file(const QString& relative) const;
    // Creates an encrypted database from resources/schema.sql with the default key.
    QString createDatabase() const;

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
    bool m_hadPrevious = false;
};

// Source tree folders, from the test environment.
QString sourceDir();
QString fixturePath(const QString& relative);
