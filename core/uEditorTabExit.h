#pragma once

#include <QObject>

// True for a control in which Tab is content: an editable text editor that
// takes tabs, a grid where Tab moves from cell to cell.
bool TabIsContent(const QObject* control);

// In editors where Tab types a tab, Ctrl+Tab and Ctrl+Shift+Tab move the focus
// on, as Qt's convention has it, so no window traps the keyboard. Installed on
// the application, it covers every such editor of every window.
class TEditorTabExit : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
