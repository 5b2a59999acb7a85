#pragma once

#include <QDialog>
#include <QImage>

class CaptureView;
class QFrame;
class QPushButton;
class QScreen;

// The capture window: a borderless window over the whole screen under the
// mouse that shows a still of that screen, taken before the window appears,
// and lets the pupil drag a rectangle over it. "完成" closes with Accepted
// (the selection is to be used), "取消", Esc and the right mouse button with
// Rejected; "另存为" writes the selection to a file and closes with Rejected.
class TfrmCapture : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCapture(QWidget* owner = nullptr);
    ~TfrmCapture() override;

    // Takes the still of the screen, clears any selection and hides the tool
    // panel. Run it before the window shows.
    void Init();

    // The selected part of the still in device pixels; null without a selection.
    QImage selectionImage() const;

    CaptureView* img1;
    QFrame* pnlTool;
    QPushButton* btnSaveAs;
    QPushButton* btnCancel;
    QPushButton* btnOK;

    void btnOKClick();
    void btnCancelClick();
    void btnSaveAsClick();
    void img1SelectionChanged(const QRect& selection, const QPoint& cursor);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QScreen* m_screen;
};
