/*
 * Helpers over RichEditor: highlighting search texts, appending pictures and testing for top-level
 * pictures. HighlightTexts redefines text style 3, taking the document's own definition or the
 * default one as its base. It then marks each text with that style and returns the view to the
 * top.
 */
#include "core/uRvePublic.h"

#include "core/uSkinContrast.h"

#include "platform/richtext/RichEditor.h"

#include <QApplication>
#include <QPalette>
#include <QScrollBar>
#include <stdexcept>

namespace {
constexpr int HighlightStyle = 3;
}

void HighlightTexts(const QStringList& Texts, RichEditor* Editor)
{
    if (Texts.isEmpty())
        return;
    RtDocument* doc = Editor->rtDocument();
    // Attributes not set below keep whatever the document's or the default style 3 already had.
    RtTextStyle style = doc->styles().hasTextStyle(HighlightStyle) ? doc->styles().textStyle(HighlightStyle)
                                                                     : RtTextStyles::defaults().textStyle(HighlightStyle);
    const QPalette palette = QApplication::palette();
    style.look.setFontWeight(QFont::Bold);
    style.look.setFontItalic(false);
    style.look.setFontUnderline(false);
    style.look.setFontStrikeOut(false);
    style.look.setFontPointSize(13);
    // The tooltip ground on the grey-text colour, the grey made as much darker
    // or lighter as legible text needs (the light skin's pair is 1.8 to 1).
    const QColor text = palette.color(QPalette::Active, QPalette::ToolTipBase);
    style.look.setForeground(text);
    // The grey is the colour that changes and the tooltip ground stays fixed; only the grey's
    // lightness moves, in 1% steps.
    style.look.setBackground(WithContrast(palette.color(QPalette::Disabled, QPalette::WindowText), text, 4.5));
    doc->setTextStyle(HighlightStyle, style);

    // The editor is writable while marking and ends read-only, whatever its state was before.
    Editor->setReadOnly(false);
    for (const QString& text : Texts)
        doc->markText(text, HighlightStyle);
    // Cursor and scroll bar both go to the start, so the view shows the document from its
    // beginning.
    QTextCursor top(doc);
    top.movePosition(QTextCursor::Start);
    Editor->setTextCursor(top);
    Editor->verticalScrollBar()->setValue(0);
    Editor->setReadOnly(true);
}

void AddPicture2Rve(RichEditor* Editor, const QByteArray& Picture, const QString& Name)
{
    // appendPicture reports bytes it cannot read by returning false, and that is turned into the
    // exception.
    if (!Editor->appendPicture(Picture, Name))
        throw std::invalid_argument("图片数据无法识别。");
}

bool RveHasPicture(const RichEditor* Editor)
{
    return Editor->hasPicture(RtScope::TopLevel);
}
