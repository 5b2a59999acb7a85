#pragma once

#include <QList>
#include <QPointer>
#include <QStyledItemDelegate>

class QAction;

// A grid column of row buttons (the note list's "操作", the editor's "*"): one
// small image button per action, drawn in the cell; a click makes the row
// current and runs the action.
class TRowActionsDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit TRowActionsDelegate(const QList<QAction*>& actions = {}, QObject* parent = nullptr);
    void setActions(const QList<QAction*>& actions);
    int actionCount() const { return int(m_actions.size()); }
    // The buttons' hints in order, as a screen reader names the cell.
    QString buttonsText() const;
    // The default button, drawn as such: Enter on the buttons' cell of the
    // view (or a double click on the cell beside the buttons) runs it.
    void setDefaultAction(QAction* action, QAbstractItemView* view);
    QAction* defaultAction() const { return m_default; }
    // The cell's selection shows only while the view has the focus.
    void setSelectionOnlyWithFocus(bool only) { m_selectionOnlyWithFocus = only; }
    // The action whose button holds the point of the cell, or nullptr.
    QAction* actionAt(const QRect& cell, const QPoint& pos) const;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
        const QModelIndex& index) override;
    // A button's hint is its action's tooltip (the caption unless set).
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
        const QModelIndex& index) override;

    // Easy to hit, and still inside a 26-pixel row.
    static constexpr int ButtonSize = 22;
    static constexpr int Gap = 2;

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    QRect buttonRect(const QRect& cell, int i) const;
    QList<QPointer<QAction>> m_actions;
    bool m_selectionOnlyWithFocus = false;
    QPointer<QAction> m_default;
    QPointer<QAbstractItemView> m_view;
};
