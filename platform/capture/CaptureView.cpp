/*
 * Shows a still screenshot and lets a left-button drag mark a rectangle on it, dimming the rest.
 * m_anchor and m_dragging track one press-move-release sequence. Each step goes through dragTo,
 * which repaints and emits selectionChanged only when the rectangle differs. selectionImage crops
 * the still through CaptureSelection at device resolution.
 */
#include "platform/capture/CaptureView.h"

#include "platform/capture/CaptureSelection.h"
#include "platform/capture/MagnifierCursor.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

CaptureView::CaptureView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("img1"));
    setCursor(MagnifierCursor());
    // Without tracking, move events arrive only while a button is held.
    setMouseTracking(false);
    // paintEvent fills its whole update rect itself, so Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CaptureView::setShot(const ScreenShot& shot)
{
    m_shot = shot;
    clearSelection();
    update();
}

void CaptureView::blank()
{
    m_shot = {};
    clearSelection();
    update();
}

void CaptureView::setSelection(const QRect& selection)
{
    m_selection = selection.normalized().intersected(rect());
    update();
}

void CaptureView::clearSelection()
{
    m_selection = {};
    m_dragging = false;
    update();
}

QImage CaptureView::selectionImage() const
{
    if (m_shot.isNull() || m_selection.isEmpty())
        return {};
    return CaptureSelection::copy(m_shot.pixmap, m_selection);
}

void CaptureView::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    p.fillRect(event->rect(), palette().color(QPalette::Button));
    if (!m_shot.isNull())
        p.drawPixmap(0, 0, m_shot.pixmap);
    if (m_selection.isEmpty())
        return;
    // Dim what lies outside the selection, then frame it.
    QPainterPath outside;
    outside.addRect(rect());
    QPainterPath inside;
    inside.addRect(m_selection);
    p.fillPath(outside.subtracted(inside), QColor(0, 0, 0, 80));
    p.setPen(QPen(QColor(0, 120, 215), 1, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    // Shrinking by one keeps the one-pixel frame on the selection's own pixels.
    p.drawRect(m_selection.adjusted(0, 0, -1, -1));
}

void CaptureView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        emit cancelRequested();
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    m_dragging = true;
    m_anchor = event->position().toPoint();
    // The anchor alone spans an empty rectangle, so a new press drops any earlier selection.
    dragTo(m_anchor);
}

void CaptureView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging && (event->buttons() & Qt::LeftButton))
        dragTo(event->position().toPoint());
}

void CaptureView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_dragging)
        return;
    dragTo(event->position().toPoint());
    m_dragging = false;
}

void CaptureView::wheelEvent(QWheelEvent* event)
{
    // Accepting the wheel event keeps it from passing on to the parent.
    event->accept();
}

void CaptureView::dragTo(const QPoint& pos)
{
    const QRect spanned = CaptureSelection::spanned(m_anchor, pos, rect());
    if (spanned == m_selection)
        return;
    m_selection = spanned;
    update();
    emit selectionChanged(m_selection, pos);
}
