#pragma once

#include <QDialog>
#include <QPageLayout>

class QComboBox;
class QDoubleSpinBox;
class QPushButton;
class QRadioButton;

// "页面设置": paper, orientation and the four margins, in centimetres as the
// pupil measures a page. The layout it gives is in millimetres, as the
// printer and the RTF writer take it.
class TfrmPageSetup : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPageSetup(const QPageLayout& layout, QWidget* AOwner = nullptr);

    // The layout as the fields stand.
    QPageLayout PageLayout() const;

    QComboBox* cbbPaper;
    QRadioButton* rbPortrait;
    QRadioButton* rbLandscape;
    QDoubleSpinBox* spinEdtLeft;
    QDoubleSpinBox* spinEdtTop;
    QDoubleSpinBox* spinEdtRight;
    QDoubleSpinBox* spinEdtBottom;
    QPushButton* btnOK;
    QPushButton* btnCancel;

private:
    void btnOKClick();
};

// Whether the margins leave room for text on the page: at least a centimetre
// across and down.
bool PageLayoutLeavesABody(const QPageLayout& layout);
