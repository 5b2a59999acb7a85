#pragma once

#include <QString>

class QWidget;

// The language of the text under the caret of the sentence input, so the
// keyboard can follow it: the letter before the caret decides, else the one
// after it; anything else (blanks, digits, marks, an empty text) decides
// nothing.
enum class TCaretLanguage { Unknown, English, Chinese };
TCaretLanguage LanguageAtCaret(const QString& text, int position);

// Tells the input method what the caret's text wants, on every caret move
// and every entry into the input: Latin preferred for English, and the
// desktop's Chinese input switched off for English and on for Chinese while
// the input has the focus. Unknown keeps everything as it is.
void FollowCaretLanguage(QWidget* input, TCaretLanguage language);
