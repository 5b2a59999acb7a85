#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;
class TGridView;

// Picks the note that ticked items are copied into; the notes of one pack are
// listed, and a new note can be created on the spot from the fields above
// the list. Works on dmMain->qrySelNote.
class TfrmSelNote : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSelNote(QWidget* parent = nullptr);
    ~TfrmSelNote() override;

    // Shows the dialog modally; true with the chosen note's id on OK.
    static bool Execute(QString& noteId, QWidget* parent = nullptr);

    // Reloads the list for the chosen pack.
    void GetData();
    // The 新增 button: a note from the fields, in the chosen pack, appended
    // to the list and made current. An empty title does nothing.
    void AddNote();
    // The current note's id; empty when the list has none.
    QString SelectedId() const;

    QComboBox* cbbPack;
    QLineEdit* txtEdtTitle;
    QLineEdit* txtEdtSource;
    QLineEdit* txtEdtRemark;
    QCheckBox* chkImportant;
    QPushButton* btnAdd;
    QTableView* grdNote;
    TGridView* tbViewNote;
    QPushButton* btnOK;
    QPushButton* btnCancel;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void accept() override;
    bool m_placed = false;
};
