/*
 * Lays out a toolbar's buttons, separators and controls from left to right and wraps them onto
 * more lines when the width runs out. TFlowToolBar turns each action that reaches actionEvent into
 * a widget: a tool button, a thin vertical line, or a QWidgetAction's own widget. It inserts that
 * widget into its TFlowLayout at the index of the action it was added before. TFlowLayout keeps
 * the items in order and runs one doLayout pass twice: once to measure the height for a width, and
 * once to place the items. A separator's frame carries its action in a dynamic property, and both
 * the action lookup and the accessibility factory read it.
 */
#include "core/uFlowToolBar.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QActionEvent>
#include <QFrame>
#include <QLabel>
#include <QSet>
#include <QToolButton>
#include <QWidgetAction>

namespace {

// Property name under which a separator's frame keeps its QAction. indexOf uses it to match change
// and remove events to the frame, and ToolBarFactory uses it to recognise the frame as a
// separator.
const char* const ActionProperty = "tolvarnAction";

// A screen reader hears the bar as a tool bar named by its caption, and its
// dividing lines as separators rather than empty frames.
QAccessibleInterface* ToolBarFactory(const QString& className, QObject* object)
{
    // For any object not matched below, returning nullptr leaves Qt's own interface in place.
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (className == QLatin1String("TFlowToolBar"))
        return new QAccessibleWidget(widget, QAccessible::ToolBar, widget->windowTitle());
    // Both the property and a TFlowToolBar parent are required, so frames used elsewhere keep Qt's
    // default description.
    if (className == QLatin1String("QFrame") && object->property(ActionProperty).isValid()
        && qobject_cast<TFlowToolBar*>(object->parent()))
        return new QAccessibleWidget(widget, QAccessible::Separator);
    return nullptr;
}

} // namespace

// spacing is the gap in pixels between items on a line and also between lines, as doLayout applies
// it.
TFlowLayout::TFlowLayout(QWidget* parent, int spacing)
    : QLayout(parent)
{
    // One line of 24-pixel buttons fits the dock's 26 pixels.
    setContentsMargins(2, 1, 2, 1);
    setSpacing(spacing);
}

TFlowLayout::~TFlowLayout()
{
    // The layout owns its QLayoutItems, so each one is taken and deleted. The loop ends when
    // takeAt returns nullptr on an empty list. Deleting a QWidgetItem leaves its widget alive as a
    // child of the bar.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void TFlowLayout::addItem(QLayoutItem* item)
{
    // Appends at the end. The toolbar itself places items through insertWidgetAt so that their
    // order follows the actions.
    m_items.append(item);
}

void TFlowLayout::insertWidgetAt(int index, QWidget* widget)
{
    // Reparents the widget to the layout's widget before it is stored.
    addChildWidget(widget);
    auto* item = new QWidgetItem(widget);
    // An index below zero or past the end appends. For example, with 3 items, -1 or 7 both become
    // 3; -1 is what a missing "before" action produces.
    if (index < 0 || index > m_items.size())
        index = int(m_items.size());
    m_items.insert(index, item);
    // Makes the owning widget recompute its sizes and geometry.
    invalidate();
}

int TFlowLayout::count() const
{
    return int(m_items.size());
}

QLayoutItem* TFlowLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem* TFlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    // The caller takes ownership of the returned item and must delete it.
    QLayoutItem* item = m_items.takeAt(index);
    invalidate();
    return item;
}

Qt::Orientations TFlowLayout::expandingDirections() const
{
    // The layout claims no direction, so it asks for no more than its hint either way.
    return {};
}

bool TFlowLayout::hasHeightForWidth() const
{
    return true;
}

int TFlowLayout::heightForWidth(int width) const
{
    // Runs the placement pass at height 0 without moving anything. For example, two lines of
    // 24-pixel buttons with margins of 1 and spacing 2 give 1 + 24 + 2 + 24 + 1 = 52.
    return doLayout(QRect(0, 0, width, 0), true);
}

QSize TFlowLayout::minimumSize() const
{
    // Wide enough for the widest item; the height comes from heightForWidth.
    QSize size;
    for (const QLayoutItem* item : m_items)
        size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize TFlowLayout::sizeHint() const
{
    // One line holding everything.
    int width = 0;
    int height = 0;
    for (const QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        // Each visible item adds its width plus one spacing, so the total includes a spacing after
        // the last item. Hidden items are skipped.
        width += hint.width() + spacing();
        height = qMax(height, hint.height());
    }
    const QMargins m = contentsMargins();
    return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
}

void TFlowLayout::setGeometry(const QRect& rect)
{
    // The base class records the rectangle first; doLayout then places the items inside it.
    QLayout::setGeometry(rect);
    doLayout(rect, false);
}

int TFlowLayout::doLayout(const QRect& rect, bool testOnly) const
{
    const QMargins m = contentsMargins();
    const QRect area = rect.adjusted(m.left(), m.top(), -m.right(), -m.bottom());
    int x = area.x();
    int y = area.y();
    int lineHeight = 0;
    // Items of one line share its height and are centred in it.
    QList<QPair<QLayoutItem*, QRect>> line;
    // Places the collected line only when not testing. Each item is lowered by half its difference
    // from the line's tallest item; for example, a 20-pixel item in a 24-pixel line moves down 2.
    auto flush = [&]() {
        if (!testOnly)
            for (auto& [item, r] : line)
                item->setGeometry(QRect(r.x(), r.y() + (lineHeight - r.height()) / 2, r.width(), r.height()));
        line.clear();
    };
    for (int i = 0; i < m_items.size(); ++i) {
        QLayoutItem* item = m_items.at(i);
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        // A caption never ends a line: it wraps with the control it introduces.
        int needed = hint.width();
        // For example, a 40-pixel caption before a 100-pixel box needs 40 + 2 + 100 = 142 pixels
        // left on the line, or both wrap together. Hidden items in between are passed over.
        if (qobject_cast<QLabel*>(item->widget()))
            for (int next = i + 1; next < m_items.size(); ++next)
                if (!m_items.at(next)->isEmpty()) {
                    needed += spacing() + m_items.at(next)->sizeHint().width();
                    break;
                }
        // Testing x against the area's left keeps at least one item on each line, so an item wider
        // than the area stands alone and overflows.
        if (x > area.x() && x + needed > area.right() + 1) {
            flush();
            x = area.x();
            y += lineHeight + spacing();
            lineHeight = 0;
        }
        line.append({item, QRect(QPoint(x, y), hint)});
        x += hint.width() + spacing();
        lineHeight = qMax(lineHeight, hint.height());
    }
    flush();
    // Height from the rectangle's top to the last line's bottom, plus the bottom margin. The top
    // margin is already included through area.y().
    return y + lineHeight - rect.y() + m.bottom();
}

TFlowToolBar::TFlowToolBar(const QString& caption, QWidget* parent)
    : QWidget(parent)
    , m_layout(new TFlowLayout(this))
{
    setWindowTitle(caption);
    // The factory is installed once per process, when the first bar is made.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(&ToolBarFactory);
        return true;
    }();
    (void)factoryInstalled;
    // Enabling height-for-width makes the enclosing layout call heightForWidth, so the dock grows
    // as items wrap.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void TFlowToolBar::addWidget(QWidget* widget)
{
    // Wrapping the widget in an action sends it through actionEvent like any other action. There,
    // makeItem gets the widget back through requestWidget.
    auto* action = new QWidgetAction(this);
    action->setDefaultWidget(widget);
    addAction(action);
}

QAction* TFlowToolBar::addSeparator()
{
    auto* action = new QAction(this);
    action->setSeparator(true);
    addAction(action);
    return action;
}

QToolButton* TFlowToolBar::buttonFor(QAction* action) const
{
    // Only direct children are searched, which covers every button makeItem creates.
    const auto buttons = findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly);
    for (QToolButton* button : buttons)
        if (button->defaultAction() == action)
            return button;
    return nullptr;
}

int TFlowToolBar::lineCount() const
{
    // Counts the distinct top edges of the visible items as the last setGeometry placed them, so
    // the result follows the width of that pass.
    QSet<int> tops;
    for (int i = 0; i < m_layout->count(); ++i) {
        QLayoutItem* item = m_layout->itemAt(i);
        if (!item->isEmpty())
            tops.insert(item->geometry().top());
    }
    return int(tops.size());
}

QWidget* TFlowToolBar::makeItem(QAction* action)
{
    // If requestWidget gives no widget, the action falls through and is shown as a separator or a
    // tool button like any other action.
    if (auto* widgetAction = qobject_cast<QWidgetAction*>(action))
        if (QWidget* widget = widgetAction->requestWidget(this))
            return widget;
    if (action->isSeparator()) {
        auto* line = new QFrame(this);
        line->setFrameShape(QFrame::VLine);
        line->setFrameShadow(QFrame::Sunken);
        line->setFixedWidth(6);
        line->setMinimumHeight(20);
        // The action is stored as a QObject* so that indexOf can compare it with the action of an
        // event.
        line->setProperty(ActionProperty, QVariant::fromValue(static_cast<QObject*>(action)));
        return line;
    }
    auto* button = new QToolButton(this);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    button->setDefaultAction(action);
    return button;
}

void TFlowToolBar::actionEvent(QActionEvent* event)
{
    QAction* action = event->action();
    // Finds the layout index of an action's widget by any of the three ways makeItem can have made
    // it. A button matches by its default action, a separator frame by its stored property, and a
    // QWidgetAction by its default widget. It returns -1 when nothing matches.
    auto indexOf = [this](QAction* a) -> int {
        for (int i = 0; i < m_layout->count(); ++i) {
            QWidget* w = m_layout->itemAt(i)->widget();
            if (!w)
                continue;
            if (auto* button = qobject_cast<QToolButton*>(w); button && button->defaultAction() == a)
                return i;
            if (w->property(ActionProperty).value<QObject*>() == a)
                return i;
            if (auto* wa = qobject_cast<QWidgetAction*>(a); wa && wa->defaultWidget() == w)
                return i;
        }
        return -1;
    };
    switch (event->type()) {
    case QEvent::ActionAdded: {
        QWidget* item = makeItem(action);
        // A "before" action that is not found gives -1, which appends.
        const int before = event->before() ? indexOf(event->before()) : -1;
        m_layout->insertWidgetAt(before, item);
        // A hidden action keeps its widget in the layout, only hidden. QWidgetItem then reports
        // the item as empty, so doLayout skips it.
        item->setVisible(action->isVisible());
        break;
    }
    case QEvent::ActionChanged: {
        const int i = indexOf(action);
        if (i >= 0)
            m_layout->itemAt(i)->widget()->setVisible(action->isVisible());
        // The layout is invalidated even when no widget is found, so a changed text or icon is
        // measured again.
        m_layout->invalidate();
        break;
    }
    case QEvent::ActionRemoved: {
        const int i = indexOf(action);
        if (i >= 0) {
            QLayoutItem* item = m_layout->takeAt(i);
            QWidget* w = item->widget();
            delete item;
            // A QWidgetAction takes its widget back. Widgets made here are hidden and unparented
            // at once, so they leave the bar, and are deleted later.
            if (auto* wa = qobject_cast<QWidgetAction*>(action))
                wa->releaseWidget(w);
            else {
                w->hide();
                w->setParent(nullptr);
                w->deleteLater();
            }
        }
        break;
    }
    default:
        break;
    }
    QWidget::actionEvent(event);
}

QLabel* BarCaption(const QString& text, QWidget* parent, QWidget* field)
{
    auto* label = new QLabel(text, parent);
    label->setContentsMargins(4, 0, 2, 0);
    // The buddy lets the caption's mnemonic move focus to the field, and doLayout keeps a caption
    // on the same line as the next item.
    label->setBuddy(field);
    return label;
}
