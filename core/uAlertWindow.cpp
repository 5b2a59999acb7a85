/*
 * Builds the program's self-closing alert: the private constructor lays out an optional icon, a
 * bold caption, a close button and wrapped text, and show() slides the new window up from the
 * bottom edge of the primary screen's work area into its bottom right corner, announces it to
 * screen readers and closes it after ShowMilliseconds. An accessibility factory, installed on the
 * first construction, gives windows of this class the alert-message role.
 */
#include "core/uAlertWindow.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Read as an alert, so that a screen reader speaks the note when it comes up
// rather than waiting to be asked.
QAccessibleInterface* AlertFactory(const QString& className, QObject* object)
{
    // Returning nullptr for every other class leaves them to the other factories.
    if (className == QLatin1String("AlertWindow") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::AlertMessage);
    return nullptr;
}

} // namespace

AlertWindow::AlertWindow(const QString& caption, const QString& text, int picture)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
    , m_caption(caption)
    , m_text(text)
{
    // Closing by button or timer also deletes the window, so the pointer show() returns is good
    // only until then.
    setAttribute(Qt::WA_DeleteOnClose);
    // With the window flags, the focus stays in the window the pupil is working in when the alert
    // appears.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setObjectName(QStringLiteral("alertWindow"));
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(&AlertFactory);
        return true;
    }();
    (void)factoryInstalled;
    setAccessibleName(caption);
    setAccessibleDescription(text);

    auto* layout = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    // Any non-negative picture shows the same standard information icon.
    if (picture >= 0) {
        auto* icon = new QLabel(this);
        icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(16, 16));
        head->addWidget(icon);
    }
    auto* title = new QLabel(caption, this);
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPixelSize(13);
    title->setFont(bold);
    head->addWidget(title, 1);
    auto* closeButton = new QToolButton(this);
    closeButton->setText(QStringLiteral("×"));
    closeButton->setAccessibleName(QStringLiteral("关闭"));
    closeButton->setAutoRaise(true);
    closeButton->setMinimumSize(24, 24);
    connect(closeButton, &QToolButton::clicked, this, &QWidget::close);
    head->addWidget(closeButton);
    layout->addLayout(head);
    auto* body = new QLabel(text, this);
    QFont bodyFont = body->font();
    bodyFont.setPixelSize(13);
    body->setFont(bodyFont);
    body->setWordWrap(true);
    layout->addWidget(body);
    resize(260, 90);
}

AlertWindow* AlertWindow::show(const QString& caption, const QString& text, int picture)
{
    auto* w = new AlertWindow(caption, text, picture);
    QScreen* screen = QGuiApplication::primaryScreen();
    QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
    // Example: a work area from 0,0 to 1919,1039 and a size of 260 x 90 give an end point of
    // (1651, 941); the start has the same x, at the area's bottom edge.
    QPoint end(area.right() - w->width() - 8, area.bottom() - w->height() - 8);
    QPoint start(end.x(), area.bottom());
    w->move(start);
    w->QWidget::show();
    auto* slide = new QPropertyAnimation(w, "pos", w);
    slide->setDuration(250);
    slide->setStartValue(start);
    slide->setEndValue(end);
    slide->start();
    QAccessibleEvent announce(w, QAccessible::Alert);
    QAccessible::updateAccessibility(&announce);
    // With w as context, the timer is dropped if the window is already gone.
    QTimer::singleShot(ShowMilliseconds, w, &QWidget::close);
    return w;
}
