/*
 * Reads a ZIP archive back through two outside tools and gathers what each made of every entry,
 * for tests to compare with what was written. Python's zipfile lists names, header times and mode
 * bits as JSON. Info-ZIP's unzip then restores the archive into a temporary folder whose files are
 * stat'ed. Helpers give the even-second time a header can hold and set a test file's modification
 * time.
 */
#include "tests/support/ArchiveOutside.h"

#include "tests/support/RunProgram.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>
#include <fcntl.h>
#include <sys/stat.h>

QList<OutsideEntry> ReadArchiveOutside(const QString& archiveName)
{
    // date_time is the six header fields, year to second; the mode is the upper 16 bits of the
    // external attributes, masked to the permission bits.
    const QString script = QStringLiteral(
        "import json, sys, zipfile\n"
        "print(json.dumps([[i.filename, list(i.date_time), (i.external_attr >> 16) & 0o7777]\n"
        "                  for i in zipfile.ZipFile(sys.argv[1]).infolist()]))\n");
    QByteArray output;
    QList<OutsideEntry> entries;
    if (RunProgram(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, archiveName}, &output) != 0) {
        ADD_FAILURE() << "Python's zipfile refused " << archiveName.toStdString() << ": " << output.constData();
        return entries;
    }
    // Entries keep zipfile's order; the unzip pass below finds each restored file by the same
    // name.
    for (const QJsonValue& value : QJsonDocument::fromJson(output).array()) {
        const QJsonArray item = value.toArray();
        const QJsonArray t = item.at(1).toArray();
        OutsideEntry entry;
        entry.name = item.at(0).toString();
        entry.pythonTime = QDateTime(QDate(t[0].toInt(), t[1].toInt(), t[2].toInt()), QTime(t[3].toInt(), t[4].toInt(), t[5].toInt()));
        entry.pythonMode = item.at(2).toInt();
        entries.append(entry);
    }

    QTemporaryDir folder;
    if (RunProgram(QStringLiteral("unzip"), {QStringLiteral("-q"), archiveName, QStringLiteral("-d"), folder.path()}, &output) != 0) {
        ADD_FAILURE() << "unzip refused " << archiveName.toStdString() << ": " << output.constData();
        // The zipfile results are returned with unzipMode still -1 and unzipTime invalid.
        return entries;
    }
    for (OutsideEntry& entry : entries) {
        const QString restored = QDir(folder.path()).filePath(entry.name);
        struct stat st {};
        if (::stat(QFile::encodeName(restored).constData(), &st) != 0) {
            ADD_FAILURE() << "unzip did not restore " << entry.name.toStdString();
            continue;
        }
        // Example: a file restored as rw-r--r-- gives 0644.
        entry.unzipMode = int(st.st_mode & 07777);
        entry.unzipTime = QDateTime::fromSecsSinceEpoch(st.st_mtime);
    }
    return entries;
}

QDateTime ZipHeaderTime(const QDateTime& when)
{
    const QDateTime local = when.toLocalTime();
    const QTime t = local.time();
    // Example: 10:15:37.450 local becomes 10:15:36; milliseconds are dropped.
    return QDateTime(local.date(), QTime(t.hour(), t.minute(), t.second() / 2 * 2));
}

void SetModificationTime(const QString& fileName, const QDateTime& when)
{
    // By name: a read-only file cannot be opened for the call that takes a handle.
    const timespec times[2] = {{0, UTIME_OMIT}, {time_t(when.toSecsSinceEpoch()), 0}};
    if (::utimensat(AT_FDCWD, QFile::encodeName(fileName).constData(), times, 0) != 0)
        throw std::runtime_error("cannot set the time of test file " + fileName.toStdString());
}
