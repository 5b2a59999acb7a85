#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// Find and replace in the recognised text of an image item.
class TfrmOcrTextSearch : public QDialog {
    Q_OBJECT
public:
    TfrmOcrTextSearch(QPlainTextEdit* editor, bool replace, QWidget* parent = nullptr);

    QLineEdit* edtFind;
    QLineEdit* edtReplace;
    QCheckBox* chkCase;
    QCheckBox* chkWholeWord;

    // From the end of the selection to the end of the text; selects the match.
    // Not found: "没有发现要查找的内容！" unless `quiet`.
    bool FindNext(bool quiet = false);
    // Replaces the selection when it is the find text, then finds the next.
    void ReplaceOne();
    // Returns the count and reports it; an empty find text does nothing.
    int ReplaceAll();

private:
    bool selectionMatches() const;
    QPlainTextEdit* m_editor;
};
