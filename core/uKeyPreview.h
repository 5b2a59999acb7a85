#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class QKeyEvent;
class QWidget;

// A window that sees its keys before its controls do, also before a cell
// editor or a drop-down list that the window opened later: the preview gets
// each key press aimed at a control of the window (or at a pop-up list of
// one, not a menu) once, before that control. It returns true to consume the
// key.
class TKeyPreview : public QObject {
public:
    TKeyPreview(QWidget* window, std::function<bool(QKeyEvent*)> preview);

    // Hands a key on to the control that has the focus now (after a dialog
    // that the preview showed has moved it), without previewing it again.
    void passOn(const QKeyEvent* key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool belongsToWindow(const QWidget* widget) const;

    QPointer<QWidget> m_window;
    std::function<bool(QKeyEvent*)> m_preview;
    bool m_passing = false;
    bool m_armed = false;
};
