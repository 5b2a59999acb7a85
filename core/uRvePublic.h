#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class RichEditor;

// Marks every occurrence of each text (letter case ignored, also inside
// words) with text style 3, redefined as bold 13 pt in the info-background
// colour on the grey-text colour; scrolls to the top and leaves the editor
// read-only. An empty list changes nothing.
void HighlightTexts(const QStringList& Texts, RichEditor* Editor);
// Appends a copy of the picture (encoded PNG bytes) at the end of the
// document as a new paragraph of paragraph style 0 on the text baseline,
// named Name. Throws std::invalid_argument when the bytes are no picture.
void AddPicture2Rve(RichEditor* Editor, const QByteArray& Picture, const QString& Name);
// Whether a top-level item of the document is a picture (pictures inside
// tables and hot spots do not count).
bool RveHasPicture(const RichEditor* Editor);
