#pragma once

#include "questionbank/uCategoryIds.h"

#include <QDialog>
#include <memory>

class Dataset;
class QAction;
class QComboBox;
class QLineEdit;
class QPushButton;
class TComboItems;
class TDBTreeList;

// "保存选项": grade, semester and subject name a category; the dialog keeps
// that category's directory tree and hands back the chosen directory.
// Directories are stored as soon as they are added or renamed; the category
// row only when the dialog is confirmed. Closing without confirming removes
// the directories added under a category that was never stored.
class TfrmSaveOptions : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSaveOptions(QWidget* parent = nullptr);
    ~TfrmSaveOptions() override;

    // The chosen directory, set on confirmation.
    QString JieGouID() const { return FJieGouID; }

    // The category the three boxes name; also stored in ConstCurFenLeiID.
    QString GetFenLeiID();
    // Shows the directory tree of the category.
    void GetJieGouData(const QString& FenLeiID);
    // Stores the category row of ConstCurFenLeiID when it is missing.
    void HandleFenLei();
    // Asks for a new entry of the list setting with that property name and
    // appends it; the lookup lists are reloaded in any case.
    void AddConstItem(const QString& PropName);
    // The last confirmed grade, semester and subject into the boxes.
    void ShowCurFenLei();

    // The dialog's own query behind the tree.
    Dataset* qrySaveJieGou() const { return m_qrySaveJieGou.get(); }

    QComboBox* cbbNianJi;
    QComboBox* cbbXueQi;
    QComboBox* cbbXueKe;
    QPushButton* btnNewNianJi;
    QPushButton* btnNewXueQi;
    QPushButton* btnNewXueKe;
    QPushButton* btnAddDir;
    QPushButton* btnAddSubDir;
    QPushButton* btnEditDir;
    QLineEdit* btnEdtFindMuLu;
    // The find box's buttons: index 0 "清除", index 1 "查找".
    QAction* btnEdtFindMuLuButtons[2];
    TDBTreeList* treeLstMuLu;
    QPushButton* btnOK;
    QPushButton* btnCancel;

    bool Finding = false;
    QString oFenLeiID;

    void btnAddDirClick(int Tag);
    void btnEditDirClick();
    void btnEdtFindMuLuPropertiesButtonClick(int AButtonIndex);
    void btnOKClick();
    void btnCancelClick();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void cbbPropertiesEditValueChanged();
    void fillBox(QComboBox* box, const TComboItems* items);
    void fillBoxes();
    bool previewKey(QKeyEvent* event);
    // The tree's query, read again when its last reading failed.
    Dataset& jieGou();

    QString FJieGouID;
    TCategoryIds m_categoryIds;
    std::unique_ptr<Dataset> m_qrySaveJieGou;
    bool m_shown = false;
};
