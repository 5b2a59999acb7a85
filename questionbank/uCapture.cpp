/*
 * Runs a full-screen capture. The constructor sizes a frameless, on-top window to the screen under
 * the cursor and covers it with a capture view, plus a hidden tool panel of three buttons. Init
 * grabs that screen and resets the view. As the selection changes, the panel moves near the cursor
 * or hides. The buttons, Esc and the view's cancel request end the dialog.
 */
#include "questionbank/uCapture.h"

#include "platform/capture/CaptureSelection.h"
#include "core/uGuard.h"
#include "platform/capture/CaptureView.h"
#include "platform/capture/ScreenShot.h"
#include "questionbank/uClickTargets.h"
#include "questionbank/uPictureFile.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>

TfrmCapture::TfrmCapture(QWidget* owner)
    : QDialog(owner, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_screen(ScreenAtCursor())
{
    setObjectName(QStringLiteral("frmCapture"));
    QFont formFont(QStringLiteral("宋体"));
    formFont.setPixelSize(13);
    setFont(formFont);
    // Without a screen under the cursor the window's screen and geometry are left unset here.
    if (m_screen) {
        setScreen(m_screen);
        setGeometry(m_screen->geometry());
    }
    // Asks a window manager to put it over its panels too.
    setWindowState(Qt::WindowFullScreen);

    img1 = new CaptureView(this);
    // The view covers the whole window; Init sizes it again after the grab.
    img1->setGeometry(rect());
    img1->setToolTip(QStringLiteral("拖动鼠标选择要截取的区域，右键取消"));

    pnlTool = new QFrame(this);
    pnlTool->setObjectName(QStringLiteral("pnlTool"));
    pnlTool->setFrameShape(QFrame::NoFrame);
    pnlTool->setAutoFillBackground(true);
    pnlTool->setFixedSize(220, 25);
    auto* row = new QHBoxLayout(pnlTool);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    const auto button = [&](const char* name, const char* text) {
        auto* b = new QPushButton(QString::fromUtf8(text), pnlTool);
        b->setObjectName(QLatin1String(name));
        // Enter must not finish a capture behind the pupil's back; Tab
        // reaches the buttons, Space presses one.
        b->setAutoDefault(false);
        b->setDefault(false);
        b->setFocusPolicy(Qt::TabFocus);
        row->addWidget(b);
        return b;
    };
    btnSaveAs = button("btnSaveAs", "另存为");
    btnCancel = button("btnCancel", "取消");
    btnOK = button("btnOK", "完成");
    // The panel stays hidden until a non-empty selection exists.
    pnlTool->hide();

    ConnectGuarded(btnOK, &QPushButton::clicked, this, &TfrmCapture::btnOKClick);
    ConnectGuarded(btnCancel, &QPushButton::clicked, this, &TfrmCapture::btnCancelClick);
    ConnectGuarded(btnSaveAs, &QPushButton::clicked, this, &TfrmCapture::btnSaveAsClick);
    ConnectGuarded(img1, &CaptureView::selectionChanged, this, &TfrmCapture::img1SelectionChanged);
    ConnectGuarded(img1, &CaptureView::cancelRequested, this, &TfrmCapture::btnCancelClick);
    GrowClickTargets(this);
}

TfrmCapture::~TfrmCapture() = default;

void TfrmCapture::Init()
{
    ScreenShot shot = GrabScreen(m_screen);
    // Re-applies the screen's current geometry so that the window and the view match the still
    // just taken.
    if (m_screen)
        setGeometry(m_screen->geometry());
    img1->setGeometry(rect());
    img1->setShot(shot);
    img1->clearSelection();
    pnlTool->hide();
}

QImage TfrmCapture::selectionImage() const
{
    return img1->selectionImage();
}

void TfrmCapture::btnOKClick()
{
    // A click without a drag leaves an empty selection: nothing to hand on.
    if (!img1->hasSelection())
        return;
    accept();
}

void TfrmCapture::btnCancelClick()
{
    reject();
}

void TfrmCapture::btnSaveAsClick()
{
    const QImage picture = selectionImage();
    // Without a selection the image is null and the window stays open.
    if (picture.isNull())
        return;
    SavePictureToFile(picture, QStringLiteral("另存为"));
    // A picture saved to a file does not go into a question.
    reject();
}

void TfrmCapture::img1SelectionChanged(const QRect& selection, const QPoint& cursor)
{
    if (selection.isEmpty()) {
        pnlTool->hide();
        return;
    }
    // The panel is placed from the cursor position, its own size and the window's size.
    pnlTool->move(CaptureSelection::toolPanelPos(cursor, pnlTool->size(), size()));
    pnlTool->show();
    // raise keeps the panel above the capture view beneath it.
    pnlTool->raise();
}

void TfrmCapture::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Bringing the window forward and activating it gives it keyboard focus, so Esc reaches
    // keyPressEvent.
    raise();
    activateWindow();
}

// QDialog's own key handling is never called, so its Esc and Enter behaviour does not run; Esc
// goes through btnCancelClick instead.
void TfrmCapture::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        btnCancelClick();
        return;
    }
    // Enter and the other dialog keys do nothing here.
    event->ignore();
}
