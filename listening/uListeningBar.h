#pragma once

#include <QList>
#include <QString>

class QAction;
class QLineEdit;
class QToolButton;
class QWidget;
class TFlowToolBar;

// Toolbar pieces both listening modules build alike. The toolbar wraps its
// items onto further lines; a caption and what it names are one item here,
// so that no wrap separates them.

// The group caption together with the group's first action, then the others.
void AddCaptionedActions(TFlowToolBar* bar, const QString& caption, const QList<QAction*>& actions);
// The group caption together with a control, such as a button with a menu.
void AddCaptionedWidget(TFlowToolBar* bar, const QString& caption, QWidget* widget);
// "邮箱设定：" with the read-only receiver and sender fields, each behind its
// own caption, and the settings action.
void AddEmailGroup(TFlowToolBar* bar, QLineEdit* receiver, QLineEdit* sender, QAction* settings);
// A read-only field of the mail group.
QLineEdit* MailAddressField(const char* name, const QString& caption, QWidget* parent);

// The icons of the listening actions; an action may be null.
struct TListeningActions {
    QAction* dictate = nullptr;
    QAction* createMp3 = nullptr;
    QAction* createMp3Email = nullptr;
    QAction* save = nullptr;
    QAction* update = nullptr;
    QAction* exportList = nullptr;
    QAction* clear = nullptr;
    QAction* emailSettings = nullptr;
};
void SetListeningIcons(const TListeningActions& actions);
