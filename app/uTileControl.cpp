/*
 * Builds the tile launcher as a stack of two views: the tiles under a title bar, and a detail view
 * with a back button, a tab caption and a stack of pages. Group captions and tiles are all
 * children of one canvas inside a scroll area. Each added group or item, and each resize of the
 * viewport, runs relayout, which gets a cell size and rectangles from TileCellFor and
 * PlaceTileGroups and centres the result. The control filters the viewport and every tile: resizes
 * lead to relayout, and arrow keys move the focus between tiles through TileTowards.
 * ActivateDetail and CloseDetail swap the views and use KeepFocusIn so the keyboard stays on
 * something visible.
 */
#include "app/uTileControl.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>

// The caption label belongs to the canvas it was created on; the group only points to it.
TTileGroup::TTileGroup(const QString& name, QLabel* caption, QObject* parent)
    : QObject(parent)
    , m_caption(caption)
{
    setObjectName(name);
}

QString TTileGroup::caption() const
{
    return m_caption->text();
}

namespace {

// WA_StyledBackground lets style-sheet background rules, selected by the object name, paint a
// plain QWidget.
QWidget* styledWidget(const QString& name, QWidget* parent)
{
    auto* widget = new QWidget(parent);
    widget->setObjectName(name);
    widget->setAttribute(Qt::WA_StyledBackground);
    return widget;
}

// Room kept free below the tiles so that they do not touch the window's edge.
constexpr int BottomSpace = 48;
// The smallest left and right margin of the title bar; relayout also uses it as the floor for the
// title's indent.
constexpr int TitleMinIndent = 24;

// The tile nearest to from in the direction of key, or none at the edge. A tile
// straight ahead wins over a nearer one off to the side.
TTileItem* TileTowards(const QList<TTileItem*>& items, const TTileItem* from, int key)
{
    // Score = distance ahead + 2 × distance aside, and the lowest score wins. Pressing Right from
    // (0, 0), a tile at (100, 0) scores 100 and one at (60, 40) scores 140, so the straight one
    // wins although it is farther away (100 against about 72).
    const QPoint c = from->geometry().center();
    TTileItem* best = nullptr;
    long long bestScore = 0;
    for (TTileItem* item : items) {
        // Visibility is checked against the parent, so navigation works even while the window as a
        // whole is hidden; hidden and disabled tiles are skipped.
        if (item == from || !item->isVisibleTo(item->parentWidget()) || !item->isEnabled())
            continue;
        const QPoint d = item->geometry().center() - c;
        int ahead = 0;
        int aside = 0;
        switch (key) {
        case Qt::Key_Right: ahead = d.x(); aside = d.y(); break;
        case Qt::Key_Left: ahead = -d.x(); aside = d.y(); break;
        case Qt::Key_Down: ahead = d.y(); aside = d.x(); break;
        case Qt::Key_Up: ahead = -d.y(); aside = d.x(); break;
        default: return nullptr;
        }
        // Tiles level with the start tile or behind it are never chosen.
        if (ahead <= 0)
            continue;
        const long long score = ahead + 2LL * std::abs(aside);
        // On equal scores the earlier tile in list order is kept.
        if (!best || score < bestScore) {
            best = item;
            bestScore = score;
        }
    }
    return best;
}

} // namespace

TTileControl::TTileControl(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_StyledBackground);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_views = new QStackedWidget(this);
    m_views->setObjectName(QStringLiteral("tileViews"));
    outer->addWidget(m_views);

    // The tiles with their title bar.
    m_tilesView = styledWidget(QStringLiteral("tilesView"), m_views);
    auto* tilesLayout = new QVBoxLayout(m_tilesView);
    tilesLayout->setContentsMargins(0, 0, 0, 0);
    tilesLayout->setSpacing(0);

    m_titleBar = styledWidget(QStringLiteral("tileTitleBar"), m_tilesView);
    auto* titleLayout = new QHBoxLayout(m_titleBar);
    titleLayout->setContentsMargins(TitleMinIndent, 28, TitleMinIndent, 8);
    titleLayout->setSpacing(6);
    m_title = new QLabel(m_titleBar);
    m_title->setObjectName(QStringLiteral("tileTitle"));
    m_title->setTextFormat(Qt::PlainText);
    titleLayout->addWidget(m_title, 0, Qt::AlignVCenter);
    titleLayout->addStretch(1);
    m_actionBar = styledWidget(QStringLiteral("tileActionBar"), m_titleBar);
    auto* actionLayout = new QHBoxLayout(m_actionBar);
    actionLayout->setContentsMargins(0, 0, 0, 0);
    actionLayout->setSpacing(4);
    titleLayout->addWidget(m_actionBar, 0, Qt::AlignVCenter);
    tilesLayout->addWidget(m_titleBar);

    m_scroll = new QScrollArea(m_tilesView);
    m_scroll->setObjectName(QStringLiteral("tileScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The tiles take the focus and scroll themselves into view; the area
    // itself would be an unnamed stop in the Tab order.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    // Not resizable: relayout sizes the canvas itself, larger than the viewport when the tiles do
    // not fit, and that size is what brings the scroll bars.
    m_scroll->setWidgetResizable(false);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // setWidget takes the parentless canvas into the scroll area.
    m_canvas = styledWidget(QStringLiteral("tileCanvas"), nullptr);
    m_scroll->setWidget(m_canvas);
    m_scroll->viewport()->setObjectName(QStringLiteral("tileViewport"));
    // Left unfilled so that the styled background of the tile view shows through.
    m_scroll->viewport()->setAutoFillBackground(false);
    // Viewport resizes reach eventFilter, which lays the tiles out again.
    m_scroll->viewport()->installEventFilter(this);
    tilesLayout->addWidget(m_scroll, 1);
    m_views->addWidget(m_tilesView);

    // The open detail page under its tab.
    m_detailView = styledWidget(QStringLiteral("tileDetailView"), m_views);
    auto* detailLayout = new QVBoxLayout(m_detailView);
    detailLayout->setContentsMargins(0, 0, 0, 0);
    detailLayout->setSpacing(0);
    auto* header = styledWidget(QStringLiteral("tileDetailHeader"), m_detailView);
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(12, 6, 48, 0);
    headerLayout->setSpacing(12);
    m_back = new QToolButton(header);
    m_back->setObjectName(QStringLiteral("tileDetailBack"));
    m_back->setText(QStringLiteral("←"));
    m_back->setToolTip(QStringLiteral("返回"));
    // The visible text is only an arrow, so the tooltip also serves as the name read by assistive
    // tools.
    m_back->setAccessibleName(m_back->toolTip());
    m_back->setFocusPolicy(Qt::TabFocus);
    m_back->setCursor(Qt::PointingHandCursor);
    connect(m_back, &QToolButton::clicked, this, &TTileControl::CloseDetail);
    headerLayout->addWidget(m_back, 0, Qt::AlignVCenter);
    m_detailTab = new QLabel(header);
    m_detailTab->setObjectName(QStringLiteral("tileDetailTab"));
    m_detailTab->setTextFormat(Qt::PlainText);
    headerLayout->addWidget(m_detailTab, 0, Qt::AlignBottom);
    headerLayout->addStretch(1);
    detailLayout->addWidget(header);
    m_detailPages = new QStackedWidget(m_detailView);
    m_detailPages->setObjectName(QStringLiteral("tileDetailPages"));
    detailLayout->addWidget(m_detailPages, 1);
    m_views->addWidget(m_detailView);

    m_views->setCurrentWidget(m_tilesView);
}

void TTileControl::setTitle(const QString& text)
{
    m_title->setText(text);
}

QString TTileControl::title() const
{
    return m_title->text();
}

void TTileControl::setIndents(int horizontal, int vertical)
{
    m_indentH = horizontal;
    m_indentV = vertical;
    relayout();
}

TTileGroup* TTileControl::addGroup(const QString& name, const QString& caption)
{
    // Parented to the canvas so that it scrolls with the tiles; relayout sets its geometry.
    auto* label = new QLabel(caption, m_canvas);
    label->setObjectName(QStringLiteral("tileGroupCaption"));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    auto* group = new TTileGroup(name, label, this);
    m_groups.append(group);
    relayout();
    return group;
}

TTileItem* TTileControl::addItem(TTileGroup* group, const QString& name, TileSize size, int rowCount)
{
    auto* item = new TTileItem(name, size, rowCount, m_canvas);
    // Routes the tile's key presses through eventFilter for arrow-key navigation.
    item->installEventFilter(this);
    group->append(item);
    // A click on a tile without a detail page does nothing here, but clicked is still emitted for
    // other listeners.
    connect(item, &TTileItem::clicked, this, [this, item] {
        if (item->detailPage())
            ActivateDetail(item);
    });
    relayout();
    return item;
}

QList<TTileItem*> TTileControl::items() const
{
    QList<TTileItem*> all;
    for (TTileGroup* group : m_groups)
        all += group->items();
    return all;
}

QToolButton* TTileControl::addActionItem(const QString& name, const QString& caption, int tag)
{
    auto* button = new QToolButton(m_actionBar);
    button->setObjectName(name);
    button->setText(caption);
    button->setProperty("tag", tag);
    button->setFocusPolicy(Qt::TabFocus);
    button->setCursor(Qt::PointingHandCursor);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_actionBar->layout()->addWidget(button);
    m_actionItems.append(button);
    return button;
}

void TTileControl::setDetailPage(TTileItem* item, QWidget* page, const QString& caption)
{
    QWidget* old = item->detailPage();
    // For the same page again, only the stored and shown caption are refreshed, and the page is
    // neither added a second time nor deleted.
    if (old == page) {
        item->setDetail(page, caption);
        if (m_active == item)
            m_detailTab->setText(caption);
        return;
    }
    // The new page is added and made current before the old one is removed, so the stack never
    // shows some other page in between. The old page goes through deleteLater, so the event loop
    // deletes it afterwards instead of at once.
    m_detailPages->addWidget(page);
    item->setDetail(page, caption);
    if (m_active == item) {
        m_detailPages->setCurrentWidget(page);
        m_detailTab->setText(caption);
    }
    if (old) {
        m_detailPages->removeWidget(old);
        old->deleteLater();
    }
}

void TTileControl::ActivateDetail(TTileItem* item)
{
    // A null item or one without a page is ignored.
    if (!item || !item->detailPage())
        return;
    emit detailAboutToActivate(item);
    // Checked again because handlers of detailAboutToActivate run first and may have changed the
    // item's page.
    if (!item->detailPage())
        return;
    // m_active is a QPointer, so it turns null if the tile is deleted, and CloseDetail then does
    // nothing.
    m_active = item;
    m_detailPages->setCurrentWidget(item->detailPage());
    m_detailTab->setText(item->detailCaption());
    m_views->setCurrentWidget(m_detailView);
    KeepFocusIn(item->detailPage());
    emit detailActivated(item);
}

void TTileControl::CloseDetail()
{
    TTileItem* item = m_active;
    if (!item)
        return;
    // Cleared before the views switch, so handlers of detailClosed already see no open detail.
    m_active = nullptr;
    m_views->setCurrentWidget(m_tilesView);
    // Back on the tiles, the keyboard is on the tile of the page just left.
    if (item->isVisible() && item->isEnabled() && !item->hasFocus() && ownsFocus())
        item->setFocus(Qt::OtherFocusReason);
    KeepFocusIn(m_tilesView);
    emit detailClosed(item);
}

bool TTileControl::ownsFocus() const
{
    QWidget* focus = QApplication::focusWidget();
    return !focus || focus->window() == window();
}

void TTileControl::KeepFocusIn(QWidget* view)
{
    // A page remembers the control that last had the keyboard, also once it is
    // hidden; the stacks hand the focus back to it, hidden or not, and typed
    // keys would land unseen in a page the pupil has left.
    if (!ownsFocus())
        return;
    // True for a widget that is view or lies inside it and is both visible and enabled.
    const auto shownIn = [view](QWidget* w) {
        return w && (w == view || view->isAncestorOf(w)) && w->isVisible() && w->isEnabled();
    };
    if (shownIn(QApplication::focusWidget()))
        return;
    // First the control the view last had focused. Failing that, the walk follows the focus chain
    // from the view and takes the first visible, enabled widget that accepts Tab focus and has no
    // focus proxy, stopping once the chain comes back to the view.
    QWidget* target = view->focusWidget();
    if (!shownIn(target)) {
        target = nullptr;
        for (QWidget* w = view->nextInFocusChain(); w && w != view; w = w->nextInFocusChain()) {
            if (shownIn(w) && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy()) {
                target = w;
                break;
            }
        }
    }
    (target ? target : view)->setFocus(Qt::OtherFocusReason);
}

QString TTileControl::detailTabText() const
{
    return m_detailTab->text();
}

bool TTileControl::eventFilter(QObject* watched, QEvent* event)
{
    // Not consumed: the resize still goes on to the base class.
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize)
        relayout();
    if (event->type() == QEvent::KeyPress) {
        auto* from = qobject_cast<TTileItem*>(watched);
        const auto* key = static_cast<QKeyEvent*>(event);
        // The keypad flag is ignored so that keypad arrows work; any other modifier leaves the key
        // to the tile.
        if (from && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            const int k = key->key();
            if (k == Qt::Key_Left || k == Qt::Key_Right || k == Qt::Key_Up || k == Qt::Key_Down) {
                if (TTileItem* to = TileTowards(items(), from, k)) {
                    to->setFocus(Qt::OtherFocusReason);
                    // Zero margins scroll only as far as needed to bring the target tile fully
                    // into view.
                    m_scroll->ensureWidgetVisible(to, 0, 0);
                }
                return true; // at the edge the focus stays where it is
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TTileControl::relayout()
{
    // One list of spans per group, in the order of its items; the placements come back in the same
    // order.
    QList<QList<QSize>> spans;
    for (TTileGroup* group : m_groups) {
        QList<QSize> groupSpans;
        for (TTileItem* item : group->items())
            groupSpans.append(TileSpan(item->tileSize(), item->rowCount()));
        spans.append(groupSpans);
    }
    // The scroll bars only come when the smallest tiles do not fit.
    const QSize room = m_scroll->maximumViewportSize();
    m_metrics.cell = TileCellFor(room - QSize(2 * m_indentH, 2 * m_indentV + BottomSpace), spans, m_metrics);
    const QList<TileGroupPlacement> placements = PlaceTileGroups(spans, m_metrics);

    const QSize viewport = m_scroll->viewport()->size();
    QSize content;
    // The content size is the union of the placed rectangles, measured from (0, 0).
    for (const TileGroupPlacement& p : placements)
        content = content.expandedTo(QSize(p.bounds.right() + 1, p.bounds.bottom() + 1));
    // The canvas is at least the viewport; when content plus indents is larger, the canvas grows
    // past it and the scroll bars appear.
    const QSize canvas(std::max(viewport.width(), content.width() + 2 * m_indentH),
        std::max(viewport.height(), content.height() + 2 * m_indentV));
    // BottomSpace comes out of the spare height before halving, so the tiles sit a little above
    // centre. With a canvas 700 high, content 500 and no vertical indent, spare is 200 and the
    // tiles start at (200 - 48) / 2 = 76, leaving 124 below them. Across, they are centred but
    // never closer to the edge than the horizontal indent.
    const int spare = canvas.height() - content.height() - 2 * m_indentV;
    const QPoint origin(std::max(m_indentH, (canvas.width() - content.width()) / 2),
        m_indentV + std::max(0, (spare - BottomSpace) / 2));
    m_canvas->resize(canvas);

    for (int g = 0; g < m_groups.size(); ++g) {
        TTileGroup* group = m_groups[g];
        const TileGroupPlacement& p = placements[g];
        // Placements and items are matched by index, in the same order as the spans were built.
        group->captionLabel()->setGeometry(p.caption.translated(origin));
        const QList<TTileItem*> items = group->items();
        for (int i = 0; i < items.size(); ++i)
            items[i]->setGeometry(p.items[i].translated(origin));
    }

    // The title starts where the tiles start, as far as the window allows.
    const int left = std::max(TitleMinIndent, origin.x());
    QMargins margins = m_titleBar->layout()->contentsMargins();
    // Only set on a change, since setting margins invalidates the title bar's layout.
    if (margins.left() != left) {
        margins.setLeft(left);
        m_titleBar->layout()->setContentsMargins(margins);
    }
}
