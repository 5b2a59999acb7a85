#pragma once

#include "notes/uCLS_Note.h"

#include <QImage>

class RtDocument;
class RtTextStyles;

// Tags of the note view's jumps: "0" word, "1" phrase, "2" sentence (the
// item's detail), "3" the speaker (reads the English text aloud).
inline constexpr char SpeakerTag[] = "3";

// The note list's style sheet rvStyleNoteList: Arial; 0 normal 12 pt,
// 1 heading and 2 subheading 10 pt, 3 keywords 12 pt, 4 jump 10 pt, 5 jump 14 pt.
RtTextStyles NoteListStyles();
// The note editor's detail views: normal text at Arial 14 pt.
RtTextStyles DetailViewStyles();
// Pictures of the hot spots: 0 the speaker, 1 the answer spot.
QImage NoteSpotImage(int index);

// The clickable view of a note: one numbered paragraph per item. Display
// option 0 shows the English link and the translation, 1 the link and an
// answer spot, 2 the translation and an answer spot; every item has a
// speaker. Any other option shows only the numbers and speakers. Spots are
// named with the item's English text as it is.
void RenderNoteItems(RtDocument* doc, const TNoteItems& items, int option);
