#include "questionbank/uCapture.h"

#include "platform/capture/CaptureSelection.h"
#include "core/uGuard.h"
#include "platform/capture/CaptureView.h"
#include "platform/capture/ScreenShot.h"
#include "core/uDialogs.h"
#include "core/uWinPublic.h"
#include "questionbank/uClickTargets.h"

#include <QApplication>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QImageWriter>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>

namespace {

// The formats offered by "另存为", as file-dialog filters, PNG first.
QString saveFilters()
{
    struct Format {
        const char* name;
        const char* writer;
        const char* patterns;
    };
    const Format formats[] = {
        {"PNG", "png", "*.png"},
        {"JPEG", "jpeg", "*.jpg *.jpeg"},
        {"BMP", "bmp", "*.bmp"},
        {"TIFF", "tiff", "*.tif *.tiff"},
        {"WebP", "webp", "*.webp"},
        {"PPM", "ppm", "*.ppm"},
    };
    const QList<QByteArray> supported = QImageWriter::supportedImageFormats();
    QStringList filters;
    for (const Format& f : formats)
        if (supported.contains(f.writer))
            filters.append(QStringLiteral("%1 (%2)").arg(QLatin1String(f.name), QLatin1String(f.patterns)));
    return filters.join(QStringLiteral(";;"));
}

} // namespace

TfrmCapture::TfrmCapture(QWidget* owner)
    : QDialog(owner, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_screen(ScreenAtCursor())
{
    setObjectName(QStringLiteral("frmCapture"));
    QFont formFont(QStringLiteral("宋体"));
    formFont.setPixelSize(13);
    setFont(formFont);
    if (m_screen) {
        setScreen(m_screen);
        setGeometry(m_screen->geometry());
    }
    // Asks a window manager to put it over its panels too.
    setWindowState(Qt::WindowFullScreen);

    img1 = new CaptureView(this);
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
    if (picture.isNull())
        return;
    QString fileName = dialogs().saveFileName(QStringLiteral("另存为"), QString(), saveFilters());
    // A name typed without an extension is saved as PNG, the format pictures are captured in.
    if (!fileName.isEmpty() && QFileInfo(fileName).suffix().isEmpty())
        fileName += QStringLiteral(".png");
    if (!fileName.isEmpty()) {
        const QByteArray format = QFileInfo(fileName).suffix().toLower().toLatin1();
        QImageWriter writer(fileName, format == "jpg" ? QByteArray("jpeg") : format == "tif" ? QByteArray("tiff") : format);
        if (!QImageWriter::supportedImageFormats().contains(writer.format()))
            ShowError(QStringLiteral("图片没有保存：不支持的图片格式“%1”。").arg(QFileInfo(fileName).suffix()));
        else if (!writer.write(picture))
            ShowError(QStringLiteral("图片没有保存：%1").arg(writer.errorString()));
    }
    // A picture saved to a file does not go into a question.
    reject();
}

void TfrmCapture::img1SelectionChanged(const QRect& selection, const QPoint& cursor)
{
    if (selection.isEmpty()) {
        pnlTool->hide();
        return;
    }
    pnlTool->move(CaptureSelection::toolPanelPos(cursor, pnlTool->size(), size()));
    pnlTool->show();
    pnlTool->raise();
}

void TfrmCapture::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    raise();
    activateWindow();
}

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
