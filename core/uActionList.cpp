/*
 * Collects a window's actions: each one added gets the owner's widget-with-children shortcut
 * context, is attached to the owner and leaves the list when it is destroyed; tags are integers
 * kept as a Qt property.
 */
#include "core/uActionList.h"

#include <QAction>
#include <QWidget>

TActionList::TActionList(const QString& name, QWidget* owner)
    : QObject(owner)
    , m_owner(owner)
{
    setObjectName(name);
}

QAction* TActionList::addAction(const QString& name, const QString& text, int tag)
{
    auto* action = new QAction(text, this);
    action->setObjectName(name);
    setTag(action, tag);
    add(action);
    return action;
}

void TActionList::add(QAction* action)
{
    // An action added twice stays once in the list and gets one destroyed connection.
    if (m_actions.contains(action))
        return;
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    m_actions.append(action);
    m_owner->addAction(action);
    connect(action, &QObject::destroyed, this, [this, action]() { m_actions.removeOne(action); });
}

QAction* TActionList::action(const QString& name) const
{
    for (QAction* a : m_actions)
        if (a->objectName() == name)
            return a;
    return nullptr;
}

int TActionList::tag(const QAction* action)
{
    // An action never tagged has no such property; the empty variant reads as 0, the default tag.
    return action->property("tag").toInt();
}

void TActionList::setTag(QAction* action, int tag)
{
    action->setProperty("tag", tag);
}
