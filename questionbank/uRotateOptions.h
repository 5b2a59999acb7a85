#pragma once

#include <QDialog>
#include <QImage>

class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QRadioButton;

// The rotation angle with a preview.
class TfrmRotateOptions : public QDialog {
    Q_OBJECT
public:
    explicit TfrmRotateOptions(QWidget* parent = nullptr);

    void SetPicture(const QImage& img);
    // The angle rounded (halves to even), negative for clockwise: positive
    // angles turn counter-clockwise.
    int RotateDegree() const;

    QRadioButton* rbCounterClockwise;
    QRadioButton* rbClockwise;
    QDoubleSpinBox* spinEdtDegree;
    QPushButton* btnPreview;
    QPushButton* btnReset;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    QImage Preview() const { return m_preview; }

private:
    void showPreview();
    QLabel* imgPreview;
    QImage imgO;
    QImage m_preview;
    int m_previewAngle = 0;
};
