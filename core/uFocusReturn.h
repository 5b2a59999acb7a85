#pragma once

#include <QObject>

// When a dialog closes and no window of the program is active any more, the
// window it belongs to becomes active again, so the keyboard goes on where the
// pupil left it. Desktops usually do this themselves; on a bare X session
// nobody does and every key after a dialog would be lost. Installed on the
// application, it covers every dialog.
class TFocusReturn : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
