/*
 * Builds the print and export dialog around one TfraModuleExportLocal frame and publishes that
 * frame through the global fraModuleExportLocal while the dialog exists. The destructor clears the
 * global only if it still points to this dialog's frame, so a pointer set by a newer preview is
 * kept.
 */
#include "docexport/uPrintPreview.h"

#include "core/uWorkArea.h"
#include "docexport/uFraModuleExportLocal.h"

#include <QShortcut>
#include <QVBoxLayout>

TfraModuleExportLocal* fraModuleExportLocal = nullptr;

TfrmPrintPreview::TfrmPrintPreview(QWidget* AOwner)
    : QDialog(AOwner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
              | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmPrintPreview"));
    setWindowTitle(QStringLiteral("快速听写输出"));
    QFont formFont(QStringLiteral("宋体"));
    formFont.setPixelSize(16);
    setFont(formFont);
    // Size and place come from FillWorkArea, on the owner's screen when there is an owner.
    FillWorkArea(this, AOwner ? AOwner->screen() : nullptr);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_frame = new TfraModuleExportLocal(this);
    layout->addWidget(m_frame);
    fraModuleExportLocal = m_frame;

    // Esc closes the window wherever the focus is.
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    esc->setContext(Qt::WindowShortcut);
    connect(esc, &QShortcut::activated, this, &QDialog::reject);
}

TfrmPrintPreview::~TfrmPrintPreview()
{
    if (fraModuleExportLocal == m_frame)
        fraModuleExportLocal = nullptr;
}

void TfrmPrintPreview::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    // Each resize asks the frame to lay its module out again for the new size.
    m_frame->InitModuleLayout();
}
