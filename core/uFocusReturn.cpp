#include "core/uFocusReturn.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>

bool TFocusReturn::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Hide)
        return false;
    auto* dialog = qobject_cast<QDialog*>(watched);
    if (!dialog || !dialog->isWindow() || !dialog->parentWidget())
        return false;
    QPointer<QWidget> owner = dialog->parentWidget()->window();
    // After the platform has said which window is active now. A minimised
    // window stays where the pupil put it.
    QTimer::singleShot(50, owner, [owner] {
        if (owner && owner->isVisible() && !owner->isMinimized() && !QApplication::activeWindow())
            owner->activateWindow();
    });
    return false;
}
