#pragma once

#include <QString>

class QWidget;

// The language of the text under the caret of the sentence input, so the
// keyboard can follow it: the letter before the caret decides, else the one
// after it; anything else (blanks, digits, marks, an empty text) decides
// nothing.
enum class TCaretLanguage { Unknown, English, Chinese };
TCaretLanguage LanguageAtCaret(const QString& text, int position);

// Tells the input method what the caret's text wants: Latin preferred for
// English; the input's own hints otherwise. Unknown keeps the current hints.
void FollowCaretLanguage(QWidget* input, TCaretLanguage language);
