#pragma once

#include <QDate>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <functional>

class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QSpinBox;
class QTabWidget;
class RichEditor;
class RtTextStyles;
class SpellChecker;
class SpellHighlighter;
class WordCompleter;

// One question being entered or edited: level, type and description above
// the three documents of a tb_question row (question, answer with comments,
// annex), with loading, saving, saving as a new question, the picture editor
// and spelling suggestions.
class TfraQuestionItem : public QWidget {
    Q_OBJECT
public:
    // Runs InitNew: a new question with a new id and no directory ("-1").
    explicit TfraQuestionItem(QWidget* AOwner = nullptr);
    ~TfraQuestionItem() override;

    // Once after creation: the type list and the last used type, the style
    // sheet of the three documents, the question tab.
    void InitQuestionItemLayout(const RtTextStyles& mystyle);
    // Loads the row; an id that is not in the table gives a new question.
    // A document that cannot be read is reported, shown empty and, unless it
    // is edited, written back unchanged.
    void LoadData(const QString& iid);
    // Writes the row. A stored row keeps its directory; a new one goes into
    // iPackId, or with "-1" into the directory the save-options dialog gives.
    // False when that dialog was cancelled: nothing is written. A changed
    // document that was loaded unreadable throws, and nothing is written.
    bool Save(const QString& iPackId);
    // Stores the item as a new row in a directory chosen in the save-options
    // dialog; the row it came from stays. False when cancelled.
    bool SaveAs();
    // Whether the item's row is in the table.
    bool Exist() const;
    // Whether the stored row was changed (in the bank) since the item last
    // read or wrote it. A row that is gone counts as unchanged.
    bool StoredChanged() const;
    // Whether the item holds edits not written yet.
    bool IsEdited() const;
    // The transaction of a successful Save was rolled back: the item's
    // content counts as not written, the row as it is stored again.
    void SaveTakenBack();
    // The picture editor on one of the three documents; the capture hot keys
    // are off while it runs.
    void EditImages(RichEditor* rve);
    // Word completion on the three documents, until CloseAutoComplete.
    void SetAutoComplete(WordCompleter* completer);
    void CloseAutoComplete();
    // Live spelling marks in one of the documents (see SpellHighlighter).
    void StartLiveSpelling(RichEditor* rve);
    void ClearLiveSpelling(RichEditor* rve);
    bool IsLiveSpelling(const RichEditor* rve) const { return m_spelling.contains(rve); }

    // The popup menu of an editor as it opens: the spell checker's
    // suggestions for the marked word at the caret of the active document.
    void PopupMenu(QMenu* menu);
    // Puts the chosen suggestion in place of the selected word.
    void SuggestionClick(const QString& suggestion);

    // The picture editor runs through this hook (owner item, document).
    using TImageEditor = std::function<void(TfraQuestionItem*, RichEditor*)>;
    static void SetImageEditor(TImageEditor editor);

    QString Id() const { return FId; }
    void setId(const QString& id) { FId = id; }
    QString PackId() const { return FPackId; }
    void setPackId(const QString& packId) { FPackId = packId; }
    QDate CaptureDate() const { return FCaptureDate; }
    void setCaptureDate(const QDate& date) { FCaptureDate = date; }
    QString Reason() const { return FReason; }
    void setReason(const QString& reason) { FReason = reason; }
    QString Remark() const { return FRemark; }
    void setRemark(const QString& remark) { FRemark = remark; }
    int Level() const;
    // A stored level outside 1 to 1000 is shown and kept as it is.
    void setLevel(int level);
    QString QuesType() const;
    // A type that is not (or no longer) in the list is shown and kept.
    void setQuesType(const QString& type);
    // Without the blanks at both ends.
    QString Description() const;
    void setDescription(const QString& description);
    RichEditor* CurRve() const;
    SpellChecker* SpellCheck() const { return rvSpellChkQuestion; }

    QWidget* loCtrlItem;
    QSpinBox* spinEdtLevel;
    QComboBox* cbbQuesType;
    QPushButton* btnEditConst;
    QLineEdit* txtEdtDescription;
    QTabWidget* pcQuestionItem;
    QWidget* tsQuestion;
    QWidget* tsAnswer;
    QWidget* tsAnnex;
    RichEditor* rveQuestion;
    RichEditor* rveAnswer;
    RichEditor* rveAnnex;
    QMenu* pmQuestion;
    QMenu* pmAnswer;
    QMenu* pmAnnex;
    SpellChecker* rvSpellChkQuestion;

    void btnEditConstClick();

signals:
    // The active document changed.
    void OnSetRveAction();
    // 0 before and 1 after the picture editor runs.
    void OnItemChangeCaptureState(int iState);

private:
    void InitNew();
    void startEmptyDocumentsInStyle();
    void fillQuesTypes();
    void cbbQuesTypePropertiesChange(const QString& text);
    void showPopup(RichEditor* rve, QMenu* menu, const QPoint& pos);
    RichEditor* editor(int tag) const;

    // What the item last read from or wrote to its row, by the row's stamp.
    void rememberStored(const QByteArray& stamp);

    QString FId;
    QString FPackId;
    QDate FCaptureDate;
    QString FReason;
    QString FRemark;
    QHash<const RichEditor*, SpellHighlighter*> m_spelling;
    QPointer<WordCompleter> m_completer;
    bool m_tabEventAttached = false;
    QByteArray m_storedStamp;
    struct {
        QString description;
        int level = 0;
        QString type;
    } m_stored;
};
