#pragma once

#include <QScrollArea>

#include <optional>

class QPlainTextEdit;
class TPictureModel;

// The picture of a model on screen at a zoom, with the mouse gestures of the
// model's current interaction: the eraser, rectangle selection, drawing lines,
// boxes and text boxes, selecting and moving objects, moving pasted layers.
// Text boxes are edited in place (double click or right after drawing one).
class TPictureView : public QScrollArea {
    Q_OBJECT
public:
    explicit TPictureView(TPictureModel* model, QWidget* parent = nullptr);

    TPictureModel* model() const { return m_model; }
    double zoom() const { return m_zoom; } // percent
    void setZoom(double percent);
    // Between positions on the canvas (the view's widget) and in the picture.
    QPoint toPicture(QPoint canvasPos) const;
    QPoint fromPicture(QPointF picturePos) const;
    // Ends an in-place text edit, keeping the text.
    void commitTextEdit();

signals:
    void zoomChanged(double percent); // the user zoomed with the wheel
    void rightClicked();
    void leftPressed();
    void enterPressed();
    void escapePressed();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    friend class TPictureCanvas;
    // `drawn`: the box was drawn just now, and its text belongs to that step.
    void editText(int handle, bool drawn = false);
    // Grows the text editor to what it holds, never smaller than the box.
    void fitTextEdit();

    TPictureModel* m_model;
    class TPictureCanvas* m_canvas;
    double m_zoom = 100;
    QPlainTextEdit* m_textEdit = nullptr;
    int m_editing = 0;
    bool m_editingDrawn = false;
};
