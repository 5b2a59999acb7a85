#pragma once

#include "questionbank/uSaveOptions.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

// A directory added in the save-options dialog: in the current category, or
// in the same semester and subject of another grade (a category that may not
// exist yet), and the title of the category it lands in.
struct NewDirectoryCase {
    const char* grade; // empty: the current category
    const char* directory;
    const char* category;
};

// Once the dialog is up: the case's grade, "添加目录" (the input box answers
// with the directory's name), then "确定" or "取消".
inline void AnswerSaveOptions(const NewDirectoryCase& c, bool confirm = true)
{
    QTimer::singleShot(0, [c, confirm] {
        auto* options = qobject_cast<TfrmSaveOptions*>(QApplication::activeModalWidget());
        ASSERT_NE(options, nullptr);
        if (*c.grade)
            options->cbbNianJi->setEditText(QString::fromUtf8(c.grade));
        options->btnAddDir->click();
        (confirm ? options->btnOK : options->btnCancel)->click();
    });
}
