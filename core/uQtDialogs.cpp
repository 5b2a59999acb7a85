/*
 * Implements the dialog service with Qt widgets. Each request first checks whether the run is
 * ending on a termination signal; if so it answers without showing anything, otherwise it opens
 * the matching window and turns the result into the service's own codes. Message boxes use
 * QMessageBox, text requests use TfrmMyInputBox, and file and folder choices use ExecFileDialog
 * with the active window as parent. Alerts go to AlertWindow, and pause waits while still handling
 * events.
 */
#include "core/uQtDialogs.h"

#include "core/uAlertWindow.h"
#include "core/uApplication.h"
#include "core/uFileDialog.h"
#include "core/uMyInputBox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMessageBox>
#include <QThread>
#include <cstdio>

namespace {
// The window that has focus, so a dialog sits over the window being worked in; with no active
// window of the program this is null and the dialog has no parent.
QWidget* activeParent()
{
    return QApplication::activeWindow();
}
}

// While the run ends on a termination signal nobody is there to answer: a
// message goes to the error output, a question is answered no, a file or text
// request is cancelled.
int QtDialogService::messageBox(const QString& title, const QString& text, Icon icon, bool yesNo)
{
    if (TApplication::terminating()) {
        std::fprintf(stderr, "%s: %s\n", title.toUtf8().constData(), text.toUtf8().constData());
        return yesNo ? mrNo : mrOk;
    }
    QMessageBox::Icon qicon = QMessageBox::Information;
    if (icon == Icon::Error)
        qicon = QMessageBox::Critical;
    else if (icon == Icon::Warning)
        qicon = QMessageBox::Warning;
    // Ok alone, or Yes and No; the box runs modally with exec, on the active window.
    QMessageBox box(qicon, title, text, yesNo ? (QMessageBox::Yes | QMessageBox::No) : QMessageBox::Ok, activeParent());
    box.setButtonText(QMessageBox::Yes, QStringLiteral("是"));
    box.setButtonText(QMessageBox::No, QStringLiteral("否"));
    box.setButtonText(QMessageBox::Ok, QStringLiteral("确定"));
    // Any result other than the three buttons is reported as mrCancel.
    switch (box.exec()) {
    case QMessageBox::Yes:
        return mrYes;
    case QMessageBox::No:
        return mrNo;
    case QMessageBox::Ok:
        return mrOk;
    default:
        return mrCancel;
    }
}

bool QtDialogService::inputBox(const QString& caption, const QString& prompt, QString& text)
{
    // Treated like a cancelled request: text is left as the caller passed it and false comes back.
    if (TApplication::terminating())
        return false;
    return TfrmMyInputBox::Execute(caption, prompt, text);
}

QString QtDialogService::openFileName(const QString& caption, const QString& dir, const QString& filter)
{
    if (TApplication::terminating())
        return {};
    return ExecFileDialog(FileDialogKind::Open, activeParent(), caption, dir, filter);
}

QString QtDialogService::saveFileName(const QString& caption, const QString& fileName, const QString& filter)
{
    if (TApplication::terminating())
        return {};
    return ExecFileDialog(FileDialogKind::Save, activeParent(), caption, fileName, filter);
}

QString QtDialogService::existingDirectory(const QString& caption, const QString& dir)
{
    if (TApplication::terminating())
        return {};
    return ExecFileDialog(FileDialogKind::Directory, activeParent(), caption, dir, QString());
}

void QtDialogService::alert(const QString& caption, const QString& text, int picture)
{
    // Unlike the other requests, an alert is passed on even while the run is terminating.
    AlertWindow::show(caption, text, picture);
}

void QtDialogService::pause(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    // Each pass handles events for up to about 20 ms, then sleeps at most 10 ms and never past the
    // deadline: for a 25 ms wait, a pass at 18 ms elapsed sleeps 7. A zero or negative wait
    // returns at once.
    while (timer.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(qMin<qint64>(10, qMax<qint64>(0, milliseconds - timer.elapsed())));
    }
}
