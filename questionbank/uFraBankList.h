#pragma once

#include "core/uGuard.h"

#include <QStringList>
#include <QWidget>

class Dataset;
class QLabel;
class QSplitter;
class QTabWidget;
class QTableView;
class RichEditor;
class TGridHeader;
class TGridView;
class TPaneSize;
class TPropertyStore;

// The bank's question list: the rows of the shared list query (texts and
// numbers only, never the documents) in a grid with a tick column, in-place
// editing of level, description and type, moving up and down in the bank's
// order, deleting, column filters, and a preview that reads the documents of
// the focused question alone.
class TfraBankList : public QWidget {
    Q_OBJECT
public:
    explicit TfraBankList(QWidget* parent = nullptr);
    ~TfraBankList() override;

    void InitListLayout();
    // Loads the focused question's three documents into the preview; no
    // focused row gives an empty preview.
    void PreviewTiMu();
    // The focused question's id, or empty.
    QString GetCurTiMuId() const;

    // Level, description and type edited in the grid stay with their row
    // until it is posted: here, on leaving the row, before every reload,
    // when the list is hidden (another page, the program closing) and before
    // a question is opened for editing. A row the database refuses gets its
    // stored content back, and the pupil is told why.
    void PostPending();

    // The navigation holds the grid around a reload, after posting: updates stop and the
    // focused-row handler is detached; the end focuses the list query's
    // current row and previews it.
    void BeginReload();
    void EndReload();

    // The four operations of a row (the "操作" column).
    void EditCurrent();
    void DeleteCurrent();
    // Tag 0 up, 1 down.
    void MoveCurrent(int tag);

    // Column of a list field in the grid model.
    int columnOf(const QString& field) const;

    QWidget* pnlGrid;
    QTableView* grdTiMuList;
    TGridHeader* grdHeader;
    TGridView* bandViewTiMuList;
    int grdColSel_TiMu = 0;
    QLabel* lblFooter;
    QSplitter* splitList;
    QTabWidget* pcPreview;
    RichEditor* rveQuestion;
    RichEditor* rveAnswer;
    RichEditor* rveAnnex;
    TPropertyStore* propertiesStoreQuestions;

signals:
    // The ids to open for editing (here always one id).
    void OnEditQuestions(const QStringList& ids);

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void placeColumns();
    void reportRefused(const QString& message);
    void focusedRowChanged();
    void focusDatasetRow();
    void updateFooter();
    int currentRecord() const;

    Dataset* m_list;
    TPaneSize* m_gridHeight;
    int m_detached = 0;
};

// Holds the list around a reload, however the reload ends (see BeginReload).
class TBankListReload {
public:
    explicit TBankListReload(TfraBankList* list)
        : m_list(list)
    {
        m_list->BeginReload();
    }
    ~TBankListReload()
    {
        RunInDestructor([this] { m_list->EndReload(); });
    }
    TBankListReload(const TBankListReload&) = delete;
    TBankListReload& operator=(const TBankListReload&) = delete;

private:
    TfraBankList* m_list;
};
