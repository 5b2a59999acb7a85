#pragma once

#include <QList>
#include <QObject>

class QAction;
class QWidget;

// The editing actions of a window. Each action is added to the owner widget,
// so its shortcut works while the focus is inside that window. One handler
// often serves a family of actions told apart by their tag.
class TActionList : public QObject {
    Q_OBJECT
public:
    explicit TActionList(const QString& name, QWidget* owner);

    // A new action owned by the list.
    QAction* addAction(const QString& name, const QString& text, int tag = 0);
    void add(QAction* action);
    QList<QAction*> actions() const { return m_actions; }
    // By object name; nullptr when there is none.
    QAction* action(const QString& name) const;

    static int tag(const QAction* action);
    static void setTag(QAction* action, int tag);

private:
    QWidget* m_owner;
    QList<QAction*> m_actions;
};
