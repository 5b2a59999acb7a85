#pragma once

#include "questionbank/uBankBatch.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

// "批量更改题目属性": the properties to give every ticked question, each
// with a tick box saying whether it changes.
class TfrmBatch_ChangeProperties : public QDialog {
    Q_OBJECT
public:
    explicit TfrmBatch_ChangeProperties(QWidget* parent = nullptr);

    // The ticked properties in dialog order; a ticked text left empty gives
    // nothing.
    QList<TQuestionAssignment> assignments() const;
    // The same as assignments written "lvl=3,Description='a b'" in comma-text
    // form, for showing; empty when nothing is ticked.
    QString updateSQLContent() const;

    QCheckBox* chkLevel;
    QSpinBox* spinEdtLevel;
    QCheckBox* chkDescription;
    QLineEdit* txtEdtDescription;
    QCheckBox* chkChuCuoYY;
    QComboBox* cbbChuCuoYY;
    QCheckBox* chkTiXing;
    QComboBox* cbbTiXing;
    QPushButton* btnOK;
    QPushButton* btnCancel;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
};
