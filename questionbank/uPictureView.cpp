/*
 * Shows the model's composite picture at a zoom percentage inside a scroll area, with an inner
 * canvas widget that paints the overlays and turns mouse gestures into model operations according
 * to the model's current interaction. Each `Changed` from the model makes the canvas re-read
 * `Composite()`, resize itself to the zoomed size plus a margin, reset its cursor and repaint.
 * Canvas pixels map to picture coordinates through the zoom, the margin and the top-left of
 * `CanvasRect()`, because pasted layers can lie outside the picture. Text objects are edited in a
 * `QPlainTextEdit` laid over their box, and any new press or right click commits that edit back to
 * the model first.
 */
#include "questionbank/uPictureView.h"

#include "questionbank/uPictureModel.h"
#include "questionbank/uToolCursors.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <cmath>

// The widget inside the scroll area; it reads the view's model, zoom and edited handle directly.
class TPictureCanvas : public QWidget {
public:
    explicit TPictureCanvas(TPictureView* view)
        : QWidget(view)
        , m_view(view)
    {
        // Moves arrive without a button held, so the eraser disc follows the pointer and handle
        // cursors update on hover.
        setMouseTracking(true);
        // `paintEvent` fills its whole rectangle black first, so Qt need not clear the background.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    // The size is the composite's times the zoom, at least 1, plus the margin on both sides:
    // 1000×500 at 150% gives 1508×758.
    void refresh()
    {
        m_composite = m_view->m_model->Composite();
        const double z = m_view->m_zoom / 100.0;
        resize(std::max(1, int(std::lround(m_composite.width() * z))) + 2 * kMargin,
            std::max(1, int(std::lround(m_composite.height() * z))) + 2 * kMargin);
        updateCursor();
        update();
    }

    void updateCursor() { setCursor(ToolCursor(m_view->m_model->Cursor())); }

    // Removes the margin, divides by the zoom and adds the canvas origin: at 200% with
    // `CanvasRect()` starting at (-10,-20), canvas point (24,44) becomes (0,0).
    QPointF toPic(QPointF p) const
    {
        const double z = m_view->m_zoom / 100.0;
        return (p - QPointF(kMargin, kMargin)) / z + QPointF(m_view->m_model->CanvasRect().topLeft());
    }
    // The inverse of `toPic`.
    QPointF fromPic(QPointF p) const
    {
        const double z = m_view->m_zoom / 100.0;
        return (p - QPointF(m_view->m_model->CanvasRect().topLeft())) * z + QPointF(kMargin, kMargin);
    }

    // Handles of a layer's frame, centred on it (screen pixels). The picture
    // lies this far in from the canvas's edges, so that the handles of a layer
    // as large as the picture are whole on screen and can be grabbed.
    static constexpr int kHandle = 8;
    static constexpr int kMargin = kHandle / 2;

protected:
    // Draws in order, each over the last: black, the composite, the objects, the selected objects'
    // frames, the selection, the drag preview, the layer frame with its handles, and the brush
    // outline.
    void paintEvent(QPaintEvent*) override
    {
        TPictureModel* m = m_view->m_model;
        QPainter p(this);
        p.fillRect(rect(), Qt::black);
        const double z = m_view->m_zoom / 100.0;
        p.translate(kMargin, kMargin);
        p.scale(z, z);
        // Smoothing only when shrinking; at 100% and above the pixels stay sharp blocks.
        p.setRenderHint(QPainter::SmoothPixmapTransform, z < 1.0);
        p.drawImage(0, 0, m_composite);
        // From here on, drawing is in picture coordinates, which is where objects, the selection
        // and layers are kept.
        p.translate(-QPointF(m->CanvasRect().topLeft()));
        p.setRenderHint(QPainter::Antialiasing);
        for (const auto& o : m->Objects()) {
            // The object under the text editor is left out so its text does not show twice.
            if (o.handle == m_view->m_editing)
                continue;
            PaintVectorObject(p, o);
        }
        // A pen width of 1/z keeps frames one screen pixel wide at any zoom.
        QPen dash(QColor(0, 120, 215), 1.0 / z, Qt::DashLine);
        p.setBrush(Qt::NoBrush);
        for (int h : m->SelectedObjects())
            for (const auto& o : m->Objects())
                if (o.handle == h) {
                    p.setPen(dash);
                    p.drawRect(o.bounds());
                }
        if (m->Selection()) {
            // White dashes under black dots keep the frame visible on both light and dark pixels.
            p.setPen(QPen(Qt::white, 1.0 / z, Qt::DashLine));
            p.drawRect(QRectF(*m->Selection()));
            p.setPen(QPen(Qt::black, 1.0 / z, Qt::DotLine));
            p.drawRect(QRectF(*m->Selection()));
        }
        // The object the current drag would create, built from the tool's template and the press
        // and last points.
        if (m_dragging && isDrawing()) {
            TVectorObject o = m->NewObjectTemplate();
            setGeometryOf(o);
            PaintVectorObject(p, o);
            p.setPen(dash);
            p.drawRect(o.bounds());
        }
        // While a handle is dragged the frame shows the rectangle being dragged; otherwise it
        // shows the layer's own rectangle.
        if (m->Interaction() == TInteraction::MoveLayers && m->IsPastedLayer(m->CurrentLayer())) {
            const QRectF r = m_handle >= 0 ? m_resizeRect.normalized() : layerRect(m->CurrentLayer());
            p.setPen(dash);
            p.drawRect(r);
            p.setBrush(Qt::white);
            p.setPen(QPen(QColor(0, 120, 215), 1.0 / z));
            const double h = kHandle / z;
            for (const QPointF& c : handlePoints(r))
                p.drawRect(QRectF(c.x() - h / 2, c.y() - h / 2, h, h));
            p.setBrush(Qt::NoBrush);
        }
        if (auto b = m->Brush()) {
            p.setPen(QPen(Qt::red, 1.0 / z));
            p.drawEllipse(QRectF(b->pos, b->image.size()));
        }
    }

    // The right button only commits the edit and reports the click; other non-left buttons are
    // ignored.
    void mousePressEvent(QMouseEvent* e) override
    {
        TPictureModel* m = m_view->m_model;
        if (e->button() == Qt::RightButton) {
            m_view->commitTextEdit();
            emit m_view->rightClicked();
            return;
        }
        if (e->button() != Qt::LeftButton)
            return;
        m_view->commitTextEdit();
        // Focus lets Enter and Escape reach `keyPressEvent`.
        m_view->setFocus();
        emit m_view->leftPressed();
        m_press = toPic(e->position());
        m_last = m_press;
        m_dragging = true;
        // Scrolling uses global positions because the canvas itself moves as the view scrolls,
        // shifting local ones.
        m_scrollOrigin = e->globalPosition().toPoint();
        switch (m->Interaction()) {
        case TInteraction::Eraser:
            // The undo entry comes before the first disc is painted, so a whole stroke undoes as
            // one step.
            m->EraserStrokeBegins();
            m->MoveBrush(m_press.toPoint(), true);
            break;
        // Empty space clears the selection, Ctrl toggles the object, and a plain click on an
        // unselected object selects only it; a click on an already selected object keeps the
        // selection so a drag moves them all.
        case TInteraction::SelectObjects: {
            const int h = m->ObjectAt(m_press);
            if (!h)
                m->SelectObjects({});
            else if (e->modifiers() & Qt::ControlModifier) {
                QList<int> sel = m->SelectedObjects();
                if (!sel.removeOne(h))
                    sel.append(h);
                m->SelectObjects(sel);
            } else if (!m->SelectedObjects().contains(h))
                m->SelectObjects({h});
            // Reset so the first real move records exactly one undo entry.
            m_moved = false;
            break;
        }
        case TInteraction::MoveLayers:
            // A handle under the press starts a resize from the layer's rectangle; otherwise the
            // press picks the layer under it, 0 choosing none.
            m_handle = handleAt(m_press);
            if (m_handle >= 0) {
                m_resizeRect = layerRect(m->CurrentLayer());
                break;
            }
            m->SelectLayer(m->LayerAt(m_press));
            m_moved = false;
            break;
        default:
            break;
        }
    }

    void mouseMoveEvent(QMouseEvent* e) override
    {
        TPictureModel* m = m_view->m_model;
        const QPointF p = toPic(e->position());
        // Both this widget's press and a left button still down are needed, so drags begun
        // elsewhere are ignored.
        const bool held = m_dragging && (e->buttons() & Qt::LeftButton);
        switch (m->Interaction()) {
        case TInteraction::Scroll:
            if (held) {
                // The view scrolls against the pointer's global motion, like a dragged sheet.
                const QPoint d = e->globalPosition().toPoint() - m_scrollOrigin;
                m_scrollOrigin = e->globalPosition().toPoint();
                m_view->horizontalScrollBar()->setValue(m_view->horizontalScrollBar()->value() - d.x());
                m_view->verticalScrollBar()->setValue(m_view->verticalScrollBar()->value() - d.y());
            }
            break;
        case TInteraction::Eraser:
            m->MoveBrush(p.toPoint(), held);
            break;
        case TInteraction::SelectRect:
            if (held)
                m->SetSelection(QRectF(m_press, p).normalized().toAlignedRect());
            break;
        case TInteraction::SelectObjects:
            // The step is measured from `m_last`, which is updated at the end of this method.
            if (held && !m->SelectedObjects().isEmpty()) {
                if (!m_moved)
                    m->SaveUndo();
                m_moved = true;
                m->MoveSelectedObjects(p.x() - m_last.x(), p.y() - m_last.y());
            }
            break;
        case TInteraction::MoveLayers:
            // Only the local rectangle changes while dragging; the model is resized once, on
            // release.
            if (held && m_handle >= 0) {
                dragHandle(p);
                update();
                return;
            }
            // The layer moves by the rounded step and `m_last` advances by that same step, so the
            // remainder carries into the next move instead of being lost at high zoom; the undo
            // entry waits for a step of at least a pixel, so a plain click records none.
            if (held && m->IsPastedLayer(m->CurrentLayer())) {
                const QPointF d = p - m_last;
                if (!m_moved && !d.toPoint().isNull()) {
                    m->SaveUndo();
                    m_moved = true;
                }
                const TPictureLayer& l = m->Layers()[m->CurrentLayer()];
                m->MoveLayer(m->CurrentLayer(), l.pos + d.toPoint());
                m_last += QPointF(d.toPoint());
                return;
            }
            // With no button held the cursor shows the resize shape of the handle under the
            // pointer, or the move arrows.
            if (!held)
                setCursor(handleCursor(handleAt(p)));
            break;
        default:
            // Drawing tools repaint so the preview follows the pointer.
            update();
            break;
        }
        m_last = p;
    }

    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (e->button() != Qt::LeftButton || !m_dragging)
            return;
        TPictureModel* m = m_view->m_model;
        m_last = toPic(e->position());
        // A resize ends at the release point; `normalized()` keeps the rectangle valid when a
        // handle was dragged past the opposite edge.
        if (m->Interaction() == TInteraction::MoveLayers && m_handle >= 0) {
            dragHandle(m_last);
            m_handle = -1;
            m_dragging = false;
            m->ResizeLayer(m->CurrentLayer(), m_resizeRect.normalized().toRect());
            update();
            return;
        }
        if (isDrawing()) {
            TVectorObject o = m->NewObjectTemplate();
            setGeometryOf(o);
            m_dragging = false;
            const bool text = o.kind == TVectorKind::Text;
            // Boxes and text boxes under 2 pixels either way are taken as clicks and dropped, with
            // a repaint to clear the preview; lines are kept whatever their length.
            if (o.kind != TVectorKind::Line && (o.rect.width() < 2 || o.rect.height() < 2))
                return update();
            const int h = m->NewObject(o);
            // `drawn` true makes the typed text part of the step that created the box.
            if (text)
                m_view->editText(h, true);
            return;
        }
        m_dragging = false;
    }

    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        TPictureModel* m = m_view->m_model;
        if (m->Interaction() != TInteraction::SelectObjects)
            return;
        const int h = m->ObjectAt(toPic(e->position()));
        if (h && m->Object(h)->kind == TVectorKind::Text)
            m_view->editText(h);
    }

private:
    // Handles of a layer's frame, clockwise from the top left corner.
    static std::array<QPointF, 8> handlePoints(const QRectF& r)
    {
        const QPointF c = r.center();
        return {r.topLeft(),     QPointF(c.x(), r.top()),    r.topRight(),  QPointF(r.right(), c.y()),
                r.bottomRight(), QPointF(c.x(), r.bottom()), r.bottomLeft(), QPointF(r.left(), c.y())};
    }
    QRectF layerRect(int index) const
    {
        const TPictureLayer& l = m_view->m_model->Layers()[index];
        return QRectF(QRect(l.pos, l.image.size()));
    }
    // The handle of the current pasted layer under p, -1 when none.
    int handleAt(QPointF p) const
    {
        TPictureModel* m = m_view->m_model;
        if (!m->IsPastedLayer(m->CurrentLayer()))
            return -1;
        // The hit square is `kHandle` screen pixels wide, converted to picture units and centred
        // on each handle.
        const double reach = kHandle / (m_view->m_zoom / 100.0);
        const auto points = handlePoints(layerRect(m->CurrentLayer()));
        for (int i = 0; i < int(points.size()); ++i)
            if (std::abs(p.x() - points[i].x()) <= reach / 2 && std::abs(p.y() - points[i].y()) <= reach / 2)
                return i;
        return -1;
    }
    // -1, no handle, gives the move cursor.
    static Qt::CursorShape handleCursor(int handle)
    {
        switch (handle) {
        case 0: case 4: return Qt::SizeFDiagCursor;
        case 2: case 6: return Qt::SizeBDiagCursor;
        case 1: case 5: return Qt::SizeVerCursor;
        case 3: case 7: return Qt::SizeHorCursor;
        default: return Qt::SizeAllCursor;
        }
    }
    // Corners move two edges, middles one: handle 3 (right middle) moves only the right edge,
    // handle 0 the left and top.
    void dragHandle(QPointF p)
    {
        if (m_handle == 0 || m_handle == 6 || m_handle == 7)
            m_resizeRect.setLeft(p.x());
        if (m_handle >= 2 && m_handle <= 4)
            m_resizeRect.setRight(p.x());
        if (m_handle <= 2)
            m_resizeRect.setTop(p.y());
        if (m_handle >= 4 && m_handle <= 6)
            m_resizeRect.setBottom(p.y());
    }
    bool isDrawing() const
    {
        const TInteraction i = m_view->m_model->Interaction();
        return i == TInteraction::PutLine || i == TInteraction::PutBox || i == TInteraction::PutText;
    }
    // Lines keep their direction from press to release; boxes are normalised.
    void setGeometryOf(TVectorObject& o) const
    {
        if (o.kind == TVectorKind::Line)
            o.line = QLineF(m_press, m_last);
        else
            o.rect = QRectF(m_press, m_last).normalized();
    }

    TPictureView* m_view;
    QImage m_composite;
    QPointF m_press, m_last;
    QPoint m_scrollOrigin;
    bool m_dragging = false;
    bool m_moved = false;
    int m_handle = -1; // the handle being dragged
    QRectF m_resizeRect;
};

namespace {

// Read as the picture it shows, not as an anonymous scrolling area.
QAccessibleInterface* PictureViewFactory(const QString& className, QObject* object)
{
    // Returning null for anything else leaves other widgets to other factories.
    if (className == QLatin1String("TPictureView") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Graphic);
    return nullptr;
}

} // namespace

TPictureView::TPictureView(TPictureModel* model, QWidget* parent)
    : QScrollArea(parent)
    , m_model(model)
    , m_canvas(new TPictureCanvas(this))
{
    // The static initialiser installs the factory once, however many views are made.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(&PictureViewFactory);
        return true;
    }();
    (void)factoryInstalled;
    // The dark role is black so the area around a small canvas matches the canvas's own black.
    setBackgroundRole(QPalette::Dark);
    QPalette pal = palette();
    pal.setColor(QPalette::Dark, Qt::black);
    setPalette(pal);
    setAlignment(Qt::AlignCenter);
    setWidget(m_canvas);
    setFocusPolicy(Qt::StrongFocus);
    // Every model change rebuilds the composite and the canvas size.
    connect(m_model, &TPictureModel::Changed, m_canvas, &TPictureCanvas::refresh);
    m_canvas->refresh();
}

void TPictureView::setZoom(double percent)
{
    // Zoom is kept between 1% and 10000%.
    m_zoom = std::clamp(percent, 1.0, 10000.0);
    m_canvas->refresh();
}

QPoint TPictureView::toPicture(QPoint canvasPos) const
{
    return m_canvas->toPic(canvasPos).toPoint();
}

QPoint TPictureView::fromPicture(QPointF picturePos) const
{
    return m_canvas->fromPic(picturePos).toPoint();
}

void TPictureView::wheelEvent(QWheelEvent* e)
{
    // Ctrl with a vertical wheel zooms; everything else scrolls as usual.
    if (!(e->modifiers() & Qt::ControlModifier) || e->angleDelta().y() == 0)
        return QScrollArea::wheelEvent(e);
    // Up multiplies by 1.25 and down by 0.8, rounded: 100 goes to 125 then 156, and 156 back to
    // 125.
    setZoom(std::round(m_zoom * (e->angleDelta().y() > 0 ? 1.25 : 0.8)));
    emit zoomChanged(m_zoom);
}

void TPictureView::keyPressEvent(QKeyEvent* e)
{
    // Enter and Escape are turned into signals instead of reaching the scroll area.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        emit enterPressed();
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        emit escapePressed();
        return;
    }
    QScrollArea::keyPressEvent(e);
}

// Any earlier edit is committed first; an unknown handle opens nothing.
void TPictureView::editText(int handle, bool drawn)
{
    commitTextEdit();
    TVectorObject* o = m_model->Object(handle);
    if (!o)
        return;
    m_editing = handle;
    m_editingDrawn = drawn;
    m_textEdit = new QPlainTextEdit(m_canvas);
    m_textEdit->setObjectName(QStringLiteral("edtObjectText"));
    QFont f = VectorObjectFont(*o);
    // The editor's font is scaled by the zoom, at least 1 pixel: size 12 at 150% gives 18.
    f.setPixelSize(std::max(1, int(std::lround(o->fontSize * m_zoom / 100.0))));
    m_textEdit->setFont(f);
    m_textEdit->setStyleSheet(QStringLiteral("QPlainTextEdit{background:white;color:black;border:1px dashed #0078d7;}"));
    // Laid out as the box paints its text: from its corner, wrapped at words,
    // and never scrolled out of sight: the box grows instead.
    m_textEdit->document()->setDocumentMargin(0);
    m_textEdit->setWordWrapMode(QTextOption::WordWrap);
    m_textEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_textEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_textEdit->setPlainText(o->text);
    fitTextEdit();
    // Refitted on every change, so the editor grows with the text.
    connect(m_textEdit, &QPlainTextEdit::textChanged, this, &TPictureView::fitTextEdit);
    m_textEdit->show();
    m_textEdit->setFocus();
    m_canvas->update();
}

// The box grown by `TextBoxFor` is mapped to the screen, then enlarged to what the editor's
// rounded font wraps to, plus its frame and cursor width.
void TPictureView::fitTextEdit()
{
    const TVectorObject* o = m_model->Object(m_editing);
    if (!m_textEdit || !o)
        return;
    const QString text = m_textEdit->toPlainText();
    const double z = m_zoom / 100.0;
    const QRectF box = TextBoxFor(*o, text);
    QRect g = QRectF(m_canvas->fromPic(box.topLeft()), box.size() * z).toAlignedRect();
    // The editor's own font is scaled and rounded: it gets the room its lines take too.
    const int frame = 2 * m_textEdit->frameWidth();
    const QSizeF need = WrappedTextSize(m_textEdit->font(), g.width() - frame, text);
    g.setSize(g.size().expandedTo(QSize(int(std::ceil(need.width())) + frame + m_textEdit->cursorWidth(),
                                        int(std::ceil(need.height())) + frame)));
    m_textEdit->setGeometry(g);
    // Scrolled back to the top so the first line stays in place as the box grows.
    m_textEdit->verticalScrollBar()->setValue(0);
}

// The editor is dropped and `m_editing` cleared before the model is told, so the refresh paints
// the object again.
void TPictureView::commitTextEdit()
{
    if (!m_textEdit)
        return;
    const QString text = m_textEdit->toPlainText();
    const int handle = m_editing;
    m_textEdit->deleteLater();
    m_textEdit = nullptr;
    m_editing = 0;
    // Text typed into a box just drawn joins the step that made the box; otherwise it is its own
    // undo step.
    m_model->SetObjectText(handle, text, !m_editingDrawn);
    m_canvas->refresh();
}
