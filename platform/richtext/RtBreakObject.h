#pragma once

#include <QObject>
#include <QTextObjectInterface>

// Draws the horizontal break line: one object character spanning the text
// width, with the colour, width and pen style its format carries.
class RtBreakObject : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    explicit RtBreakObject(QObject* parent = nullptr);
    QSizeF intrinsicSize(QTextDocument* doc, int posInDocument, const QTextFormat& format) override;
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* doc, int posInDocument, const QTextFormat& format) override;

    // Registers a handler with the document's layout (again after a layout change).
    static void registerWith(QTextDocument* doc);
};
