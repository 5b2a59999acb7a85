/*
 * Lets the user choose a rotation direction and angle and check it on a preview. The preview is
 * built from the original picture passed to SetPicture. Each Preview click adds the current signed
 * angle to a running total and rotates the original by that total. Reset returns to the original,
 * with a total of zero and the spin box back to 2. Preview() returns the latest preview image, and
 * RotateDegree gives the signed angle that is currently entered.
 */
#include "questionbank/uRotateOptions.h"

#include "platform/imaging/Rotate.h"
#include "questionbank/uClickTargets.h"
#include "questionbank/uFraImageItem.h"

#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

TfrmRotateOptions::TfrmRotateOptions(QWidget* parent)
    : QDialog(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("frmRotateOptions"));
    setWindowTitle(QStringLiteral("旋转选项"));
    setFont(EditorFont());
    resize(784, 441);

    imgPreview = new QLabel(this);
    imgPreview->setObjectName(QStringLiteral("imgPreview"));
    // The preview area has a fixed size and a black background. A scaled picture that does not
    // fill it shows black around its edges.
    imgPreview->setFixedSize(441, 417);
    imgPreview->setAlignment(Qt::AlignCenter);
    imgPreview->setStyleSheet(QStringLiteral("background:black;"));

    auto* grp = new QGroupBox(QStringLiteral("旋转方向"), this);
    rbCounterClockwise = new QRadioButton(QStringLiteral("逆时针方向"), grp);
    rbClockwise = new QRadioButton(QStringLiteral("顺时针方向"), grp);
    rbCounterClockwise->setChecked(true);
    auto* g = new QVBoxLayout(grp);
    g->addWidget(rbCounterClockwise);
    g->addWidget(rbClockwise);

    spinEdtDegree = new QDoubleSpinBox(this);
    spinEdtDegree->setObjectName(QStringLiteral("spinEdtDegree"));
    // The range starts just above 0, and the spin box starts at 2 degrees.
    spinEdtDegree->setRange(0.01, 359);
    spinEdtDegree->setDecimals(2);
    spinEdtDegree->setValue(2);
    auto* angle = new QHBoxLayout;
    auto* angleLabel = new QLabel(QStringLiteral("旋转角度："), this);
    angleLabel->setBuddy(spinEdtDegree);
    angle->addWidget(angleLabel);
    angle->addWidget(spinEdtDegree);

    btnPreview = new QPushButton(QStringLiteral("预览"), this);
    btnReset = new QPushButton(QStringLiteral("重置"), this);
    btnOK = new QPushButton(QStringLiteral("确定"), this);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnOK->setDefault(true);
    auto* side = new QVBoxLayout;
    side->addWidget(grp);
    side->addLayout(angle);
    auto* pr = new QHBoxLayout;
    pr->addWidget(btnPreview);
    pr->addWidget(btnReset);
    side->addLayout(pr);
    side->addStretch();
    auto* ok = new QHBoxLayout;
    ok->addStretch();
    ok->addWidget(btnOK);
    ok->addWidget(btnCancel);
    side->addLayout(ok);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(imgPreview);
    layout->addLayout(side);

    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // For example, pressing Preview twice at 2 degrees counter-clockwise rotates the original once
    // by 4. Switching to clockwise and pressing again brings the total to 2.
    connect(btnPreview, &QPushButton::clicked, this, [this] {
        // The sum of all previews, turned from the original in one step: no
        // blur and no growing canvas from turning a turned picture again.
        m_previewAngle += RotateDegree();
        // Qt::black is passed to RotateEnlarged as the colour argument.
        m_preview = RotateEnlarged(imgO, m_previewAngle, Qt::black);
        showPreview();
    });
    // Reset selects the angle text so the next typed value replaces it.
    connect(btnReset, &QPushButton::clicked, this, [this] {
        m_preview = imgO;
        m_previewAngle = 0;
        showPreview();
        spinEdtDegree->setValue(2);
        spinEdtDegree->setFocus();
        spinEdtDegree->selectAll();
    });
    // The dialog is centred over the parent's top-level window.
    if (parent && parent->window())
        move(parent->window()->geometry().center() - rect().center());
    GrowClickTargets(this);
}

// A new picture discards any earlier preview and its accumulated angle.
void TfrmRotateOptions::SetPicture(const QImage& img)
{
    imgO = img;
    m_preview = img;
    m_previewAngle = 0;
    showPreview();
}

void TfrmRotateOptions::showPreview()
{
    // The preview is a scaled copy for display; the picture itself is rotated once on OK.
    imgPreview->setPixmap(QPixmap::fromImage(
        m_preview.scaled(imgPreview->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

// For example, 2.5 gives 2 and 3.5 gives 4 under the default rounding mode. With clockwise
// checked, 2.5 gives -2.
int TfrmRotateOptions::RotateDegree() const
{
    const int d = int(std::lrint(spinEdtDegree->value()));
    return rbClockwise->isChecked() ? -d : d;
}
