#include "core/uRvePublic.h"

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
    RtTextStyle style = doc->styles().hasTextStyle(HighlightStyle) ? doc->styles().textStyle(HighlightStyle)
                                                                     : RtTextStyles::defaults().textStyle(HighlightStyle);
    const QPalette palette = QApplication::palette();
    style.look.setFontWeight(QFont::Bold);
    style.look.setFontItalic(false);
    style.look.setFontUnderline(false);
    style.look.setFontStrikeOut(false);
    style.look.setFontPointSize(13);
    style.look.setForeground(palette.color(QPalette::Active, QPalette::ToolTipBase));
    style.look.setBackground(palette.color(QPalette::Disabled, QPalette::WindowText));
    doc->setTextStyle(HighlightStyle, style);

    Editor->setReadOnly(false);
    for (const QString& text : Texts)
        doc->markText(text, HighlightStyle);
    QTextCursor top(doc);
    top.movePosition(QTextCursor::Start);
    Editor->setTextCursor(top);
    Editor->verticalScrollBar()->setValue(0);
    Editor->setReadOnly(true);
}

void AddPicture2Rve(RichEditor* Editor, const QByteArray& Picture, const QString& Name)
{
    if (!Editor->appendPicture(Picture, Name))
        throw std::invalid_argument("图片数据无法识别。");
}

bool RveHasPicture(const RichEditor* Editor)
{
    return Editor->hasPicture(RtScope::TopLevel);
}
