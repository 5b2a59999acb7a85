#include "core/uPublic_Progress.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QVBoxLayout>

TfrmPublic_Progress* frmPublic_Progress = nullptr;

namespace {

// The bar with a marker at its peak.
class TPeakProgressBar : public QProgressBar {
public:
    using QProgressBar::QProgressBar;
    int peak = 0;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QProgressBar::paintEvent(event);
        if (peak <= minimum() || maximum() <= minimum())
            return;
        const int x = int(qint64(width() - 3) * (peak - minimum()) / (maximum() - minimum())) + 1;
        QPainter p(this);
        p.fillRect(QRect(x - 1, 1, 2, height() - 2), palette().color(QPalette::WindowText));
    }
};

} // namespace

TfrmPublic_Progress::TfrmPublic_Progress(QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool)
{
    setObjectName(QStringLiteral("frmPublic_Progress"));
    setFixedSize(457, 74);
    // While the work runs, clicks on the other windows are held back.
    setWindowModality(Qt::ApplicationModal);
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(13);
    setFont(font);
    auto* bevel = new QFrame(this);
    bevel->setFrameShape(QFrame::Panel);
    bevel->setFrameShadow(QFrame::Raised);
    bevel->setGeometry(0, 0, 457, 74);
    lblHint = new QLabel(this);
    lblHint->setObjectName(QStringLiteral("lblHint"));
    lblHint->setGeometry(8, 10, 441, 18);
    pBarMain = new TPeakProgressBar(this);
    pBarMain->setObjectName(QStringLiteral("pBarMain"));
    pBarMain->setGeometry(8, 36, 441, 22);
    pBarMain->setRange(0, 100);
    pBarMain->setValue(0);
    // A screen reader tells the bar by the hint above it.
    lblHint->setBuddy(pBarMain);
}

void TfrmPublic_Progress::showEvent(QShowEvent* event)
{
    if (QWidget* owner = parentWidget())
        move(owner->window()->geometry().center() - rect().center());
    QDialog::showEvent(event);
}

void TfrmPublic_Progress::letMessagesRun()
{
    // Paint events only: clicks and keys wait until the work is done.
    if (isVisible())
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfrmPublic_Progress::init(const QString& h, double max)
{
    letMessagesRun();
    lblHint->setText(h);
    // Each use starts empty: a maximum below the last position would make Qt
    // reset the bar to -1, and the run would end one step short of full.
    pBarMain->setMaximum(int(max));
    pBarMain->setValue(pBarMain->minimum());
    m_peak = pBarMain->minimum();
    static_cast<TPeakProgressBar*>(pBarMain)->peak = m_peak;
    repaintNow();
}

void TfrmPublic_Progress::setPHint(const QString& hint)
{
    letMessagesRun();
    lblHint->setText(hint);
    repaintNow();
}

void TfrmPublic_Progress::StepIt()
{
    letMessagesRun();
    pBarMain->setValue(qMin(pBarMain->value() + 1, pBarMain->maximum()));
    m_peak = qMax(m_peak, pBarMain->value());
    static_cast<TPeakProgressBar*>(pBarMain)->peak = m_peak;
    repaintNow();
}

QString TfrmPublic_Progress::hint() const
{
    return lblHint->text();
}

int TfrmPublic_Progress::position() const
{
    return pBarMain->value();
}

int TfrmPublic_Progress::maximum() const
{
    return pBarMain->maximum();
}

void TfrmPublic_Progress::repaintNow()
{
    if (isVisible())
        repaint();
}
