#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QRadioButton;

// A toolbar item of a caption and several choices laid out in columns. A
// change takes effect at once (there is no confirmation).
class TBarOptionGroup : public QWidget {
    Q_OBJECT
public:
    QLabel* lblCaption;

protected:
    TBarOptionGroup(const QString& caption, QWidget* parent);
    // Places the buttons row by row, Columns to a row.
    void AddItems(const QList<QAbstractButton*>& buttons, int Columns);
};

// Tick boxes; the value names the ticked items by their indices, joined by
// commas ("0,2").
class TBarCheckGroup : public TBarOptionGroup {
    Q_OBJECT
public:
    TBarCheckGroup(const QString& caption, const QStringList& texts, int Columns, QWidget* parent = nullptr);

    QString EditValue() const;
    // Ticks the items the value lists; a semicolon in it is ignored.
    void SetEditValue(const QString& value);
    // The indices a value lists, in its order, each once.
    static QList<int> ListedIndices(const QString& value);

    QList<QCheckBox*> Items;
};

// Exclusive choices; the value is the index of the chosen item.
class TBarRadioGroup : public TBarOptionGroup {
    Q_OBJECT
public:
    TBarRadioGroup(const QString& caption, const QStringList& texts, int Columns, QWidget* parent = nullptr);

    int EditValue() const;
    // A value that names no item changes nothing.
    void SetEditValue(int value);

    QList<QRadioButton*> Items;

private:
    QButtonGroup* m_group;
};
