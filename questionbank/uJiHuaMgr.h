#pragma once

#include <QDialog>

class QPushButton;
class QTableView;
class QStyledItemDelegate;
class TCaptionProxyModel;
class TGridHeader;

// "试卷管理": creates, renames and deletes test papers in the shared paper
// list (qryPlan, the newest 100 papers) and hands back the chosen one.
// Changes are stored at once, whatever way the dialog is closed.
class TfrmJiHuaMgr : public QDialog {
    Q_OBJECT
public:
    explicit TfrmJiHuaMgr(QWidget* parent = nullptr);

    // The chosen paper, set on confirmation.
    QString JiHuaID() const { return FJiHuaID; }

    // "新试卷" and today's date: the name offered for a new paper and a rename.
    static QString DefaultPaperName();

    QPushButton* btnJiHua_New;
    QPushButton* btnJiHua_Del;
    QPushButton* btnJiHua_Rename;
    QTableView* tbViewJiHua;
    TCaptionProxyModel* tbViewJiHuaModel;
    TGridHeader* tbViewJiHuaHeader;
    QPushButton* btnOK;
    QPushButton* btnCancel;

    void btnJiHua_NewClick();
    void btnJiHua_DelClick();
    void btnJiHua_RenameClick();
    void btnOKClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The grid's focused row and the paper list's current row follow each other.
    void followDataset();
    void moveDataset();

    QString FJiHuaID;
    bool m_following = false;
    QStyledItemDelegate* m_nameDelegate = nullptr;
    bool m_placed = false;
};
