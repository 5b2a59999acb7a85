/*
 * Implements the text-object handler behind break lines. The layout asks intrinsicSize for the
 * size of the object's box and calls drawObject to paint a horizontal line through its middle.
 * Both read the colour, width and pen style from the object character's format. registerWith
 * installs the handler on a document's layout once, with the layout as the handler's parent.
 */
#include "platform/richtext/RtBreakObject.h"

#include "platform/richtext/RtFormat.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPen>
#include <QTextBlock>
#include <QTextDocument>

namespace {
constexpr qreal VerticalSpace = 6; // room above and below the line
}

RtBreakObject::RtBreakObject(QObject* parent)
    : QObject(parent)
{
}

QSizeF RtBreakObject::intrinsicSize(QTextDocument* doc, int posInDocument, const QTextFormat& format)
{
    // A missing or zero width is drawn as one pixel.
    const int lineWidth = qMax(1, format.intProperty(RtFormat::BreakWidth));
    // Without a page size the document's ideal width is used instead.
    qreal width = doc->pageSize().width();
    if (width <= 0)
        width = doc->idealWidth();
    const QTextBlockFormat block = doc->findBlock(posInDocument).blockFormat();
    // Margins and indents come off the available width: a page 600 wide, a document margin of 4
    // and a left margin of 20 leave 600 - 8 - 20 = 572, so the object is 571 wide.
    width -= 2 * doc->documentMargin() + block.leftMargin() + block.rightMargin() + block.textIndent()
        + block.indent() * doc->indentWidth();
    // A hair narrower than the line, so that the object never wraps.
    return QSizeF(qMax<qreal>(10, width - 1), lineWidth + 2 * VerticalSpace);
}

void RtBreakObject::drawObject(QPainter* painter, const QRectF& rect, QTextDocument*, int, const QTextFormat& format)
{
    QColor colour = format.colorProperty(RtFormat::BreakColor);
    if (!colour.isValid())
        colour = Qt::black;
    const int width = qMax(1, format.intProperty(RtFormat::BreakWidth));
    // hasProperty is needed because a stored style of 0 (Qt::NoPen) must stay 0, while a missing
    // style defaults to a solid line.
    const int style = format.hasProperty(RtFormat::BreakStyle) ? format.intProperty(RtFormat::BreakStyle) : int(Qt::SolidLine);
    // The painter state is saved and restored so that the break's pen does not carry over to the
    // text painted after it.
    painter->save();
    painter->setPen(QPen(colour, width, Qt::PenStyle(style)));
    const qreal y = rect.center().y();
    painter->drawLine(QPointF(rect.left(), y), QPointF(rect.right(), y));
    painter->restore();
}

void RtBreakObject::registerWith(QTextDocument* doc)
{
    QAbstractTextDocumentLayout* layout = doc->documentLayout();
    // The check keeps a layout from getting a second handler; each handler is deleted together
    // with the layout that parents it.
    if (!layout->handlerForObject(RtFormat::BreakObject))
        layout->registerHandler(RtFormat::BreakObject, new RtBreakObject(layout));
}
