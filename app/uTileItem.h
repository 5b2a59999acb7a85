#pragma once

#include "app/uTileLayout.h"

#include <QAbstractButton>
#include <QList>
#include <QPixmap>
#include <QPointer>

#include <functional>

class QLabel;
class QTimer;
class QVariantAnimation;

enum class TileTextAlign { TopLeft, TopRight, BottomLeft, BottomRight, Center };

// One tile of the launcher: a coloured square or oblong (the colour comes from
// the skin) with up to four texts in its corners or centre, an optional glyph
// and an optional gallery of pictures that slide through in turn. A tile with
// a detail page opens it when clicked; any other tile just reports the click.
class TTileItem : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int TextPadding = 9;
    static constexpr int GalleryIntervalMs = 4000;

    TTileItem(const QString& name, TileSize size, int rowCount, QWidget* parent = nullptr);

    TileSize tileSize() const { return m_size; }
    int rowCount() const { return m_rowCount; }

    // pixelSize 0 keeps the skin's text size; a set size and boldness are kept
    // whatever the skin says.
    QLabel* addText(const QString& text, TileTextAlign align, int pixelSize = 0, bool bold = false);
    QList<QLabel*> texts() const { return m_texts; }
    // The texts in reading order (top before bottom, left before right), as a
    // screen reader names the tile.
    QString readingText() const;

    void setGlyph(const QPixmap& glyph);
    bool hasGlyph() const { return !m_glyph.isNull(); }
    // Where the glyph is drawn; empty without one.
    QRect glyphRect() const;

    void setGallery(const QList<QPixmap>& pictures);
    // A gallery of count pictures, each drawn by draw(index) when it is
    // first shown.
    void setGallery(int count, std::function<QPixmap(int)> draw);
    bool hasGallery() const { return !m_gallery.isEmpty(); }
    int galleryCount() const { return m_gallery.size(); }
    int galleryIndex() const { return m_galleryIndex; }
    // Moves to the next picture at once (the timer does it while shown).
    void nextGalleryPicture();

    // The module page opened by the tile, owned by the tile control.
    QWidget* detailPage() const { return m_detailPage; }
    QString detailCaption() const { return m_detailCaption; }
    void setDetail(QWidget* page, const QString& caption);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool event(QEvent* event) override;

private:
    void placeTexts();
    void drawPicture(QPainter& painter, const QPixmap& picture, const QRect& target) const;
    const QPixmap& galleryPicture(int index);

    TileSize m_size;
    int m_rowCount;
    QList<QLabel*> m_texts;
    QList<TileTextAlign> m_aligns;
    QPixmap m_glyph;
    QList<QPixmap> m_gallery; // null until drawn
    std::function<QPixmap(int)> m_drawGalleryPicture;
    int m_galleryIndex = 0;
    qreal m_slide = 1.0; // 0 .. 1 while the next picture slides in
    QTimer* m_galleryTimer = nullptr;
    QVariantAnimation* m_slideAnimation = nullptr;
    QPointer<QWidget> m_detailPage;
    QString m_detailCaption;
};
