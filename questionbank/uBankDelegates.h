#pragma once

#include "core/uSpinDelegate.h"

#include <QStringList>
#include <QStyledItemDelegate>
#include <functional>

// Cell editors of the bank's list.

// A cell that cannot be edited in place.
class TReadOnlyDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget*, const QStyleOptionViewItem&, const QModelIndex&) const override { return nullptr; }
};

// A cell that is neither edited nor focused: its row takes the focus, and
// the cell never shows it.
class TUnfocusedDelegate : public TReadOnlyDelegate {
    Q_OBJECT
public:
    using TReadOnlyDelegate::TReadOnlyDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        TReadOnlyDelegate::initStyleOption(option, index);
        option->state &= ~QStyle::State_HasFocus;
    }
};

// A text chosen from a list (or typed).
class TComboDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    TComboDelegate(std::function<QStringList()> items, QObject* parent = nullptr);
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    std::function<QStringList()> m_items;
};

// Glyph buttons drawn in a cell in place of its value; a click reports the
// button's number.
class TButtonsDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    struct Button {
        QString glyph;
        QString hint;
    };
    TButtonsDelegate(QList<Button> buttons, QObject* parent = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget*, const QStyleOptionViewItem&, const QModelIndex&) const override { return nullptr; }
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
    QRect buttonRect(const QRect& cell, int button) const;

signals:
    void clicked(const QModelIndex& index, int button);

private:
    int buttonAt(const QRect& cell, const QPoint& pos) const;
    QList<Button> m_buttons;
};
