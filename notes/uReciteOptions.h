#pragma once

#include <QDialog>
#include <QList>
#include <utility>

class QPushButton;
class QSpinBox;

// "听写设置": how often each word, phrase and sentence is dictated and how
// many seconds of silence follow it. 确定 stores all six settings; 取消
// stores nothing.
class TfrmReciteOptions : public QDialog {
    Q_OBJECT
public:
    explicit TfrmReciteOptions(QWidget* AOwner);

    QSpinBox* spinEdtWordRepeat;
    QSpinBox* spinEdtWordSilence;
    QSpinBox* spinEdtPhraseRepeat;
    QSpinBox* spinEdtPhraseSilence;
    QSpinBox* spinEdtSentenceRepeat;
    QSpinBox* spinEdtSentenceSilence;
    QPushButton* btnOK;
    QPushButton* btnCancel;

private:
    void btnOKClick();
    // The six boxes with their settings, in the order of the form.
    QList<std::pair<QSpinBox*, int*>> settings() const;
};
