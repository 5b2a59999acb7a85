#pragma once

#include "platform/error/UserError.h"
#include "platform/rowset/RowsetColumn.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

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
// Largest entry an import unpacks; notes come nowhere near it.
inline constexpr qint64 NoteExchangeMaxEntryBytes = 64 * 1024 * 1024;
// The pack of imported notes from a file without one, unless the user picks another.
inline constexpr char ExternalImportPack[] = "外部导入";

// One document, read whole and checked against its table.
struct TNoteDocument {
    QStringList Columns; // the table's spelling of each column of the document
    QList<QVariantList> Rows;
    QStringList Ids; // of each row
    bool HasPack = true; // whether the document carries the column "pack"
};

// Reads one document (the entry name is for messages) against the table's
// real columns: every column of the document must be a column of the table,
// once; "id" must be among them, filled in every row, never twice. Throws
// NoteExchangeError saying what is wrong.
TNoteDocument ReadNoteDocument(QIODevice* device, const QString& entry, const RowsetColumns& tableColumns);

// Unpacks the four documents of an exchange file into the folder, all of them
// or none: the archive must hold exactly those four entries, as plain files,
// once each, none larger than NoteExchangeMaxEntryBytes. Throws
// NoteExchangeError or ZipError and leaves the folder as it was.
void UnpackNoteArchive(const QString& archiveName, const QString& folder);
