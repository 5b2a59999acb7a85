#pragma once

#include <QDialog>

class QPushButton;
class QSpinBox;

// "打印设置": how many words, phrases and sentences are printed side by side
// (1 to 10 each). "确定" stores them in IniOptions; "恢复默认" only puts the
// defaults into the fields.
class TfrmPrintOptions : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPrintOptions(QWidget* AOwner = nullptr);

    QSpinBox* spinEdtWord;
    QSpinBox* spinEdtPhrase;
    QSpinBox* spinEdtSentence;
    QPushButton* btnDefault;
    QPushButton* btnOK;
    QPushButton* btnCancel;

private:
    void btnDefaultClick();
    void btnOKClick();
};
