#pragma once

#include <QList>
#include <QPointer>
#include <QStyledItemDelegate>

class QAction;

// The "*" column of a note grid: one small image button per action, drawn
// in the cell; a click focuses the row and runs the action.
class TRowActionsDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    TRowActionsDelegate(const QList<QAction*>& actions, QObject* parent);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
        const QModelIndex& index) override;

    static constexpr int ButtonSize = 22;

private:
    QRect buttonRect(const QRect& cell, int i) const;
    QList<QPointer<QAction>> m_actions;
};
