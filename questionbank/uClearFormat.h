#pragma once

#include "platform/richtext/RtItem.h"

#include <QList>
#include <QString>

class RichEditor;

// "清除格式" of the question input: line and paragraph breaks become blanks.

// Every line break (CR LF, CR, LF, and the paragraph and line separators
// that Qt puts into selected text) replaced by one blank.
QString BreaksToBlanks(const QString& text);

// The selected text with its breaks made blanks, in place of the selection,
// as one editing step. Pictures in the selection are dropped. False (nothing
// done) without a selection.
bool ClearSelectionFormat(RichEditor* editor);

// The top-level items joined without separators, each as the editor names
// it: a text item's characters, a picture's or other item's name, with
// breaks made blanks.
QString JoinedItemTexts(const QList<RtItem>& items);

// The whole document replaced by one paragraph of text style 0 and
// paragraph style 0 holding JoinedItemTexts, as one editing step that undo
// takes back (pictures included).
void ClearDocumentFormat(RichEditor* editor);
