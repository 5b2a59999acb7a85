#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// "向基础词库中添加单词": adds bank rows one after another. The part of speech
// carries over from one word to the next; the window stays open until closed.
class TfrmAddWord : public QDialog {
    Q_OBJECT
public:
    // 单词 starts with iWord as given, 翻译 empty, 词性 "n".
    TfrmAddWord(QWidget* AOwner, const QString& iWord);

    // The fields, trimmed.
    QString OText() const;
    QString TText() const;
    QString CiXing() const;

    QLineEdit* txtEdtoText;
    QLineEdit* txtEdttText;
    QLineEdit* txtEdtCiXing;
    QPushButton* btnOK;
    QPushButton* btn1;

    // 新增: inserts the row, empties 单词 and 翻译 and reports "添加成功！". A
    // failed insert leaves the fields as they were.
    void btnOKClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool m_placed = false;
};
