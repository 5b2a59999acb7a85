#pragma once

#include <QList>
#include <QStringList>

class QWidget;

// What a screen reader and a keyboard-only pupil meet in a shown window.
namespace AccessAudit {

// The controls of the window a user works with: visible, enabled, taking the
// focus by Tab themselves (not through a focus proxy), or buttons of any kind.
QList<QWidget*> Controls(QWidget* window);

// One line per control that has no accessible name or no proper role.
QStringList UnnamedControls(QWidget* window);

// Tabs through the window from its first control until the focus comes back,
// leaving editors where Tab is content with Ctrl+Tab. One line per control
// never reached, and one for a focus trap.
QStringList TabProblems(QWidget* window);

// One line per control smaller than 24x24 pixels.
QStringList SmallTargets(QWidget* window);

// Names, roles and the Tab ring.
QStringList Problems(QWidget* window);

// "QLineEdit edtTitle in TfrmX" and the like, for messages.
QString Describe(QWidget* widget);

} // namespace AccessAudit
