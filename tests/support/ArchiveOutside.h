#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

// An archive's entries as two readers that are not ours take them: Python's
// zipfile (the date and the mode the headers hold) and Info-ZIP's unzip
// (the time and mode of each file it restores into a folder of its own).
struct OutsideEntry {
    QString name;
    QDateTime pythonTime; // local time, as zipfile reads the header
    int pythonMode = -1; // permission bits of the external attributes
    QDateTime unzipTime; // modification time of the restored file
    int unzipMode = -1; // permission bits of the restored file
};

// Fails the calling test (and returns what it has) when either reader fails.
QList<OutsideEntry> ReadArchiveOutside(const QString& archiveName);

// The time a ZIP header can hold for a file modified at when: whole seconds, rounded down to an even one.
QDateTime ZipHeaderTime(const QDateTime& when);

// Sets a file's modification time; a file that refuses stops the test.
void SetModificationTime(const QString& fileName, const QDateTime& when);
