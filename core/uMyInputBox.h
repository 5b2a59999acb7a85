#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The one-line input box: a prompt, a text field and "确定"/"取消". Enter
// anywhere in the form acts as "确定" and Esc as "取消".
class TfrmMyInputBox : public QDialog {
    Q_OBJECT
public:
    explicit TfrmMyInputBox(QWidget* parent = nullptr);

    // Caption, prompt and default text; the default comes up selected.
    void setUp(const QString& caption, const QString& prompt, const QString& text);
    // The field's text with the blanks at both ends removed.
    QString resultText() const;

    // Creates the form with no owner (held in frmMyInputBox while shown),
    // shows it modally and frees it. False when cancelled; text is then left
    // as it was.
    static bool Execute(const QString& caption, const QString& prompt, QString& text);

    QLabel* lblHint;
    QLineEdit* txtEdtContent;
    QPushButton* btnOK;
    QPushButton* btnCancel;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool previewKey(QKeyEvent* event);
};

extern TfrmMyInputBox* frmMyInputBox;

// The text without the blanks and control characters at its ends; a
// full-width space (U+3000) or other wide blank a pupil typed stays.
QString TrimBlanks(const QString& text);

// Asks for one line of text: the text without blanks at its ends (TrimBlanks)
// on OK, an empty text on cancel (an empty or blank entry gives an empty text too).
QString MyInputBox(const QString& Caption, const QString& Prompt, const QString& Default);
