/*
 * Works out which language the text at the caret is in, then steers the input method to match.
 * LanguageAtCaret classifies one character next to the caret. FollowCaretLanguage turns the result
 * into the widget's Latin-preference hint and, only while the widget has focus, into the Chinese
 * input switch.
 */
#include "notes/uInputLanguage.h"

#include "platform/shell/InputMethodSwitch.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QWidget>

namespace {

TCaretLanguage languageOf(QChar c)
{
    // Only the ASCII letters count as English, so accented Latin letters give Unknown.
    if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')))
        return TCaretLanguage::English;
    if (c.script() == QChar::Script_Han)
        return TCaretLanguage::Chinese;
    return TCaretLanguage::Unknown;
}

} // namespace

TCaretLanguage LanguageAtCaret(const QString& text, int position)
{
    // Example: in "ab中" at position 3 the character before is '中', so the result is Chinese. At
    // position 0 only 'a' after the caret is read. A position outside 0..size gives Unknown
    // without reading the text.
    if (position > 0 && position <= text.size())
        if (const TCaretLanguage before = languageOf(text.at(position - 1)); before != TCaretLanguage::Unknown)
            return before;
    if (position >= 0 && position < text.size())
        return languageOf(text.at(position));
    return TCaretLanguage::Unknown;
}

void FollowCaretLanguage(QWidget* input, TCaretLanguage language)
{
    if (language == TCaretLanguage::Unknown)
        return;
    const Qt::InputMethodHints hints = input->inputMethodHints();
    const Qt::InputMethodHints wanted
        = language == TCaretLanguage::English ? hints | Qt::ImhPreferLatin : hints & ~Qt::ImhPreferLatin;
    if (wanted != hints)
        input->setInputMethodHints(wanted);
    if (!input->hasFocus())
        return;
    if (wanted != hints)
        QGuiApplication::inputMethod()->update(Qt::ImHints);
    // Also when the hint stays: the pupil may have switched the input method
    // by hand meanwhile.
    SwitchChineseInput(language == TCaretLanguage::Chinese);
}
