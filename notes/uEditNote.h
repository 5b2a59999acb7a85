#pragma once

#include "notes/uNoteEditStore.h"

#include <QDialog>
#include <memory>

class ComboWordCompleter;
class Dataset;
class QAction;
class QComboBox;
class QLineEdit;
class QListView;
class QSplitter;
class QTabWidget;
class QTableView;
class QToolBar;
class RichEditor;
class TGridView;
class TKeyPreview;
class TPropertyStore;
class WordCompleter;

// State of the completion list of the phrase and sentence inputs.
enum TSInputState { insNormal, insSelect };

// The note editor: the words, phrases and sentences of one note, each kind on
// a page with an entry area, a grid of the note's items and the focused
// item's detail view. Works on dmMain's three item queries.
class TfrmEditNote : public QDialog {
    Q_OBJECT
public:
    explicit TfrmEditNote(QWidget* parent = nullptr);
    ~TfrmEditNote() override;

    // Opens the editor modally over a note and returns whether anything of
    // the database changed (the caller reloads its list then). A note that
    // does not exist gets a warning and no window.
    static bool Execute(const QString& noteId, QWidget* parent = nullptr);

    // Opens the three grids on the note.
    void LoadData(const QString& noteId);
    bool changed() const { return m_changed; }

    // The texts of all text items of the editor, joined with nothing between them.
    static QString GetText(const RichEditor* editor);
    void SetShortCut();
    void ShowWordContent();
    void ShowPhraseContent();
    void ShowSentenceContent();
    // Copies the ticked items of the three grids into the note; true when
    // any kind had ticked rows.
    bool AddSels2Note(const QString& inoteid);

    QString InputWord() const;
    QString InputPhrase() const;
    QString InputSentence() const;

    QString curid = QStringLiteral("-1");
    QString cursid = QStringLiteral("-1");
    TSInputState mystateP() const;

    // Components (named as the window's parts; tests reach them).
    QToolBar* tbMain;
    QTabWidget* pcMain;
    QComboBox* cbbWordOText;
    QComboBox* cbbWordGLText;
    QLineEdit* txtEdtWordTText;
    QLineEdit* txtEdtWordCiXing;
    RichEditor* rveInputPhrase;
    QComboBox* cbbPhraseGLText;
    QComboBox* cbbPhraseGLText1;
    QLineEdit* txtEdtPhraseTText;
    RichEditor* rveInputSentence;
    QLineEdit* txtEdtSentenceTText;
    QLineEdit* txtEdtSentenceGLText1;
    QLineEdit* txtEdtSentenceGLText2;
    QLineEdit* txtEdtSentenceGLText3;
    QTableView* grdWord;
    QTableView* grdPhrase;
    QTableView* grdSentence;
    TGridView* tbViewWord = nullptr;
    TGridView* tbViewPhrase = nullptr;
    TGridView* tbViewSentence = nullptr;
    RichEditor* rveWord;
    RichEditor* rvePhrase;
    RichEditor* rveSentence;
    QListView* lstWords;
    WordCompleter* rveCompleter;
    ComboWordCompleter* cbbWordOTextCompletion;
    ComboWordCompleter* cbbWordGLTextCompletion;
    ComboWordCompleter* cbbPhraseGLTextCompletion;
    ComboWordCompleter* cbbPhraseGLText1Completion;

    QAction* actSaveAll;
    QAction* actBatchAdd;
    QAction* actBatchIncreaseLvl;
    QAction* actBatchDecreaseLvl;
    QAction* actWordRead;
    QAction* actWordAdd;
    QAction* actWordEdit;
    QAction* actWordR;
    QAction* actWordDel;
    QAction* actPhraseAdd;
    QAction* actPhraseEdit;
    QAction* actPhraseDel;
    QAction* actSentenceAdd;
    QAction* actSentenceEdit;
    QAction* actSentenceDel;
    QAction* actPopup_P_AddGLText;
    QAction* actPopup_P_AddGLText1;
    QAction* actPopup_S_AddGLText1;
    QAction* actPopup_S_AddGLText2;
    QAction* actPopup_S_AddGLText3;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void done(int result) override;

private:
    QWidget* createWordPage();
    QWidget* createPhrasePage();
    QWidget* createSentencePage();
    void createActions();
    QTableView* createGrid(QWidget* parent, const char* name);
    RichEditor* createDetailView(QWidget* parent, const char* name);
    void setUpGrid(TGridView* grid, const QList<QPair<QString, QString>>& captions, const QList<QAction*>& rowActions);
    void layoutStore();

    void storeWord();
    void storePhrase();
    void storeSentence();
    void ClearPhrase();
    void ClearSentence();
    void editWord();
    void editPhrase();
    void editSentence();
    void deleteRow(TGridView* grid);
    void changeLevels(int delta);
    void batchAdd();
    void wordLeft();
    void phraseLeft();
    void sentenceLeft();
    // The keyboard follows the language of the text at the sentence caret.
    void followSentenceLanguage();
    void speak(const QString& text);
    void askClear();
    // Commits open cell editors and posts what the queries hold.
    void SaveAll();
    TItemIds tickedIds() const;
    bool focusedRow(TGridView* grid) const;
    // Focuses the row that a store has just written and shows its detail.
    void focusStored(TGridView* grid, void (TfrmEditNote::*show)());

    std::unique_ptr<TNoteEditStore> m_store;
    TKeyPreview* m_keyPreview = nullptr;
    TPropertyStore* propertiesStoreEditNote;
    bool m_changed = false;
    bool m_closed = false;
};
