/*
 * Holds an editable picture as a list of layers. Layer 0 is the picture, pasted picture layers sit
 * above it, and an optional eraser brush layer is kept last. Vector objects (lines, boxes, text)
 * lie over the layers, a pending brightness and contrast is applied only when layer 0 is rendered,
 * and there is a rectangular selection and an undo/redo history. Tool entry points set m_state and
 * the interaction, mostly flattening layers and objects first. Pixel operations flatten, save an
 * undo step and call ReplacePicture, which keeps the brush. Snapshots leave out the brush and
 * carry a revision, so a state is not stored twice.
 */
#include "questionbank/uPictureModel.h"

#include "platform/imaging/LocalThreshold.h"
#include "platform/imaging/LuminanceThreshold.h"
#include "platform/imaging/Resample.h"
#include "platform/imaging/Rotate.h"
#include "platform/imaging/ToneAdjust.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

const QString kTextFont = QStringLiteral("宋体");

// Formats EditablePicture accepts as they are; any other is converted to RGB32 before the eraser
// paints into it.
bool paintable(QImage::Format f)
{
    return f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 || f == QImage::Format_ARGB32_Premultiplied;
}

// A text box: no outline, white ground, 宋体 bold.
TVectorObject textBox(int fontSize)
{
    TVectorObject o;
    o.kind = TVectorKind::Text;
    o.fill = Qt::white;
    o.fontFamily = kTextFont;
    o.bold = true;
    o.fontSize = std::max(1, fontSize);
    return o;
}

// Projects p onto the segment with t clamped to [0,1]; a zero-length segment uses t = 0, the
// distance to p1. Example: segment (0,0)-(10,0) and p (15,3) give t 1.5 clamped to 1, q (10,0) and
// distance about 5.83.
double distanceToSegment(QPointF p, const QLineF& l)
{
    const QPointF d = l.p2() - l.p1();
    const double len2 = d.x() * d.x() + d.y() * d.y();
    double t = len2 > 0 ? QPointF::dotProduct(p - l.p1(), d) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    const QPointF q = l.p1() + t * d;
    return std::hypot(p.x() - q.x(), p.y() - q.y());
}

} // namespace

QFont VectorObjectFont(const TVectorObject& o)
{
    QFont f(o.fontFamily);
    f.setPixelSize(std::max(1, o.fontSize));
    f.setBold(o.bold);
    return f;
}

QSizeF WrappedTextSize(const QFont& font, qreal width, const QString& text)
{
    const QFontMetricsF fm(font);
    // An empty text still takes the line the caret stands on.
    const QRectF r = fm.boundingRect(QRectF(0, 0, std::max<qreal>(1, width), 1e6), kTextBoxFlags,
                                     text.isEmpty() ? QStringLiteral(" ") : text);
    return {r.width(), std::max(r.height(), fm.height())};
}

QRectF TextBoxFor(const TVectorObject& o, const QString& text)
{
    const QSizeF need = WrappedTextSize(VectorObjectFont(o), o.rect.width(), text);
    // The box grows to fit the text but never shrinks below o.rect. Example: a 200x30 rect needing
    // 180.4x47.2 becomes 200x48.
    return QRectF(o.rect.topLeft(), o.rect.size().expandedTo(QSizeF(std::ceil(need.width()), std::ceil(need.height()))));
}

void PaintVectorObject(QPainter& p, const TVectorObject& o)
{
    p.save();
    switch (o.kind) {
    case TVectorKind::Line:
        // A line with an invalid pen colour draws nothing. A box or text without a valid pen gets
        // no outline, and without a valid fill it gets no ground.
        if (o.pen.isValid()) {
            p.setPen(QPen(o.pen, std::max(1, o.penWidth), Qt::SolidLine, Qt::FlatCap));
            p.drawLine(o.line);
        }
        break;
    case TVectorKind::Box:
    case TVectorKind::Text:
        p.setPen(o.pen.isValid() ? QPen(o.pen, std::max(1, o.penWidth)) : QPen(Qt::NoPen));
        p.setBrush(o.fill.isValid() ? QBrush(o.fill) : QBrush(Qt::NoBrush));
        p.drawRect(o.rect);
        if (o.kind == TVectorKind::Text) {
            p.setFont(VectorObjectFont(o));
            // Text is always black, whatever the pen colour.
            p.setPen(Qt::black);
            p.drawText(o.rect, kTextBoxFlags, o.text);
        }
        break;
    }
    p.restore();
}

TPictureModel::TPictureModel(QObject* parent)
    : QObject(parent)
{
    // A 1x1 white picture, so that layer 0 and the canvas are never empty.
    m_layers.append({m_nextLayerId++, QImage(1, 1, QImage::Format_RGB32), {}});
    m_layers.front().image.fill(Qt::white);
}

void TPictureModel::LoadImage(const QImage& img)
{
    // A null image becomes a 1x1 layer, so layer 0 always exists. Loading resets the layers,
    // objects, selection, tone and both histories.
    m_layers = {{m_nextLayerId++, img.isNull() ? QImage(1, 1, QImage::Format_RGB32) : img, {}}};
    m_current = 0;
    m_brushId = 0;
    m_objects.clear();
    m_selected.clear();
    m_selection.reset();
    m_brightness = m_contrast = 0;
    m_undo.clear();
    m_redo.clear();
    Touch();
}

std::optional<TPictureLayer> TPictureModel::Brush() const
{
    for (const auto& l : m_layers)
        if (l.id == m_brushId && m_brushId)
            return l;
    return std::nullopt;
}

QRect TPictureModel::CanvasRect() const
{
    QRect r;
    for (const auto& l : m_layers)
        if (l.id != m_brushId)
            r = r.united(QRect(l.pos, l.image.size()));
    return r;
}

QImage TPictureModel::ToneApplied() const
{
    return ApplyTone(Picture(), m_brightness, m_contrast);
}

QImage TPictureModel::Composite() const
{
    return PaintedLayers(true);
}

QImage TPictureModel::PaintedLayers(bool withBrush) const
{
    const QRect canvas = CanvasRect();
    QImage out(canvas.size(), QImage::Format_RGB32);
    // Canvas areas covered by no layer stay black.
    out.fill(Qt::black);
    QPainter p(&out);
    p.translate(-canvas.topLeft());
    for (int i = 0; i < m_layers.size(); ++i)
        if (withBrush || m_layers[i].id != m_brushId)
            p.drawImage(m_layers[i].pos, i == 0 ? ToneApplied() : m_layers[i].image);
    return out;
}

void TPictureModel::DrawObjectsInto(QImage& img, QPoint origin) const
{
    if (m_objects.isEmpty())
        return;
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.translate(-origin);
    for (const auto& o : m_objects)
        PaintVectorObject(p, o);
}

QImage TPictureModel::MergedImage(bool withObjects) const
{
    // Fast path: with only the picture (and perhaps the brush) at the origin and no objects to
    // draw, the tone-applied picture is returned without painting.
    const bool onlyPicture = std::all_of(m_layers.begin() + 1, m_layers.end(),
                                         [&](const TPictureLayer& l) { return l.id == m_brushId; });
    if (onlyPicture && m_layers.front().pos == QPoint() && (!withObjects || m_objects.isEmpty()))
        return ToneApplied();
    QImage out = PaintedLayers(false);
    if (withObjects)
        DrawObjectsInto(out, CanvasRect().topLeft());
    return out;
}

void TPictureModel::ReplacePicture(const QImage& img)
{
    std::optional<TPictureLayer> brush = Brush();
    // The new picture gets a fresh id at (0,0). The brush is appended again so it stays on top and
    // current; the tone returns to 0.
    m_layers = {{m_nextLayerId++, img, {}}};
    if (brush)
        m_layers.append(*brush);
    m_current = brush ? 1 : 0;
    m_brightness = m_contrast = 0;
    Touch();
}

void TPictureModel::MergeLayers()
{
    // Nothing to merge when there is only the picture, or the picture plus the brush, at the
    // origin with no tone. Example: a brush and 2 layers with tone 0 return here.
    const bool nothing = m_layers.size() == (m_brushId ? 2 : 1) && m_brightness == 0 && m_contrast == 0
        && m_layers.front().pos == QPoint();
    if (nothing)
        return;
    // The merged image starts at the canvas top-left. Objects, the selection and the brush move by
    // the same shift so they stay over the same pixels. Example: a pasted layer at (-20,-10) gives
    // shift (20,10).
    const QPoint shift = -CanvasRect().topLeft();
    const QImage merged = MergedImage(false);
    for (auto& o : m_objects)
        o.translate(shift.x(), shift.y());
    if (m_selection)
        m_selection->translate(shift);
    ReplacePicture(merged);
    if (m_brushId)
        m_layers.back().pos += shift;
}

void TPictureModel::Flatten()
{
    m_selected.clear();
    m_selection.reset();
    if (m_objects.isEmpty()) {
        // MergeLayers can return early without notifying, so Changed is emitted here.
        MergeLayers();
        emit Changed();
        return;
    }
    const QPoint shift = -CanvasRect().topLeft();
    // The objects are burned into the pixels and then dropped, so unlike in MergeLayers they need
    // no shift.
    const QImage flat = MergedImage(true);
    m_objects.clear();
    ReplacePicture(flat);
    if (m_brushId)
        m_layers.back().pos += shift;
}

QImage TPictureModel::Flattened() const
{
    return MergedImage(true);
}

QImage& TPictureModel::EditablePicture()
{
    QImage& img = m_layers.front().image;
    if (!paintable(img.format()))
        img = img.convertToFormat(QImage::Format_RGB32);
    return img;
}

// --- selection and objects

void TPictureModel::SetSelection(const QRect& r)
{
    // The selection is normalised and clipped to the picture; if nothing remains, it is cleared.
    // Example: (-10,-10,50,50) on a 100x100 picture becomes (0,0,40,40).
    const QRect clipped = r.normalized().intersected(QRect(QPoint(), PictureSize()));
    if (clipped.isEmpty())
        m_selection.reset();
    else
        m_selection = clipped;
    emit Changed();
}

void TPictureModel::ClearSelection()
{
    m_selection.reset();
    emit Changed();
}

int TPictureModel::AddObject(TVectorObject obj)
{
    SaveUndo();
    // Handles come from a running counter; ObjectAt uses 0 for no object.
    obj.handle = m_nextHandle++;
    obj.penWidth = std::max(1, obj.penWidth);
    obj.fontSize = std::max(1, obj.fontSize);
    m_objects.append(obj);
    Touch();
    return obj.handle;
}

TVectorObject* TPictureModel::Object(int handle)
{
    for (auto& o : m_objects)
        if (o.handle == handle)
            return &o;
    return nullptr;
}

void TPictureModel::SetObjectText(int handle, const QString& text, bool ownStep)
{
    TVectorObject* o = Object(handle);
    if (!o || o->text == text)
        return;
    // With ownStep false, no undo step is saved, so the edit belongs to a step saved earlier.
    if (ownStep)
        SaveUndo();
    o->text = text;
    if (o->kind == TVectorKind::Text)
        o->rect = TextBoxFor(*o, text);
    Touch();
}

void TPictureModel::SelectObjects(const QList<int>& handles)
{
    m_selected.clear();
    for (int h : handles)
        if (Object(h) && !m_selected.contains(h))
            m_selected.append(h);
    emit Changed();
}

int TPictureModel::ObjectAt(QPointF p) const
{
    // The topmost object, drawn last, is checked first. A line is hit within half its pen width
    // plus 3 pixels, e.g. within 5 pixels for width 4.
    for (auto it = m_objects.crbegin(); it != m_objects.crend(); ++it) {
        if (it->kind == TVectorKind::Line ? distanceToSegment(p, it->line) <= it->penWidth / 2.0 + 3
                                          : it->rect.contains(p))
            return it->handle;
    }
    return 0;
}

void TPictureModel::MoveSelectedObjects(qreal dx, qreal dy)
{
    for (int h : m_selected)
        Object(h)->translate(dx, dy);
    Touch();
}

void TPictureModel::DeleteSelectedObjects()
{
    if (m_selected.isEmpty())
        return;
    SaveUndo();
    for (auto it = m_selected.crbegin(); it != m_selected.crend(); ++it)
        m_objects.removeIf([h = *it](const TVectorObject& o) { return o.handle == h; });
    m_selected.clear();
    Touch();
}

QByteArray TPictureModel::CopySelectedObjects() const
{
    QList<TVectorObject> list;
    for (int h : m_selected)
        for (const auto& o : m_objects)
            if (o.handle == h)
                list.append(o);
    return EncodeVectorObjects(list);
}

bool TPictureModel::PasteObjects(const QByteArray& bytes)
{
    QList<TVectorObject> list;
    if (!DecodeVectorObjects(bytes, list) || list.isEmpty())
        return false;
    SaveUndo();
    m_selected.clear();
    // A copy pasted near the edge of what the clipboard format holds moves
    // less, so that copying it again still gives objects it can read.
    const QPointF shift = KeepVectorObjectsInRange(list, {50, 50});
    for (auto& o : list) {
        o.translate(shift.x(), shift.y());
        o.handle = m_nextHandle++;
        m_objects.append(o);
        m_selected.append(o.handle);
    }
    Touch();
    return true;
}

void TPictureModel::SetSelectedObjectsFont(int size)
{
    if (m_selected.isEmpty())
        return;
    for (int h : m_selected) {
        TVectorObject* o = Object(h);
        // Family and bold also return to the text-box default for every selected object, not only
        // text. Text boxes grow to fit the new size.
        o->fontFamily = kTextFont;
        o->bold = true;
        o->fontSize = std::max(1, size);
        if (o->kind == TVectorKind::Text)
            o->rect = TextBoxFor(*o, o->text);
    }
    Touch();
}

void TPictureModel::SetSelectedObjectsPen(const QColor& colour)
{
    if (m_selected.isEmpty())
        return;
    for (int h : m_selected)
        Object(h)->pen = colour;
    Touch();
}

void TPictureModel::SetSelectedObjectsPenWidth(int width)
{
    if (m_selected.isEmpty())
        return;
    for (int h : m_selected)
        Object(h)->penWidth = std::max(1, width);
    Touch();
}

// --- layers

int TPictureModel::AddPictureLayer(const QImage& img, QPoint pos)
{
    TPictureLayer l{m_nextLayerId++, img.convertToFormat(QImage::Format_ARGB32_Premultiplied), pos};
    // Below the brush, which always stays on top.
    const int at = m_brushId ? int(m_layers.size()) - 1 : int(m_layers.size());
    m_layers.insert(at, l);
    // The new layer becomes the current one.
    m_current = at;
    Touch();
    return l.id;
}

bool TPictureModel::IsPastedLayer(int index) const
{
    // A pasted layer is any index above 0 that is not the brush.
    return index > 0 && index < m_layers.size() && m_layers[index].id != m_brushId;
}

void TPictureModel::MoveLayer(int index, QPoint pos)
{
    if (!IsPastedLayer(index))
        return;
    m_layers[index].pos = pos;
    Touch();
}

int TPictureModel::LayerAt(QPointF p) const
{
    // Searches from the top down and returns 0 (the picture) when no pasted layer is hit.
    for (int i = int(m_layers.size()) - 1; i > 0; --i)
        if (IsPastedLayer(i) && QRectF(QRect(m_layers[i].pos, m_layers[i].image.size())).contains(p))
            return i;
    return 0;
}

void TPictureModel::SelectLayer(int index)
{
    m_current = IsPastedLayer(index) ? index : 0;
    emit Changed();
}

void TPictureModel::ResizeLayer(int index, const QRect& rect)
{
    const QRect r = rect.normalized();
    if (!IsPastedLayer(index) || r.isEmpty())
        return;
    TPictureLayer& l = m_layers[index];
    // An unchanged rectangle saves no undo step.
    if (r == QRect(l.pos, l.image.size()))
        return;
    SaveUndo();
    TPictureLayer& layer = m_layers[index];
    // Only a change of size resamples; a pure move just sets pos.
    if (r.size() != layer.image.size())
        layer.image = Resample(layer.image, r.size(), ResampleFilter::Lanczos3)
                          .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    layer.pos = r.topLeft();
    m_current = index;
    Touch();
}

// --- eraser

void TPictureModel::BuildBrush(int width)
{
    // Only one brush exists at a time.
    RemoveBrush();
    width = std::max(1, width);
    QImage disc(width, width, QImage::Format_ARGB32_Premultiplied);
    // Pixel centres inside the circle: symmetric on every side, which the
    // painter's non-antialiased ellipse is not.
    const double r = width / 2.0;
    // Marks the pixels whose centres lie within radius width/2. Example: for width 4, the four
    // corner pixels stay transparent.
    for (int y = 0; y < width; ++y) {
        auto* line = reinterpret_cast<QRgb*>(disc.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const double dx = x + 0.5 - r, dy = y + 0.5 - r;
            // Opaque white inside the circle, transparent outside.
            line[x] = dx * dx + dy * dy <= r * r ? 0xffffffffu : 0u;
        }
    }
    m_brushId = m_nextLayerId++;
    m_layers.append({m_brushId, disc, {}});
    m_current = int(m_layers.size()) - 1;
    emit Changed();
}

void TPictureModel::RemoveBrush()
{
    if (!m_brushId)
        return;
    m_layers.removeIf([id = m_brushId](const TPictureLayer& l) { return l.id == id; });
    m_brushId = 0;
    m_current = 0;
    // Without its brush the eraser does nothing: the view goes back to the
    // hand, not a blank cursor over a picture that no longer answers.
    if (m_interaction == TInteraction::Eraser) {
        m_interaction = TInteraction::Scroll;
        m_cursor = TToolCursor::Hand;
    }
    emit Changed();
}

void TPictureModel::MoveBrush(QPoint p, bool pressed)
{
    if (!m_brushId)
        return;
    TPictureLayer& b = m_layers.back();
    // The brush is centred on p.
    b.pos = p - QPoint(b.image.width() / 2, b.image.height() / 2);
    if (!pressed) {
        emit Changed();
        return;
    }
    QImage& pic = EditablePicture();
    {
        QPainter painter(&pic);
        painter.drawImage(b.pos - m_layers.front().pos, b.image);
    }
    Touch();
}

// --- pixel operations

void TPictureModel::Crop()
{
    if (!m_selection)
        return;
    // The selection is read before Flatten, which clears it.
    const QRect r = *m_selection;
    Flatten();
    SaveUndo();
    ReplacePicture(Picture().copy(r));
}

void TPictureModel::SetTone(int brightness, int contrast)
{
    // Brightness is kept within -255..255 and contrast within 0..100.
    m_brightness = std::clamp(brightness, -255, 255);
    m_contrast = std::clamp(contrast, 0, 100);
    Touch();
}

void TPictureModel::Rotate(int degrees)
{
    // Any multiple of 360, including 0 and negative multiples, does nothing.
    if (degrees % 360 == 0)
        return;
    Flatten();
    SaveUndo();
    ReplacePicture(RotateEnlarged(Picture(), degrees, Qt::black));
}

void TPictureModel::Resize(QSize size)
{
    Flatten();
    SaveUndo();
    // The size is at least 1x1.
    ReplacePicture(Resample(Picture(), size.expandedTo(QSize(1, 1)), ResampleFilter::Lanczos3));
}

void TPictureModel::Whiten(int window, int offset)
{
    Flatten();
    SaveUndo();
    ReplacePicture(LocalMeanWhiten(Picture(), window, offset));
}

void TPictureModel::ThickenStrokes()
{
    SaveUndo();
    Flatten();
    SaveUndo();
    ReplacePicture(::ThickenStrokes(Picture()));
}

void TPictureModel::BeginManualWhitening()
{
    // A snapshot stays in use only while the picture is still the one it made.
    if (m_state == otM_PiaoBai && m_revision == m_whitenedRevision && !m_original.isNull())
        return;
    // Flatten clears the selection; it is put back so whitening can stay inside it.
    const std::optional<QRect> keep = m_selection;
    Flatten();
    m_selection = keep;
    // Each call thresholds from this unwhitened copy, so moving the gray slider back and forth
    // does not compound.
    m_original = Picture();
    m_tmp = m_original.convertToFormat(QImage::Format_RGB32);
    SaveUndo();
    m_state = otM_PiaoBai;
    m_whitenedRevision = m_revision;
}

void TPictureModel::ManualWhiten(int gray)
{
    BeginManualWhitening();
    const std::optional<QRect> keep = m_selection;
    if (m_selection) {
        // Only the selected area is thresholded and painted over m_tmp; whitening done elsewhere
        // earlier stays.
        const QRect r = *m_selection;
        const QImage part = GrayThreshold(m_original.copy(r), gray);
        QPainter p(&m_tmp);
        p.drawImage(r.topLeft(), part);
        p.end();
        ReplacePicture(m_tmp);
    } else {
        m_tmp = GrayThreshold(m_original, gray).convertToFormat(QImage::Format_RGB32);
        ReplacePicture(m_tmp);
    }
    m_selection = keep;
    // Matches the revision the next call checks, so that call reuses the same snapshot.
    m_whitenedRevision = m_revision;
}

QImage TPictureModel::PrepareOcrImage()
{
    const std::optional<QRect> keep = m_selection;
    Flatten();
    m_selection = keep;
    // Only the selected area, if any, is prepared.
    const QImage part = m_selection ? Picture().copy(*m_selection) : Picture();
    return PrepareGreyForRecognition(part, m_dpi);
}

// --- tools

void TPictureModel::SetInteraction(TInteraction i)
{
    // Each interaction is paired with its default cursor.
    switch (i) {
    case TInteraction::Scroll: return SetInteraction(i, TToolCursor::Hand);
    case TInteraction::Eraser: return SetInteraction(i, TToolCursor::Eraser);
    case TInteraction::PutLine: return SetInteraction(i, TToolCursor::Pen);
    case TInteraction::SelectRect:
    case TInteraction::PutBox:
    case TInteraction::PutText: return SetInteraction(i, TToolCursor::ArrowRect);
    case TInteraction::SelectObjects: return SetInteraction(i, TToolCursor::ObjectArrow);
    case TInteraction::MoveLayers: return SetInteraction(i, TToolCursor::MoveLayers);
    }
}

void TPictureModel::ClearAll()
{
    // The brush is removed only in eraser state. Manual-whitening state survives, so its snapshot
    // can still be reused.
    if (m_state == otEraser)
        RemoveBrush();
    m_selected.clear();
    m_selection.reset();
    m_interaction = TInteraction::Scroll;
    m_cursor = TToolCursor::Hand;
    if (m_state != otM_PiaoBai)
        m_state = otNone;
    emit Changed();
}

void TPictureModel::ArmEraser(int width)
{
    if (m_state == otEraser)
        RemoveBrush();
    Flatten();
    m_state = otEraser;
    m_interaction = TInteraction::Eraser;
    m_cursor = TToolCursor::Eraser;
    BuildBrush(width);
    // Places the brush at the origin without painting.
    MoveBrush({0, 0}, false);
}

void TPictureModel::CropTool()
{
    // The first call arms rectangle selection; a later call with a selection crops, but only while
    // still in crop state.
    if (m_selection) {
        if (m_state == otSel_Crop)
            Crop();
        return;
    }
    m_state = otSel_Crop;
    Flatten();
    SetInteraction(TInteraction::SelectRect, TToolCursor::CropMarks);
}

void TPictureModel::ArmDrawing(TOTState state, const TVectorObject& next, TInteraction interaction)
{
    // Re-arming the line tool (a new width or colour) keeps the selection it just changed.
    if (m_state != state || state != otDraw_Line)
        m_selected.clear();
    // Layers are merged only on a switch of tool; existing objects stay editable as objects.
    if (m_state != state) {
        MergeLayers();
        m_state = state;
    }
    // Re-arming with no change adds no entry, since Push skips a snapshot with the top's revision.
    SaveUndo();
    m_template = next;
    SetInteraction(interaction);
}

void TPictureModel::ArmLine(const QColor& pen, int width)
{
    TVectorObject line;
    line.kind = TVectorKind::Line;
    line.pen = pen;
    line.penWidth = std::max(1, width);
    ArmDrawing(otDraw_Line, line, TInteraction::PutLine);
}

void TPictureModel::ArmBox()
{
    TVectorObject box;
    box.kind = TVectorKind::Box;
    box.fill = Qt::white;
    ArmDrawing(otDraw_Rectangle, box, TInteraction::PutBox);
}

void TPictureModel::ArmText(int fontSize)
{
    ArmDrawing(otText, textBox(fontSize), TInteraction::PutText);
}

void TPictureModel::SelRegion()
{
    ClearAll();
    Flatten();
    SetInteraction(TInteraction::SelectRect);
}

int TPictureModel::NewObject(TVectorObject obj)
{
    const int h = AddObject(std::move(obj));
    // A new text box is selected right away, with the object-selecting interaction.
    if (m_state == otText) {
        m_selected = {h};
        SetInteraction(TInteraction::SelectObjects);
    }
    return h;
}

int TPictureModel::ObjTextAdd(int fontSize, const QString& text)
{
    ClearAll();
    MergeLayers();
    TVectorObject o = textBox(fontSize);
    // Starts 200 pixels wide and one line plus 16 pixels high at (30,30), then grows to fit the
    // text.
    o.rect = QRectF(30, 30, 200, o.fontSize + 16);
    o.text = text;
    o.rect = TextBoxFor(o, text); // several lines pasted show whole
    const int h = AddObject(o);
    ObjSel();
    return h;
}

void TPictureModel::EnterToneState(TOTState state)
{
    // The first move of a slider flattens the picture and saves one undo step;
    // further moves of the same slider only change the pending tone.
    if (m_state != state) {
        Flatten();
        SaveUndo();
        m_state = state;
    }
}

void TPictureModel::ChangeBrightness(int value)
{
    EnterToneState(otChange_Brightness);
    SetTone(value, m_contrast);
}

void TPictureModel::ChangeContrast(int value)
{
    EnterToneState(otChange_Contrast);
    SetTone(m_brightness, value);
}

void TPictureModel::PastePicture(const QImage& img)
{
    if (img.isNull())
        return;
    SaveUndo();
    AddPictureLayer(img);
    // The pasted layer is ready to be dragged into place.
    SetInteraction(TInteraction::MoveLayers);
}

bool TPictureModel::ObjPaste(const QByteArray& bytes)
{
    const bool pasted = PasteObjects(bytes);
    ObjSel();
    return pasted;
}

QImage TPictureModel::PictureForDocument()
{
    // The document gets the flattened picture, with no brush and no separate objects.
    RemoveBrush();
    Flatten();
    return Picture();
}

// --- history

TPictureModel::Snapshot TPictureModel::Capture() const
{
    Snapshot s;
    for (const auto& l : m_layers)
        if (l.id != m_brushId)
            s.layers.append(l);
    s.objects = m_objects;
    s.brightness = m_brightness;
    s.contrast = m_contrast;
    s.revision = m_revision;
    return s;
}

void TPictureModel::Restore(const Snapshot& s)
{
    const std::optional<TPictureLayer> brush = Brush();
    m_layers = s.layers;
    if (brush)
        m_layers.append(*brush);
    // The last layer becomes current, which is the brush when there is one.
    m_current = int(m_layers.size()) - 1;
    m_objects = s.objects;
    // Selected handles that do not exist in the restored objects are dropped.
    m_selected.removeIf([this](int h) { return !Object(h); });
    m_brightness = s.brightness;
    m_contrast = s.contrast;
    m_revision = s.revision;
    // The selection is clipped again to the restored picture's size.
    if (m_selection)
        SetSelection(*m_selection);
    emit Changed();
}

void TPictureModel::Push(std::deque<Snapshot>& stack, Snapshot s)
{
    // An entry identical to the latest one would cost a step of the user's undo.
    if (!stack.empty() && stack.back().revision == s.revision)
        return;
    stack.push_back(std::move(s));
    // Beyond UndoLimit, the oldest entries are dropped.
    while (int(stack.size()) > UndoLimit)
        stack.pop_front();
}

void TPictureModel::SaveUndo()
{
    Push(m_undo, Capture());
}

// One step of the history: the current state goes onto `keep`, the latest
// entry of `take` that differs from it becomes the current state.
void TPictureModel::Step(std::deque<Snapshot>& take, std::deque<Snapshot>& keep)
{
    // Entries with the current revision would change nothing, so they are discarded rather than
    // costing a step.
    while (!take.empty() && take.back().revision == m_revision)
        take.pop_back();
    if (take.empty())
        return;
    Push(keep, Capture());
    const Snapshot s = take.back();
    take.pop_back();
    Restore(s);
}

void TPictureModel::Undo()
{
    Step(m_undo, m_redo);
}

void TPictureModel::Redo()
{
    Step(m_redo, m_undo);
}
