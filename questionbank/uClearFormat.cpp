#include "questionbank/uClearFormat.h"

#include "platform/richtext/RichEditor.h"

#include <QRegularExpression>
#include <QTextCursor>

QString BreaksToBlanks(const QString& text)
{
    // U+2029 ends each paragraph and U+2028 each soft line in Qt's selected text.
    static const QRegularExpression breaks(QStringLiteral("\\r\\n|\\r|\\n|\\x{2029}|\\x{2028}"));
    QString out = text;
    out.replace(breaks, QStringLiteral(" "));
    return out;
}

bool ClearSelectionFormat(RichEditor* editor)
{
    QTextCursor cursor = editor->textCursor();
    if (!cursor.hasSelection())
        return false;
    QString text = BreaksToBlanks(cursor.selectedText());
    // Pictures and other objects show as U+FFFC; they are no text.
    text.remove(QChar(QChar::ObjectReplacementCharacter));
    cursor.beginEditBlock();
    cursor.insertText(text);
    cursor.endEditBlock();
    editor->setTextCursor(cursor);
    return true;
}

QString JoinedItemTexts(const QList<RtItem>& items)
{
    QString joined;
    for (const RtItem& item : items)
        joined += BreaksToBlanks(item.kind == RtItemKind::Text ? item.text : item.name);
    return joined;
}

void ClearDocumentFormat(RichEditor* editor)
{
    RtDocument* doc = editor->rtDocument();
    const QString joined = JoinedItemTexts(doc->items(RtScope::TopLevel));
    // Removing and inserting in one edit block keeps the old content one undo
    // away; the document keeps its picture data, so undo shows the pictures.
    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    cursor.setBlockFormat(doc->styles().blockFormat(0));
    cursor.setBlockCharFormat(doc->styles().charFormat(0));
    cursor.setCharFormat(doc->styles().charFormat(0));
    cursor.insertText(joined);
    cursor.endEditBlock();
    editor->setTextCursor(cursor);
}
