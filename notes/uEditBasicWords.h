#pragma once

#include <QDialog>
#include <QVariantList>

class QAction;
class QIdentityProxyModel;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

// "编辑原始词库": searches the word bank and edits, deletes and adds its rows
// through the data module's qryBasicWords. The grid stays empty until the
// first search; the query is closed again when the window closes.
class TfrmEditBasicWords : public QDialog {
    Q_OBJECT
public:
    explicit TfrmEditBasicWords(QWidget* parent = nullptr);

    // Reopens qryBasicWords with the statement and its bound values.
    void GetData(const QString& isql, const QVariantList& params = {});

    QLabel* lbl1;
    QLineEdit* btnEdtSearch;
    QTableView* tbViewWord;
    QPushButton* btnAdd;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    QAction* actSearch;
    QAction* actDelete;
    QAction* actSave;
    QAction* actAdd;

    void actSearchExecute();
    // Deletes the grid's row (after the question) when there is one.
    void actDeleteExecute(int row);
    void actSaveExecute();
    void actAddExecute();
    // Enter: the next shown cell, from a row's last cell to the next row.
    void NextCell();

    // Grid columns.
    int columnOf(const QString& field) const;
    static constexpr const char* DeleteColumn = "del_";

public slots:
    // Posts a pending edit and closes the query, however the window closes.
    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeColumns();
    QIdentityProxyModel* m_model;
};
