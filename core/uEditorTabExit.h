#pragma once

#include <QObject>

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
