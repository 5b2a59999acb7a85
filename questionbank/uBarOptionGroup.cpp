/*
 * Builds the toolbar option groups. The base widget holds only a caption label. Each subclass
 * creates its buttons, keeps them in Items in the order of the texts, and passes them to AddItems,
 * which places the caption to the left of a grid of those buttons. Tick-box groups read and write
 * their state as comma-joined item indices. Radio groups use a button group whose ids are the item
 * indices, so the checked id is the value.
 */
#include "questionbank/uBarOptionGroup.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>

TBarOptionGroup::TBarOptionGroup(const QString& caption, QWidget* parent)
    : QWidget(parent)
{
    // The label is only created here and stays unplaced until the subclass calls AddItems, which
    // puts it into the row layout.
    lblCaption = new QLabel(caption, this);
}

void TBarOptionGroup::AddItems(const QList<QAbstractButton*>& buttons, int Columns)
{
    // Passing this makes the row the widget's own top-level layout, so AddItems is meant to run
    // once per widget.
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 0, 4, 0);
    row->setSpacing(8);
    row->addWidget(lblCaption);
    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(0);
    for (int i = 0; i < buttons.size(); ++i)
        grid->addWidget(buttons[i], i / Columns, i % Columns);
    row->addLayout(grid);
}

TBarCheckGroup::TBarCheckGroup(const QString& caption, const QStringList& texts, int Columns, QWidget* parent)
    : TBarOptionGroup(caption, parent)
{
    QList<QAbstractButton*> buttons;
    for (const QString& text : texts) {
        auto* item = new QCheckBox(text, this);
        Items.append(item);
        buttons.append(item);
    }
    AddItems(buttons, Columns);
}

QString TBarCheckGroup::EditValue() const
{
    QStringList ticked;
    for (int i = 0; i < Items.size(); ++i)
        if (Items[i]->isChecked())
            ticked.append(QString::number(i));
    return ticked.join(QLatin1Char(','));
}

QList<int> TBarCheckGroup::ListedIndices(const QString& value)
{
    QList<int> indices;
    // The copy is edited because remove changes its string in place. For "1;,3, 1" the semicolon
    // goes, the split gives "1", "", "3", " 1", and the result is 1 and 3.
    for (const QString& part : QString(value).remove(QLatin1Char(';')).split(QLatin1Char(','))) {
        bool ok = false;
        const int index = part.trimmed().toInt(&ok);
        // Empty, non-numeric and negative parts are dropped. An index past the last item is kept
        // and simply matches no box in SetEditValue.
        if (ok && index >= 0 && !indices.contains(index))
            indices.append(index);
    }
    return indices;
}

void TBarCheckGroup::SetEditValue(const QString& value)
{
    const QList<int> listed = ListedIndices(value);
    for (int i = 0; i < Items.size(); ++i)
        Items[i]->setChecked(listed.contains(i));
}

TBarRadioGroup::TBarRadioGroup(const QString& caption, const QStringList& texts, int Columns, QWidget* parent)
    : TBarOptionGroup(caption, parent)
    , m_group(new QButtonGroup(this))
{
    QList<QAbstractButton*> buttons;
    for (const QString& text : texts) {
        auto* item = new QRadioButton(text, this);
        // Each button's id equals the index it gets in Items, so checkedId returns that item's
        // index, or -1 while nothing is chosen.
        m_group->addButton(item, int(Items.size()));
        Items.append(item);
        buttons.append(item);
    }
    AddItems(buttons, Columns);
}

int TBarRadioGroup::EditValue() const
{
    return m_group->checkedId();
}

void TBarRadioGroup::SetEditValue(int value)
{
    // Out-of-range values leave the current choice as it is.
    if (value >= 0 && value < Items.size())
        Items[value]->setChecked(true);
}
