#pragma once

#include <QDialog>
#include <QStringList>

class QAction;
class QLineEdit;
class QMenu;
class QSplitter;
class QTabWidget;
class QToolButton;
class RichEditor;
class TPropertyStore;

// "题目辨析": goes through the listed questions one by one; the word at the
// caret is reduced to its base form, every stored form of it is marked in the
// document, and the word's detail view is stacked in the analysis pane, whose
// lines can be appended to the answer or the annex. The question row is read
// and written through the data module's qryAnalyze.
class TfrmQuestionAnalyze : public QDialog {
    Q_OBJECT
public:
    explicit TfrmQuestionAnalyze(QWidget* parent = nullptr);
    // Stores the layout and closes qryAnalyze; unsaved edits are dropped.
    ~TfrmQuestionAnalyze() override;

    // The question ids of the bank list in list order, and the one shown.
    QStringList ids;
    QString curid;
    // The editor of the active tab.
    RichEditor* curRve;

    // Reads the question's three documents from the database.
    void LoadQuestion(const QString& iid);
    // Position of curid in ids, -1 when absent.
    int GetCurIndex() const;
    // The base form of the word, or of the word at the caret when word is empty.
    QString GetWordOriginal(const QString& word = QString());

    QWidget* barAnalyze;
    QTabWidget* pcQuestion;
    QWidget* tsQuestion;
    QWidget* tsAnswer;
    QWidget* tsAnnex;
    RichEditor* rveQuestion;
    RichEditor* rveAnswer;
    RichEditor* rveAnnex;
    QWidget* pnlAnalyze;
    RichEditor* rveAnalyze;
    QSplitter* split1;
    QLineEdit* txtFind;
    QToolButton* btnFind;
    QMenu* pm1;
    QMenu* pm2;
    TPropertyStore* propertiesStoreAnalyze;

    QAction* actNav_Prior;
    QAction* actNav_Next;
    QAction* actAnalyze_Mark;
    QAction* actAnalyze_ClearMark;
    QAction* actWord_Add;
    QAction* actWordChange_Add;
    QAction* actAnalyze_Add2Answer;
    QAction* actAnalyze_Add2Annex;
    QAction* actAnalyze_Save;
    QAction* actFind_Do;
    QAction* actFindClear;

    void actNav_PriorExecute();
    void actNav_NextExecute();
    void actAnalyze_MarkExecute();
    void actWord_AddExecute();
    void actWordChange_AddExecute();
    // Tag 0 the answer, tag 1 the annex.
    void actAnalyze_Add2Execute(int tag);
    void actAnalyze_SaveExecute();
    void actFind_DoExecute();

private:
    QAction* makeAction(const char* name, const QString& caption, int tag = 0);
    void stackDetail(const QString& base);
    RichEditor* makeEditor(const char* name, QWidget* parent);
};

// What the bank module's "题目辨析" does: shows the window over the listed
// questions, starting at curid, modally, and frees it.
void ShowQuestionAnalyze(QWidget* owner, const QStringList& ids, const QString& curid);
