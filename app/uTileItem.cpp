/*
 * A tile button that paints its styled background, optionally a gallery of pictures that slide in
 * one after another, then a centred glyph, with text labels pinned to corners or the centre. The
 * texts are child QLabels that let mouse events through to the button. placeTexts puts them back
 * in place on resize, show, style, polish and font changes. Gallery pictures are drawn by a
 * callback the first time they are painted and then kept. While the tile is shown, a timer
 * advances the picture, and an animation moves m_slide from 0 to 1, which paintEvent turns into a
 * vertical offset.
 */
#include "app/uTileItem.h"

#include "app/uAccessibility.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QStringList>
#include <QStyleOption>
#include <QTimer>
#include <QVariantAnimation>
#include <algorithm>

TTileItem::TTileItem(const QString& name, TileSize size, int rowCount, QWidget* parent)
    : QAbstractButton(parent)
    , m_size(size)
    , m_rowCount(std::max(1, rowCount))
{
    setObjectName(name);
    InstallLauncherAccessibility();
    // In the Tab order, so that the launcher works from the keyboard alone.
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    // Exposes the size as a text property that style-sheet selectors can match.
    setProperty("tileSize", size == TileSize::Regular ? "regular" : size == TileSize::Large ? "large" : "extraLarge");
}

QLabel* TTileItem::addText(const QString& text, TileTextAlign align, int pixelSize, bool bold)
{
    auto* label = new QLabel(text, this);
    label->setObjectName(QStringLiteral("tileText"));
    // Mouse events pass through the label, so a press on the text still presses the tile.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setTextFormat(Qt::PlainText);
    // A text with its own size is left alone by the skin's size rules.
    label->setProperty("role", pixelSize > 0 ? "emphasis" : "text");
    if (pixelSize > 0) {
        QFont font = label->font();
        font.setPixelSize(pixelSize);
        font.setBold(bold);
        label->setFont(font);
    }
    m_texts.append(label);
    m_aligns.append(align);
    placeTexts();
    return label;
}

QString TTileItem::readingText() const
{
    // Texts are read top-left, top-right, centre, bottom-left, bottom-right, and in the order
    // added within one spot. Blank texts are skipped and runs of whitespace collapse, so "Book" at
    // the bottom and "Read" at the top give "Read Book".
    static constexpr TileTextAlign Order[] = { TileTextAlign::TopLeft, TileTextAlign::TopRight, TileTextAlign::Center,
        TileTextAlign::BottomLeft, TileTextAlign::BottomRight };
    QStringList parts;
    for (TileTextAlign align : Order)
        for (int i = 0; i < m_texts.size(); ++i)
            if (m_aligns[i] == align && !m_texts[i]->text().trimmed().isEmpty())
                parts.append(m_texts[i]->text().simplified());
    return parts.join(QLatin1Char(' '));
}

void TTileItem::setGlyph(const QPixmap& glyph)
{
    m_glyph = glyph;
    update();
}

QRect TTileItem::glyphRect() const
{
    if (m_glyph.isNull())
        return {};
    const QSizeF logical = m_glyph.deviceIndependentSize();
    // The larger of the glyph's logical sides, capped at two fifths of the tile's height: an 80
    // glyph on a tile 150 high is drawn at min(80, 60) = 60.
    const int side = std::min(int(std::max(logical.width(), logical.height())), height() * 2 / 5);
    const QPoint centre(width() / 2, height() / 2);
    return QRect(centre.x() - side / 2, centre.y() - side / 2, side, side);
}

void TTileItem::setGallery(const QList<QPixmap>& pictures)
{
    // The lambda holds its own copy of the list.
    setGallery(int(pictures.size()), [pictures](int index) { return pictures.at(index); });
}

void TTileItem::setGallery(int count, std::function<QPixmap(int)> draw)
{
    // Fills the list with count null pixmaps, which galleryPicture replaces when each is first
    // painted; earlier pictures are dropped.
    m_gallery = QList<QPixmap>(count);
    m_drawGalleryPicture = std::move(draw);
    m_galleryIndex = 0;
    // A value of 1 means no slide is in progress and the current picture is fully in place.
    m_slide = 1.0;
    // The timer and animation are made only once and reused by later calls.
    if (!m_galleryTimer) {
        m_galleryTimer = new QTimer(this);
        m_galleryTimer->setInterval(GalleryIntervalMs);
        connect(m_galleryTimer, &QTimer::timeout, this, &TTileItem::nextGalleryPicture);
        m_slideAnimation = new QVariantAnimation(this);
        m_slideAnimation->setDuration(600);
        m_slideAnimation->setStartValue(0.0);
        m_slideAnimation->setEndValue(1.0);
        m_slideAnimation->setEasingCurve(QEasingCurve::OutCubic);
        connect(m_slideAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            m_slide = value.toReal();
            update();
        });
    }
    // Starts only when shown and when there is something to switch to; otherwise showEvent starts
    // it.
    if (isVisible() && m_gallery.size() > 1)
        m_galleryTimer->start();
    update();
}

const QPixmap& TTileItem::galleryPicture(int index)
{
    // index must be in range. A null result from the callback is not kept, so the callback runs
    // again on the next paint.
    QPixmap& picture = m_gallery[index];
    if (picture.isNull())
        picture = m_drawGalleryPicture(index);
    return picture;
}

void TTileItem::nextGalleryPicture()
{
    if (m_gallery.size() < 2)
        return;
    // Wraps from the last picture back to 0.
    m_galleryIndex = (m_galleryIndex + 1) % m_gallery.size();
    m_slide = 0.0;
    m_slideAnimation->stop();
    m_slideAnimation->start();
    update();
}

void TTileItem::setDetail(QWidget* page, const QString& caption)
{
    m_detailPage = page;
    m_detailCaption = caption;
}

void TTileItem::placeTexts()
{
    // The area is inset by TextPadding, with the top edge 2 higher and the bottom edge 2 lower.
    const QRect area = rect().adjusted(TextPadding, TextPadding - 2, -TextPadding, -TextPadding + 2);
    for (int i = 0; i < m_texts.size(); ++i) {
        QLabel* label = m_texts[i];
        label->ensurePolished();
        const QSize hint = label->sizeHint();
        // A label larger than the area is cut down to it.
        const QSize size(std::min(hint.width(), area.width()), std::min(hint.height(), area.height()));
        QPoint at;
        switch (m_aligns[i]) {
        case TileTextAlign::TopLeft:
            at = area.topLeft();
            break;
        case TileTextAlign::TopRight:
            at = QPoint(area.right() + 1 - size.width(), area.top());
            break;
        case TileTextAlign::BottomLeft:
            at = QPoint(area.left(), area.bottom() + 1 - size.height());
            break;
        case TileTextAlign::BottomRight:
            at = QPoint(area.right() + 1 - size.width(), area.bottom() + 1 - size.height());
            break;
        case TileTextAlign::Center:
            at = QPoint(area.center().x() + 1 - size.width() / 2, area.center().y() + 1 - size.height() / 2);
            break;
        }
        label->setGeometry(QRect(at, size));
    }
}

void TTileItem::drawPicture(QPainter& painter, const QPixmap& picture, const QRect& target) const
{
    // Fills the tile, cropping what does not fit.
    const QSizeF source = picture.deviceIndependentSize();
    if (source.isEmpty())
        return;
    // Covers the target and crops the overflow: a 320 x 160 picture on a 150 x 150 tile scales by
    // max(0.47, 0.94) = 0.94 to 300 x 150, so 75 is cut off on each side.
    const qreal scale = std::max(target.width() / source.width(), target.height() / source.height());
    const QSizeF drawn = source * scale;
    const QRectF to(target.x() + (target.width() - drawn.width()) / 2, target.y() + (target.height() - drawn.height()) / 2,
        drawn.width(), drawn.height());
    // The source rectangle is in device pixels, while the target is in logical units.
    painter.drawPixmap(to, picture, QRectF(QPointF(0, 0), picture.size()));
}

void TTileItem::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    if (isDown())
        option.state |= QStyle::State_Sunken;
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);

    if (!m_gallery.isEmpty()) {
        painter.save();
        painter.setClipRect(rect());
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Shift runs from the full height down to 0 as m_slide rises. At m_slide 0.25 on a tile
        // 150 high, shift is 112: the new picture starts at y 112 and the previous one fills -38
        // to 112, so the new picture rises from below and pushes the old one out at the top.
        const int shift = int((1.0 - m_slide) * height());
        if (shift > 0) {
            // Adding the size first keeps the index from going negative when the current picture
            // is 0.
            const int previous = (m_galleryIndex + m_gallery.size() - 1) % m_gallery.size();
            drawPicture(painter, galleryPicture(previous), rect().translated(0, shift - height()));
        }
        drawPicture(painter, galleryPicture(m_galleryIndex), rect().translated(0, shift));
        painter.restore();
    }
    if (!m_glyph.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(glyphRect(), m_glyph);
    }
    // Dark overlay while the tile is pressed, drawn over everything else.
    if (isDown())
        painter.fillRect(rect(), QColor(0, 0, 0, 50));
}

void TTileItem::keyPressEvent(QKeyEvent* event)
{
    // Space is the button's own key; Enter opens a tile as well.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && !event->isAutoRepeat()) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void TTileItem::resizeEvent(QResizeEvent* event)
{
    QAbstractButton::resizeEvent(event);
    placeTexts();
}

void TTileItem::showEvent(QShowEvent* event)
{
    QAbstractButton::showEvent(event);
    placeTexts();
    if (m_galleryTimer && m_gallery.size() > 1)
        m_galleryTimer->start();
}

void TTileItem::hideEvent(QHideEvent* event)
{
    QAbstractButton::hideEvent(event);
    if (m_galleryTimer)
        m_galleryTimer->stop();
}

bool TTileItem::event(QEvent* event)
{
    // The base class handles the event first; the texts are placed afterwards, when the new style
    // or font is already in effect.
    const bool result = QAbstractButton::event(event);
    switch (event->type()) {
    case QEvent::LayoutRequest:
    case QEvent::StyleChange:
    case QEvent::Polish:
    case QEvent::FontChange:
        // A new skin may change the texts' sizes.
        placeTexts();
        break;
    default:
        break;
    }
    return result;
}
