#pragma once

#include "platform/rtf/RtfReader.h"

#include <QStringList>

class QTextBlockFormat;
class QTextEdit;

// An input editor seen as a list of lines, as the listening modules use it.

// No lines when the editor is empty; otherwise one per paragraph.
QStringList EditorLines(const QTextEdit* editor);
// Appends the lines after the last one, as one editing step; onto an empty
// editor the first line becomes the first paragraph.
void AddEditorLines(QTextEdit* editor, const QStringList& lines);
// Replaces the editor's content with the text of a file, in its character
// and paragraph formatting (one paragraph format a line); a colour hardly
// visible on the editor's ground is left out.
void SetEditorText(QTextEdit* editor, const RtfReader::Result& text);
// The editor's plain text with its lines separated by CR LF, as stored.
QString EditorStoredText(const QTextEdit* editor);
// The input editors' line spacing (double), and whether a paragraph has it.
QTextBlockFormat InputLineSpacing();
bool HasInputLineSpacing(const QTextBlockFormat& format);
// Gives every paragraph the input editors' line spacing where it does not
// have it yet (for a read-only view; an input editor keeps it with
// TInputLineSpacing).
void ApplyInputLineSpacing(QTextEdit* editor);
