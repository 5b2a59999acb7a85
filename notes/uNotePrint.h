#pragma once

#include "docexport/uRTFDocLayout.h"

// A stored note's title and print lines of one kind of printing, as the
// document frame lays them out.
TNotePrintLines NotePrintLines(const QString& noteId, int eType);

// Lets the document frame's DisplayNotes read notes through the note model.
void InstallNotePrintSource();
