#pragma once

#include <QLayout>
#include <QList>
#include <QWidget>

class QAction;
class QLabel;
class QToolButton;

// A layout that places its items left to right and wraps them onto further
// lines when the width runs out; its height follows its width.
class TFlowLayout : public QLayout {
public:
    explicit TFlowLayout(QWidget* parent = nullptr, int spacing = 2);
    ~TFlowLayout() override;

    void addItem(QLayoutItem* item) override;
    void insertWidgetAt(int index, QWidget* widget);
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    int doLayout(const QRect& rect, bool testOnly) const;
    QList<QLayoutItem*> m_items;
};

// The module toolbar: one row that fills the whole width and wraps its items
// onto several lines. Actions added with QWidget::addAction show as tool
// buttons (text beside the icon), separators as thin lines; other controls
// (edit boxes, combo boxes) are added with addWidget. It cannot be closed,
// moved or customised.
class TFlowToolBar : public QWidget {
    Q_OBJECT
public:
    explicit TFlowToolBar(const QString& caption, QWidget* parent = nullptr);

    void addWidget(QWidget* widget);
    QAction* addSeparator();
    // The tool button that shows the action, or nullptr.
    QToolButton* buttonFor(QAction* action) const;
    // Number of lines the items take at the current width.
    int lineCount() const;

protected:
    void actionEvent(QActionEvent* event) override;

private:
    QWidget* makeItem(QAction* action);
    TFlowLayout* m_layout;
};

// A caption for the toolbar; with a field, it is the field's name.
QLabel* BarCaption(const QString& text, QWidget* parent, QWidget* field = nullptr);
