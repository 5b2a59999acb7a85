/*
 * Holds the page set-up dialog and its body-size check. The dialog shows a layout's paper,
 * orientation and margins, with the margins converted from millimetres to centimetres for editing.
 * PageLayout rebuilds a millimetre layout from the fields. OK accepts only when
 * PageLayoutLeavesABody finds at least 10 mm of text area each way; otherwise it warns and the
 * dialog stays open.
 */
#include "docexport/uPageSetup.h"

#include "core/uGuard.h"
#include "core/uWinPublic.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr double MmPerCm = 10.0;
// This is the least width and height, in millimetres, that the text area may have after the
// margins are taken off.
constexpr double MinimumBodyMm = 10.0;

QDoubleSpinBox* marginEdit(QWidget* parent, const char* name, double mm)
{
    auto* spin = new QDoubleSpinBox(parent);
    spin->setObjectName(QLatin1String(name));
    spin->setDecimals(2);
    spin->setSingleStep(0.1);
    // The range is in centimetres, 0 to 20, that is 0 to 200 mm. For example, 15 mm shows as 1.50;
    // a margin over 200 mm is clamped to 20 by setValue.
    spin->setRange(0, 20);
    spin->setSuffix(QStringLiteral(" 厘米"));
    spin->setValue(mm / MmPerCm);
    return spin;
}

} // namespace

bool PageLayoutLeavesABody(const QPageLayout& layout)
{
    const QRectF paper = layout.fullRect(QPageLayout::Millimeter);
    const QMarginsF m = layout.margins(QPageLayout::Millimeter);
    // Example: A4 is 210 mm wide. Left and right margins of 100 mm each leave 10 mm and pass; 101
    // mm each leave 8 mm and fail.
    return paper.width() - m.left() - m.right() >= MinimumBodyMm
        && paper.height() - m.top() - m.bottom() >= MinimumBodyMm;
}

TfrmPageSetup::TfrmPageSetup(const QPageLayout& layout, QWidget* AOwner)
    : QDialog(AOwner)
{
    setObjectName(QStringLiteral("frmPageSetup"));
    setWindowTitle(QStringLiteral("页面设置"));
    // As the rich-text dialogs of the export frame.
    QFont dialogFont(QStringLiteral("宋体"));
    dialogFont.setPointSize(12);
    setFont(dialogFont);

    cbbPaper = new QComboBox(this);
    cbbPaper->setObjectName(QStringLiteral("cbbPaper"));
    const QPageSize::PageSizeId papers[] = {QPageSize::A4, QPageSize::A5, QPageSize::B5, QPageSize::A3,
        QPageSize::Letter, QPageSize::Legal};
    for (const QPageSize::PageSizeId id : papers)
        cbbPaper->addItem(QPageSize::name(id), int(id));
    // A paper the list lacks (a printer's own, or one of the other standard
    // sizes) is offered as it is, so that OK keeps it.
    const QPageSize current = layout.pageSize();
    // The search compares stored int ids. A size whose id is not among the six listed, such as a
    // custom one, gives -1 and is appended.
    int shown = cbbPaper->findData(int(current.id()));
    if (shown < 0) {
        // The whole QPageSize is stored, not an int id, so PageLayout can tell this entry by its
        // type and keep its exact dimensions.
        cbbPaper->addItem(current.name(), QVariant::fromValue(current));
        shown = cbbPaper->count() - 1;
    }
    cbbPaper->setCurrentIndex(shown);

    rbPortrait = new QRadioButton(QStringLiteral("纵向"), this);
    rbLandscape = new QRadioButton(QStringLiteral("横向"), this);
    (layout.orientation() == QPageLayout::Landscape ? rbLandscape : rbPortrait)->setChecked(true);

    const QMarginsF m = layout.margins(QPageLayout::Millimeter);
    spinEdtLeft = marginEdit(this, "spinEdtLeft", m.left());
    spinEdtTop = marginEdit(this, "spinEdtTop", m.top());
    spinEdtRight = marginEdit(this, "spinEdtRight", m.right());
    spinEdtBottom = marginEdit(this, "spinEdtBottom", m.bottom());

    auto* paper = new QGroupBox(QStringLiteral("纸张"), this);
    auto* paperForm = new QFormLayout(paper);
    paperForm->addRow(QStringLiteral("大小："), cbbPaper);
    auto* orientation = new QHBoxLayout;
    orientation->addWidget(rbPortrait);
    orientation->addWidget(rbLandscape);
    orientation->addStretch();
    paperForm->addRow(QStringLiteral("方向："), orientation);

    auto* margins = new QGroupBox(QStringLiteral("页边距（厘米）"), this);
    auto* marginForm = new QFormLayout(margins);
    marginForm->addRow(QStringLiteral("上："), spinEdtTop);
    marginForm->addRow(QStringLiteral("下："), spinEdtBottom);
    marginForm->addRow(QStringLiteral("左："), spinEdtLeft);
    marginForm->addRow(QStringLiteral("右："), spinEdtRight);

    btnOK = new QPushButton(QStringLiteral("确定"), this);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnOK->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* box = new QVBoxLayout(this);
    box->addWidget(paper);
    box->addWidget(margins);
    box->addLayout(buttons);

    ConnectGuarded(btnOK, &QPushButton::clicked, this, &TfrmPageSetup::btnOKClick);
    // Cancel closes the dialog without checking the fields.
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QPageLayout TfrmPageSetup::PageLayout() const
{
    const QVariant data = cbbPaper->currentData();
    // Listed entries hold an int id and the appended entry holds a QPageSize; the variant's type
    // decides how the size is rebuilt.
    const QPageSize size = data.typeId() == qMetaTypeId<QPageSize>() ? data.value<QPageSize>()
                                                                     : QPageSize(QPageSize::PageSizeId(data.toInt()));
    // Each centimetre field is multiplied by 10: for example, 1.50 cm gives 15 mm.
    const QMarginsF mm(spinEdtLeft->value() * MmPerCm, spinEdtTop->value() * MmPerCm,
        spinEdtRight->value() * MmPerCm, spinEdtBottom->value() * MmPerCm);
    QPageLayout layout(size, rbLandscape->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(),
        QPageLayout::Millimeter);
    // Margins beyond the paper are taken only in full-page mode: they must
    // reach the check as typed, not fall back to none.
    layout.setMode(QPageLayout::FullPageMode);
    layout.setMargins(mm);
    layout.setMode(QPageLayout::StandardMode);
    return layout;
}

void TfrmPageSetup::btnOKClick()
{
    // The check sees the layout exactly as typed. On failure the fields keep their values so the
    // user can correct them.
    if (!PageLayoutLeavesABody(PageLayout())) {
        ShowWarning(QStringLiteral("页边距太大，页面上没有留下正文的位置！"));
        return;
    }
    accept();
}
