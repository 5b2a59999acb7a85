#pragma once

#include "core/uWorkProgress.h"
#include "notes/uNoteDocument.h"

#include <QString>
#include <QStringList>
#include <functional>

class SqlConnection;

// The note exchange file (.itvr): a ZIP archive of four XML rowset documents
// at its root, "note.tvr", "word.tvr", "phrase.tvr" and "sentence.tvr", with
// every column of tb_note, tb_noteWord, tb_notePhrase and tb_noteSentence for
// the exported notes. The documents are staged in "tmp\" under AppPath.

// Writes the four working files for the notes (rows in stored order);
// notes beyond the bounds of an exchange file are refused first.
void WriteNoteWorkingFiles(SqlConnection& connection, const QStringList& noteIds);
// Packs the four working files into the archive, Deflate-compressed,
// replacing an older file only when the whole archive was written. A partial
// file left by a kill goes at the next start or export into that folder.
void PackNoteWorkingFiles(const QString& archiveName);
// Deletes each of the four working files that exists.
void ClearNoteWorkingFiles();

// What an import merged.
struct TNoteImport {
    QStringList NoteIds; // the file's notes, in file order
    int Words = 0;
    int Phrases = 0;
    int Sentences = 0;
};

// Merges an exchange file by record id: each record of the file replaces the
// record with its id or is added. The archive must hold the four documents
// (plain files under their bare names, once each, none larger than
// NoteExchangeMaxEntryBytes); another plain file beside them is passed over.
// Each document is a rowset matched to its table by column name: columns the
// table lacks are passed over, the required ones must be there; an id on
// every row, no id twice, at most NoteExchangeMaxRows rows in all (counted
// before any is read). The schemas are checked before anything
// changes; the rows are then read and written one at a time in one
// transaction, so that any fault changes nothing in the database. A note
// document without the pack column gets one pack for all its notes from
// askPack (asked before the writes, whether or not it has rows). progress
// hears of the bytes of the documents read. Throws NoteExchangeError, DbError.
TNoteImport ImportNoteArchive(SqlConnection& connection, const QString& archiveName,
    const std::function<QString()>& askPack, const TProgressFn& progress = {});

// The note manager's commands.

// "批量导出" of the ticked notes: "请选择要导出的笔记！" without any; otherwise
// writes the working files, asks for the target (cancelled: false, the files
// stay), writes the archive, reports "导出成功！", shows it in the file
// manager where there is one and removes the working files. True when the
// archive was written.
bool BatchExportNotes(const QStringList& noteIds);
// "批量导入": asks for a file (cancelled: nothing happens, empty result),
// imports it on the main connection with a progress window, runs refresh (the note list reloads)
// and reports "导入成功！". askPack is the pack dialog: it returns the pack
// chosen, or ExternalImportPack when cancelled.
TNoteImport ImportNotesFromFile(const std::function<QString()>& askPack, const std::function<void()>& refresh = {});
