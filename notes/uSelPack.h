#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

// "选取笔记分类": the pack for imported notes that carry none. The caller reads
// the text of cbbPack when the result is OK.
class TfrmSelPack : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSelPack(QWidget* AOwner);

    QLabel* lbl1;
    QComboBox* cbbPack;
    QPushButton* btnAdd;
    QPushButton* btnOK;
    QPushButton* btnCancel;
};
