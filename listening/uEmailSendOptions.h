#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// The mail settings of the audio jobs: receiver, sender (also the login),
// server and password. The password must be typed twice; it is shown masked
// and stored encoded.
class TfrmEmailSendOptions : public QDialog {
    Q_OBJECT
public:
    explicit TfrmEmailSendOptions(QWidget* parent = nullptr);

    // Shows the dialog modally for one use, centred on parent's window; true
    // when it closed with OK (the settings are then stored).
    static bool Execute(QWidget* parent);

    QLineEdit* txtEdtEmailRec;
    QLineEdit* txtEdtEmailSend;
    QLineEdit* txtEdtSmtp;
    QLineEdit* txtEdtPWD;
    QLineEdit* txtEdtConfirmPWD;
    QPushButton* btnOK;
    QPushButton* btnCancel;

    void InitEmailOptions();
    void UpdateEmailOptions();
    void btnOKClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool FormKeyDown(QKeyEvent* event);
};
