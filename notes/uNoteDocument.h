#pragma once

#include "platform/error/UserError.h"
#include "platform/rowset/RowsetColumn.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>

class QIODevice;

// The documents of a note exchange file as an import reads them, before
// anything is written: nothing here touches the database.

// An exchange file that cannot be written or read; the message says why.
class NoteExchangeError : public UserError {
public:
    using UserError::UserError;
};

// The archive's entries, in the order written.
inline const QStringList NoteExchangeEntries{QStringLiteral("note.tvr"), QStringLiteral("word.tvr"),
    QStringLiteral("phrase.tvr"), QStringLiteral("sentence.tvr")};
// The bounds of one exchange file, the same for an export (which refuses
// notes beyond them before it writes the archive) and an import (which
// refuses a file beyond them before it changes anything). The rows are
// streamed, so the memory stays flat whatever the size; the bounds keep the
// time and the disk space of a file made to exhaust an import in reason, far
// beyond what a pupil's notes come to (a thousand notes hold some 120,000
// rows in documents of some 10 MB each).
// Most rows of the four documents together:
inline constexpr qint64 NoteExchangeMaxRows = 1000000;
// Largest document:
inline constexpr qint64 NoteExchangeMaxEntryBytes = 512 * 1024 * 1024;
// A document's size in whole MB, rounded up, as the messages give it.
inline constexpr qint64 NoteExchangeMegabytes(qint64 bytes)
{
    return (bytes + (1 << 20) - 1) >> 20;
}
// The pack of imported notes from a file without one, unless the user picks another.
inline constexpr char ExternalImportPack[] = "外部导入";

// The columns each document must carry: every column of an item table (they
// never changed, and they tell swapped documents apart), of a note its id and
// title (older files lack the pack, and may lack more).
inline const QStringList NoteExchangeRequiredColumns[4]{
    {QStringLiteral("id"), QStringLiteral("title")},
    {QStringLiteral("id"), QStringLiteral("noteId"), QStringLiteral("oText"), QStringLiteral("tText"),
        QStringLiteral("ciXing"), QStringLiteral("glText"), QStringLiteral("level")},
    {QStringLiteral("id"), QStringLiteral("noteId"), QStringLiteral("oText"), QStringLiteral("tText"),
        QStringLiteral("glText"), QStringLiteral("glText1"), QStringLiteral("level")},
    {QStringLiteral("id"), QStringLiteral("noteId"), QStringLiteral("oText"), QStringLiteral("tText"),
        QStringLiteral("glText1"), QStringLiteral("glText2"), QStringLiteral("glText3"), QStringLiteral("level")},
};

class RowsetXmlReader;

// One document of the file (0 note.tvr .. 3 sentence.tvr), read row by row
// against its table's real columns, so that a file of any size needs the
// memory of one row.
class TNoteDocumentReader {
public:
    // Reads the schema: columns are matched by name, letter case ignored; a
    // column the table lacks is passed over; every required column must be
    // there. Throws NoteExchangeError saying what is wrong.
    TNoteDocumentReader(QIODevice* device, int document, const RowsetColumns& tableColumns);
    ~TNoteDocumentReader();

    // The table's spelling of each column the rows carry, in row order.
    const QStringList& columns() const { return m_columns; }
    // Whether the document carries the column "pack".
    bool hasPack() const { return m_hasPack; }
    // The next row's values (one per column()) and its id; false after the
    // last row. Throws NoteExchangeError for a row without an id or a fault
    // of the document.
    bool next(QVariantList& values, QString& id);
    // Refuses the document for an id it had before (found by the one who
    // stores the rows).
    [[noreturn]] void refuseRepeatedId(const QString& id) const;

private:
    [[noreturn]] void refuse(const QString& why) const;

    std::unique_ptr<RowsetXmlReader> m_reader;
    QString m_entry;
    QStringList m_columns;
    QList<int> m_from; // the document's column of each of columns()
    int m_idColumn = -1;
    bool m_hasPack = false;
    qint64 m_rows = 0;
    QVariantList m_raw;
};

// Unpacks the four documents of an exchange file into the folder, all of them
// or none: the archive must hold those four entries, as plain files, once
// each, none larger than NoteExchangeMaxEntryBytes. Any other entry with a
// plain name is passed over; a path, a link or a folder refuses the archive.
// Throws NoteExchangeError or ZipError and leaves the folder as it was.
void UnpackNoteArchive(const QString& archiveName, const QString& folder);
// Refuses documents that hold more than NoteExchangeMaxRows rows together,
// saying how many they hold; counted from their bytes, before any is read.
void CheckNoteDocumentRows(const QString& archiveName, const QStringList& documentFiles);
