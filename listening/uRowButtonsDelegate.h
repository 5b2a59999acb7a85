#pragma once

#include <QList>
#include <QStringList>
#include <QStyledItemDelegate>
#include <functional>

class QAbstractItemView;
class QAction;

// A grid column that always shows a row of push buttons; a click reports the
// button's number and the row.
class TRowButtonsDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    TRowButtonsDelegate(const QStringList& captions, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    // The button under a point of the cell, or -1.
    int buttonAt(const QRect& cell, const QPoint& pos) const;
    QRect buttonRect(const QRect& cell, int button) const;

signals:
    void buttonClicked(int button, int row);

private:
    QStringList m_captions;
};

// The row buttons for the keyboard: the menu key (Shift+F10, or a right click)
// on a row chooses that row and offers the buttons' actions as a menu.
void AddRowButtonsMenu(QAbstractItemView* view, const QList<QAction*>& actions, std::function<void(int row)> chooseRow);
