#pragma once

#include "platform/rtf/RtfReader.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Text files brought into an editor from outside the program.

// Longer texts are refused: a short essay needs no more, and Qt lays out a
// paragraph of a few million characters in minutes, not seconds. The file
// itself may be larger (an RTF file with a photograph), up to what the RTF
// reader takes.
inline constexpr qsizetype MaxExternalTextLength = 1024 * 1024;
inline constexpr qsizetype MaxExternalFileSize = RtfReader::MaxInputSize;

// The text of a plain-text file: by its byte-order mark (UTF-8, UTF-16 LE or
// BE) when it has one, else UTF-8 when the bytes are valid UTF-8, else GB18030
// (the Chinese Windows code page 936 and its extension).
QString DecodeTextFile(const QByteArray& bytes);

// The text of a file with its formatting: an RTF document (told by its
// content, "{\rtf" at its start, whatever its name) with its character and
// paragraph formatting, any other file read as plain text (one run, default
// paragraphs); lines separated by "\n", a line break at the very end ends the
// last line and is dropped. Throws UserError with a message for the user
// when the file cannot be read, is too large, holds too long a text, or is
// named ".rtf" and is no RTF document.
RtfReader::Result LoadExternalText(const QString& fileName);

// The lines of a text as a string list holds them: CR LF, LF or CR end a
// line, and a break at the very end ends the last line rather than starting
// an empty one.
QStringList TextLines(const QString& text);
