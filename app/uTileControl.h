#pragma once

#include "app/uTileItem.h"
#include "app/uTileLayout.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QLabel;
class QScrollArea;
class QStackedWidget;
class QToolButton;

// A caption and the tiles below it.
class TTileGroup : public QObject {
    Q_OBJECT
public:
    TTileGroup(const QString& name, QLabel* caption, QObject* parent);
    QString caption() const;
    QLabel* captionLabel() const { return m_caption; }
    QList<TTileItem*> items() const { return m_items; }
    void append(TTileItem* item) { m_items.append(item); }

private:
    QLabel* m_caption;
    QList<TTileItem*> m_items;
};

// The tile launcher: a title bar with the title on the left and the action
// items on the right, the groups of tiles below it centred in the rest of the
// control, and in place of all that, while one is open, a tile's detail page
// under a header showing its caption as a tab. Tiles cannot be moved or ticked.
class TTileControl : public QWidget {
    Q_OBJECT
public:
    explicit TTileControl(QWidget* parent = nullptr);

    void setTitle(const QString& text);
    QString title() const;
    QLabel* titleLabel() const { return m_title; }

    // Indents of the tile area: left and right, top and bottom.
    void setIndents(int horizontal, int vertical);

    TTileGroup* addGroup(const QString& name, const QString& caption);
    TTileItem* addItem(TTileGroup* group, const QString& name, TileSize size, int rowCount = 1);
    QList<TTileGroup*> groups() const { return m_groups; }
    QList<TTileItem*> items() const;

    // Items at the right end of the title bar, in the order added; Tag is kept
    // as the button's "tag" property.
    QToolButton* addActionItem(const QString& name, const QString& caption, int tag = 0);
    QList<QToolButton*> actionItems() const { return m_actionItems; }

    // Makes page the item's detail page (owned by the control from now on); a
    // page it had before is deleted. Clicking the item then opens the page.
    void setDetailPage(TTileItem* item, QWidget* page, const QString& caption);
    // Opens the item's detail page in place of the tiles, or switches to it.
    void ActivateDetail(TTileItem* item);
    // Back to the tiles.
    void CloseDetail();
    TTileItem* activeDetail() const { return m_active; }
    QString detailTabText() const;

    // The size of a regular tile as last laid out.
    int cellSize() const { return m_metrics.cell; }

signals:
    // Before the item's detail page is shown, so that a page made only when
    // first needed can be put in its place (setDetailPage).
    void detailAboutToActivate(TTileItem* item);
    // Each time a detail page opens (also when another page was open before).
    void detailActivated(TTileItem* item);
    void detailClosed(TTileItem* item);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void relayout();
    // Whether the keyboard is in this control's window (or nowhere).
    bool ownsFocus() const;
    // Moves the keyboard focus into the view when it is anywhere else in the
    // window or on a hidden control: to the control the view last had
    // focused, else its first one that takes Tab, else the view itself.
    void KeepFocusIn(QWidget* view);

    QStackedWidget* m_views;
    QWidget* m_tilesView;
    QWidget* m_titleBar;
    QLabel* m_title;
    QWidget* m_actionBar;
    QScrollArea* m_scroll;
    QWidget* m_canvas;
    QWidget* m_detailView;
    QToolButton* m_back;
    QLabel* m_detailTab;
    QStackedWidget* m_detailPages;

    QList<TTileGroup*> m_groups;
    QList<QToolButton*> m_actionItems;
    QPointer<TTileItem> m_active;
    TileMetrics m_metrics;
    int m_indentH = 12;
    int m_indentV = 0;
};
