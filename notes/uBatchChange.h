#pragma once

#include "core/uDevPublic.h"

#include <QDialog>
#include <QList>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// "批量修改笔记属性": the header fields that the ticked notes all take. Each
// row's tick box decides whether its field changes.
class TfrmBatchChange : public QDialog {
    Q_OBJECT
public:
    explicit TfrmBatchChange(QWidget* AOwner);

    // The assignments of the ticked rows, in the order pack, source, remark,
    // leiXing; empty when nothing is ticked. A ticked pack row without a pack
    // chosen gives no assignment. The pack is taken as shown, the
    // source and remark trimmed, leiXing as 0 (普通) or 1 (重点). The caller
    // binds the values.
    QList<TFieldValue> GetUpdateSql() const;

    QCheckBox* chkPack;
    QComboBox* cbbPack;
    QPushButton* btnNewPack;
    QCheckBox* chkSource;
    QLineEdit* txtEdtSource;
    QCheckBox* chkRemark;
    QLineEdit* txtEdtRemark;
    QCheckBox* chkLeiXing;
    QComboBox* cbbLeiXing;
    QPushButton* btnOK;
    QPushButton* btnCancel;
};
