#pragma once

#include "platform/imaging/Strokes.h"
#include "questionbank/uVectorObjects.h"

#include <QFont>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QRect>

#include <deque>
#include <optional>

// The tools of the image item; values are fixed.
enum TOTState {
    otNone = 0,
    otSel_PiaoBai,
    otSelInverse_PiaoBai,
    otSel_Crop,
    otSel_Fill,
    otEraser,
    otText,
    otDraw_Line,
    otDraw_Arrow,
    otDraw_Polyline,
    otDraw_Rectangle,
    otM_PiaoBai,
    otM_PiaoBai_Sel,
    otDraw_Rect,
    otChange_Brightness,
    otChange_Contrast
};

// What a mouse gesture on the view does.
enum class TInteraction { Scroll, Eraser, SelectRect, PutLine, PutBox, PutText, SelectObjects, MoveLayers };

// The pointer over the picture, by tool: the hand to scroll, none for the
// eraser (its disc shows), a pen for lines, crop marks, a thin cross hair for
// manual whitening, an arrow with a dashed rectangle for boxes, text and
// selections, the object-selection arrow, and arrows to move layers.
enum class TToolCursor { Hand, Eraser, Pen, CropMarks, CrossHair, ArrowRect, ObjectArrow, MoveLayers };

// Pixel layer of a picture. Layer 0 is the picture itself.
struct TPictureLayer {
    int id = 0;
    QImage image;
    QPoint pos;
};

// One picture being edited, without any window: layers, vector objects, the
// pixel selection, the pending brightness and contrast, the tool state and an
// undo/redo history of whole states. Views draw `Composite()` and forward the
// user's gestures to the operations here.
class TPictureModel : public QObject {
    Q_OBJECT
public:
    static constexpr int UndoLimit = 5;

    explicit TPictureModel(QObject* parent = nullptr);

    // --- contents
    void LoadImage(const QImage& img);
    const QImage& Picture() const { return m_layers.front().image; }
    QSize PictureSize() const { return Picture().size(); }
    // The resolution the picture is recorded with (never QImage's own).
    int Dpi() const { return m_dpi; }
    const QList<TPictureLayer>& Layers() const { return m_layers; }
    int CurrentLayer() const { return m_current; }
    bool HasBrush() const { return m_brushId != 0; }
    std::optional<TPictureLayer> Brush() const;
    const QList<TVectorObject>& Objects() const { return m_objects; }
    const QList<int>& SelectedObjects() const { return m_selected; }
    std::optional<QRect> Selection() const { return m_selection; }
    int Brightness() const { return m_brightness; }
    int Contrast() const { return m_contrast; }
    TOTState State() const { return m_state; }
    void SetState(TOTState s) { m_state = s; }
    // What the view shows: the layers with the pending tone over black, the
    // brush on top; vector objects and the selection are drawn by the view.
    QImage Composite() const;
    // The bounding rectangle of all layers in picture coordinates.
    QRect CanvasRect() const;

    // --- flattening
    // Objects drawn into the picture, selection removed, layers merged onto
    // black, objects removed.
    void Flatten();
    // Layers merged onto black; the objects stay. The eraser brush is never
    // merged: it stays a separate layer.
    void MergeLayers();
    // The finished picture as it would be written: a flattened copy, the model unchanged.
    QImage Flattened() const;

    // --- selection and objects
    void SetSelection(const QRect& r);
    void ClearSelection();
    int AddObject(TVectorObject obj); // records an undo entry first; returns the handle
    void SelectObjects(const QList<int>& handles);
    void UnselectAll() { m_selected.clear(); emit Changed(); }
    int ObjectAt(QPointF p) const; // topmost object under p, 0 when none
    void MoveSelectedObjects(qreal dx, qreal dy);
    void DeleteSelectedObjects(); // undoable as one step
    QByteArray CopySelectedObjects() const;
    // Pastes objects from clipboard bytes 50 pixels right and down of their
    // copied place (less where that would leave the format's range),
    // selected. False for bytes that are not objects.
    bool PasteObjects(const QByteArray& bytes);
    void SetSelectedObjectsFont(int size);
    void SetSelectedObjectsPen(const QColor& colour);
    void SetSelectedObjectsPenWidth(int width);
    TVectorObject* Object(int handle);
    // Undoable on its own, or, with `ownStep` false, as part of the step that
    // made the object (the text typed into a text box just drawn).
    void SetObjectText(int handle, const QString& text, bool ownStep = true);

    // --- layers
    int AddPictureLayer(const QImage& img, QPoint pos = {});
    void MoveLayer(int index, QPoint pos);
    // The topmost pasted layer under p (picture coordinates), 0 when none:
    // the picture itself and the eraser's brush are never picked.
    int LayerAt(QPointF p) const;
    // Makes a pasted layer the current one (0: none of them).
    void SelectLayer(int index);
    // Gives a pasted layer a new place and size, resampled with Lanczos3, as
    // one undoable step.
    void ResizeLayer(int index, const QRect& rect);
    bool IsPastedLayer(int index) const;

    // --- eraser
    void BuildBrush(int width);
    void RemoveBrush();
    // Centres the brush on `p` (picture coordinates); while `pressed`, the disc
    // is painted white into the picture.
    void MoveBrush(QPoint p, bool pressed);

    // --- pixel operations (each saves what the tools say)
    void Crop(); // to the selection, selection removed
    void SetTone(int brightness, int contrast);
    void Rotate(int degrees);
    void Resize(QSize size);
    void Whiten(int window, int offset);
    void ThickenStrokes();
    // Manual whitening with a global threshold from a snapshot of the picture.
    void BeginManualWhitening();
    void ManualWhiten(int gray);
    // The recognition image: objects and layers drawn in (the selection
    // stays), the selection or the whole picture, enlarged to 900 dpi, in
    // 8-bit grey as recognition reads it.
    QImage PrepareOcrImage();

    // --- tools: state, preparation, undo entry and what the mouse does next
    TInteraction Interaction() const { return m_interaction; }
    TToolCursor Cursor() const { return m_cursor; }
    // With the pointer the interaction usually shows, or the tool's own.
    void SetInteraction(TInteraction i);
    void SetInteraction(TInteraction i, TToolCursor c)
    {
        m_interaction = i;
        m_cursor = c;
        emit Changed();
    }
    // The object the next gesture of a drawing tool creates.
    const TVectorObject& NewObjectTemplate() const { return m_template; }
    void ClearAll();
    void ArmEraser(int width);
    void EraserStrokeBegins() { SaveUndo(); }
    void CropTool();
    void ArmLine(const QColor& pen, int width);
    void ArmBox();
    void ArmText(int fontSize);
    void SelRegion();
    void ObjSel() { SetInteraction(TInteraction::SelectObjects); }
    // An object the user has drawn with the armed tool; returns its handle.
    int NewObject(TVectorObject obj);
    // A text box at (30, 30), 200 wide, fontSize + 16 high; returns its handle.
    int ObjTextAdd(int fontSize, const QString& text);
    void ChangeBrightness(int value);
    void ChangeContrast(int value);
    void PastePicture(const QImage& img);
    bool ObjPaste(const QByteArray& bytes);
    // The picture to write back: brush removed, everything flattened.
    QImage PictureForDocument();

    // --- history
    void SaveUndo();
    void Undo();
    void Redo();
    int UndoCount() const { return int(m_undo.size()); }
    int RedoCount() const { return int(m_redo.size()); }

signals:
    void Changed();

private:
    void EnterToneState(TOTState state);
    struct Snapshot {
        QList<TPictureLayer> layers; // without the brush
        QList<TVectorObject> objects;
        int brightness = 0, contrast = 0;
        quint64 revision = 0;
    };
    Snapshot Capture() const;
    void Restore(const Snapshot& s);
    void Push(std::deque<Snapshot>& stack, Snapshot s);
    void Step(std::deque<Snapshot>& take, std::deque<Snapshot>& keep);
    void ArmDrawing(TOTState state, const TVectorObject& next, TInteraction interaction);
    void Touch()
    {
        m_revision = ++m_revisionCounter;
        emit Changed();
    }
    QImage MergedImage(bool withObjects) const;
    // The layers on a black canvas, the picture in its tone; the eraser's
    // brush layer only when asked.
    QImage PaintedLayers(bool withBrush) const;
    void ReplacePicture(const QImage& img);
    QImage ToneApplied() const;
    void DrawObjectsInto(QImage& img, QPoint origin) const;
    QImage& EditablePicture();

    QList<TPictureLayer> m_layers;
    int m_current = 0;
    int m_brushId = 0;
    int m_nextLayerId = 1;
    QList<TVectorObject> m_objects;
    QList<int> m_selected;
    int m_nextHandle = 1;
    std::optional<QRect> m_selection;
    int m_brightness = 0;
    int m_contrast = 0;
    int m_dpi = kRecordedDpi;
    TOTState m_state = otNone;
    std::deque<Snapshot> m_undo, m_redo;
    quint64 m_revision = 0;
    quint64 m_revisionCounter = 0;
    TInteraction m_interaction = TInteraction::Scroll;
    TToolCursor m_cursor = TToolCursor::Hand;
    TVectorObject m_template;
    // manual whitening
    QImage m_original, m_tmp;
    quint64 m_whitenedRevision = 0;
};

// Paints one vector object (the view and flattening use the same drawing).
class QPainter;
void PaintVectorObject(QPainter& p, const TVectorObject& o);

// How a text box lays out its text.
inline constexpr int kTextBoxFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
QFont VectorObjectFont(const TVectorObject& o);
// The size `text` takes wrapped at `width` (wider where one word is), at least one line high.
QSizeF WrappedTextSize(const QFont& font, qreal width, const QString& text);
// The box of a text object grown, never shrunk, to hold `text` as it is painted.
QRectF TextBoxFor(const TVectorObject& o, const QString& text);
