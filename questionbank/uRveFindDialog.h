#pragma once

#include "platform/richtext/RichEditor.h"

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The find and replace window of the rich-text editors: not modal, it works
// on the editor it is given and follows when another becomes current.
class TfrmRveFind : public QDialog {
    Q_OBJECT
public:
    explicit TfrmRveFind(QWidget* parent = nullptr);

    void setEditor(RichEditor* editor);
    // Find only ("查找") or find and replace ("替换").
    void setReplaceMode(bool replace);
    bool replaceMode() const { return m_replace; }
    void setFindText(const QString& text);

    QLineEdit* edtFind;
    QLineEdit* edtReplace;
    QCheckBox* chkCase;
    QCheckBox* chkWholeWord;
    QCheckBox* chkUp;
    QPushButton* btnFindNext;
    QPushButton* btnReplace;
    QPushButton* btnReplaceAll;
    QPushButton* btnClose;

    // Each false, with a message, when nothing was found.
    bool findNext();
    bool replaceOne();
    int replaceAll();

private:
    void notFound();
    QLabel* m_replaceLabel;
    QPointer<RichEditor> m_editor;
    bool m_replace = false;
};
