/*
 * Builds a stored note's title and its word, phrase and sentence lines for one print kind, and
 * registers that builder as the document frame's note source.
 */
#include "notes/uNotePrint.h"

#include "docexport/ufraRTFDoc.h"
#include "notes/uCLS_Note.h"

TNotePrintLines NotePrintLines(const QString& noteId, int eType)
{
    TMyNote note;
    note.LoadData(noteId);
    return TNotePrintLines{note.Title, note.GetWordItems(eType), note.GetPhraseItems(eType), note.GetSentenceItems(eType)};
}

void InstallNotePrintSource()
{
    // The frame only keeps the function pointer, so this must run before the frame's DisplayNotes
    // reads any note.
    TfraRTFDoc::SetNotePrintSource(&NotePrintLines);
}
