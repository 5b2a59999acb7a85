#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class TMyNote;

// "创建笔记": the header of a new note or of one being changed (the caption
// stays the same). Enter moves to the next control and never closes the
// dialog; Ctrl+Left or Ctrl+Up moves to the previous one.
class TfrmNoteProperties : public QDialog {
    Q_OBJECT
public:
    explicit TfrmNoteProperties(QWidget* AOwner);

    void DisplayNote(const TMyNote& note);
    // Writes the fields as typed (not trimmed).
    void UpdateNote(TMyNote& note) const;

    QComboBox* cbbPack;
    QPushButton* btnNewPack;
    QLineEdit* txtEdtTitle;
    QLineEdit* txtEdtSource;
    QLineEdit* txtEdtRemark;
    QCheckBox* chkLeiXing;
    QPushButton* btnOK;
    QPushButton* btnCancel;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void btnOKClick();
};
