#pragma once

#include <QPointer>
#include <QStyledItemDelegate>

class QFrame;

// A read-only memo column: the cell shows the first line and a drop-down
// button; the button (or Alt+Down, F4 on the cell) opens the whole text in a
// pop-up of a fixed size below the cell. The text is the index's tool-tip data.
class TMemoPopupDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int PopupWidth = 256;
    static constexpr int PopupHeight = 380;

    explicit TMemoPopupDelegate(QAbstractItemView* view);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    QRect buttonRect(const QRect& cell) const;
    // Opens the pop-up for the cell; the open one, or null.
    void showPopup(const QModelIndex& index);
    QFrame* popup() const { return m_popup; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAbstractItemView* m_view;
    QPointer<QFrame> m_popup;
};
