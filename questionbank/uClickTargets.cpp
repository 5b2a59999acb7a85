#include "questionbank/uClickTargets.h"

#include "core/uSkin.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSlider>
#include <QTabBar>

#include <algorithm>

namespace {

bool clicked(const QWidget* w)
{
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QComboBox*>(w)
        || qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w)
        || qobject_cast<const QSlider*>(w);
}

// Parts of a Qt control that it places and sizes itself (the corner button
// of a table, the buttons in a line edit or on a tab).
bool partOfAControl(const QWidget* w)
{
    const QWidget* parent = w->parentWidget();
    return qobject_cast<const QLineEdit*>(parent) || qobject_cast<const QTabBar*>(parent)
        || qobject_cast<const QAbstractSpinBox*>(parent) || qobject_cast<const QComboBox*>(parent)
        || qobject_cast<const QAbstractScrollArea*>(parent);
}

} // namespace

void GrowClickTargets(QWidget* root)
{
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!clicked(w) || partOfAControl(w))
            continue;
        const int least = TProgramStyle::MinimumTarget;
        w->setMinimumSize(std::max(w->minimumWidth(), least), std::max(w->minimumHeight(), least));
    }
}
