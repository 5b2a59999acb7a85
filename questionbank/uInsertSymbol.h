#pragma once

#include <QDialog>

class QComboBox;
class QDialogButtonBox;
class QTableWidget;

// "插入符号": a grid of characters in groups (phonetic symbols for English
// first); a double click or "插入" chooses the highlighted one.
class TfrmInsertSymbol : public QDialog {
    Q_OBJECT
public:
    explicit TfrmInsertSymbol(QWidget* parent = nullptr);

    // The chosen character, empty when none is highlighted.
    QString symbol() const;
    // Shows the group with that index.
    void showGroup(int index);
    static QStringList groupNames();

    QComboBox* cbbGroup;
    QTableWidget* grdSymbols;
    QDialogButtonBox* buttons;

protected:
    void showEvent(QShowEvent* event) override;
};
