#pragma once

#include "platform/capture/ScreenShot.h"

#include <QImage>
#include <QRect>
#include <QWidget>

// The picture view of the capture window: shows a still of the screen at its
// logical size and lets the left mouse button drag one rectangular selection
// over it. Nothing scrolls or zooms; the wheel does nothing. The right button
// asks to cancel.
class CaptureView : public QWidget {
    Q_OBJECT
public:
    explicit CaptureView(QWidget* parent = nullptr);

    void setShot(const ScreenShot& shot);
    const ScreenShot& shot() const { return m_shot; }
    // Drops the still (the view shows the background colour).
    void blank();

    // The selection in the view's logical pixels; empty when there is none.
    QRect selection() const { return m_selection; }
    bool hasSelection() const { return !m_selection.isEmpty(); }
    void setSelection(const QRect& selection);
    void clearSelection();
    // The selected part of the still in device pixels; null without a selection.
    QImage selectionImage() const;

signals:
    // Each change of the selection while dragging, with the cursor position.
    void selectionChanged(const QRect& selection, const QPoint& cursor);
    void cancelRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void dragTo(const QPoint& pos);

    ScreenShot m_shot;
    QRect m_selection;
    QPoint m_anchor;
    bool m_dragging = false;
};
