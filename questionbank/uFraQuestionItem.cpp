/*
 * Builds one question editor: a strip with level, type and description above a tab widget whose
 * three tabs each hold a rich editor with its own popup menu. The Documents table ties each tag to
 * a tab index, an editor, a blob column and a caption, so editor(tag), LoadData and Save all walk
 * the same three slots in the same order. LoadData and Save record the row's stamp and the shown
 * field values through rememberStored; StoredChanged and IsEdited compare against these. The
 * constructor only makes a blank item; InitQuestionItemLayout must follow before use, and
 * m_tabEventAttached keeps OnSetRveAction quiet until it has finished.
 */
#include "questionbank/uFraQuestionItem.h"

#include "platform/db/Dataset.h"
#include "core/uGuard.h"
#include "platform/richtext/RichEditor.h"
#include "platform/spell/SpellChecker.h"
#include "platform/spell/SpellHighlighter.h"
#include "platform/completion/WordCompleter.h"
#include "core/uConst.h"
#include "core/uDMMain.h"
#include "core/uDialogs.h"
#include "core/uFraModuleBase.h"
#include "core/uIniOptions.h"
#include "questionbank/uEditImages.h"
#include "questionbank/uQuestionSpell.h"
#include "questionbank/uQuestionStamp.h"
#include "core/uRvePublic.h"
#include "questionbank/uSaveOptionsApi.h"
#include "core/uSysParams.h"
#include "core/uWinPublic.h"
#include "notes/uRvePaper.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextCursor>
#include <QVBoxLayout>
#include <memory>
#include <stdexcept>

namespace {

// A function-local static, so a single hook serves every item. It stays empty until SetImageEditor
// fills it, and EditImages then falls back to ShowEditImages.
TfraQuestionItem::TImageEditor& imageEditor()
{
    static TfraQuestionItem::TImageEditor editor;
    return editor;
}

// The spin box range for a level typed in by hand; setLevel widens it only for a value read from a
// row.
constexpr int MinLevel = 1;
constexpr int MaxLevel = 1000;

// field names the blob column in tb_question; caption is the tab title and also prefixes load and
// save problem messages.
struct Document {
    const char* field;
    const char* caption;
};
// Tab order, editor Tag and blob column.
constexpr Document Documents[3] = {{"question", "原始题目"}, {"answer", "答案与评析"}, {"annex", "附加内容"}};

// Uses the same ShortDateFormat that LoadData parses CaptureDate with, and it forms the default
// description of a new question.
QString today()
{
    return QDate::currentDate().toString(QString::fromLatin1(ShortDateFormat));
}

} // namespace

// The hook is static, so replacing it changes the picture editor for every item, including those
// already open.
void TfraQuestionItem::SetImageEditor(TImageEditor editor)
{
    imageEditor() = std::move(editor);
}

// All widgets are built before InitNew runs, because InitNew writes through the spin box, the
// combo box and the line edit.
TfraQuestionItem::TfraQuestionItem(QWidget* AOwner)
    : QWidget(AOwner)
{
    setObjectName(QStringLiteral("fraQuestionItem"));
    QFont frameFont(QStringLiteral("宋体"));
    frameFont.setPixelSize(16);
    setFont(frameFont);

    loCtrlItem = new QWidget(this);
    loCtrlItem->setObjectName(QStringLiteral("loCtrlItem"));
    auto* top = new QHBoxLayout(loCtrlItem);
    top->setContentsMargins(4, 4, 4, 4);
    spinEdtLevel = new QSpinBox(loCtrlItem);
    spinEdtLevel->setObjectName(QStringLiteral("spinEdtLevel"));
    spinEdtLevel->setRange(MinLevel, MaxLevel);
    cbbQuesType = new QComboBox(loCtrlItem);
    cbbQuesType->setObjectName(QStringLiteral("cbbQuesType"));
    cbbQuesType->setEditable(false);
    cbbQuesType->setMinimumWidth(120);
    btnEditConst = new QPushButton(QStringLiteral("编辑题型"), loCtrlItem);
    btnEditConst->setObjectName(QStringLiteral("btnEditConst"));
    txtEdtDescription = new QLineEdit(loCtrlItem);
    txtEdtDescription->setObjectName(QStringLiteral("txtEdtDescription"));
    // Each field is named by its label.
    const auto labelled = [&](const char* caption, QWidget* field, int stretch) {
        auto* label = new QLabel(QString::fromUtf8(caption), loCtrlItem);
        label->setBuddy(field);
        top->addWidget(label);
        top->addWidget(field, stretch);
    };
    labelled("层级", spinEdtLevel, 0);
    labelled("题型", cbbQuesType, 0);
    top->addWidget(btnEditConst);
    labelled("描述", txtEdtDescription, 1);

    pcQuestionItem = new QTabWidget(this);
    pcQuestionItem->setObjectName(QStringLiteral("pcQuestionItem"));
    // The loop adds the tabs in tag order, so a tab's index equals its editor's tag; CurRve relies
    // on this when it passes currentIndex to editor().
    QWidget** tabs[3] = {&tsQuestion, &tsAnswer, &tsAnnex};
    RichEditor** editors[3] = {&rveQuestion, &rveAnswer, &rveAnnex};
    QMenu** menus[3] = {&pmQuestion, &pmAnswer, &pmAnnex};
    const char* names[3][3] = {{"tsQuestion", "rveQuestion", "pmQuestion"},
                               {"tsAnswer", "rveAnswer", "pmAnswer"},
                               {"tsAnnex", "rveAnnex", "pmAnnex"}};
    for (int tag = 0; tag < 3; ++tag) {
        QWidget* tab = new QWidget(pcQuestionItem);
        tab->setObjectName(QString::fromLatin1(names[tag][0]));
        auto* tabLayout = new QVBoxLayout(tab);
        tabLayout->setContentsMargins(0, 0, 0, 0);
        auto* rve = new RichEditor(tab);
        rve->setObjectName(QString::fromLatin1(names[tag][1]));
        rve->setAccessibleName(QString::fromUtf8(Documents[tag].caption));
        rve->setProperty("Tag", tag);
        // Pictures pasted or captured into any of the three documents are named by fresh record
        // ids.
        rve->setPictureNamer(&NewRecordId);
        rve->setContextMenuPolicy(Qt::CustomContextMenu);
        tabLayout->addWidget(rve);
        auto* menu = new QMenu(this);
        menu->setObjectName(QString::fromLatin1(names[tag][2]));
        menu->setProperty("Tag", tag);
        ConnectGuarded(rve, &QWidget::customContextMenuRequested, this,
                [this, rve, menu](const QPoint& pos) { showPopup(rve, menu, pos); });
        pcQuestionItem->addTab(tab, QString::fromUtf8(Documents[tag].caption));
        *tabs[tag] = tab;
        *editors[tag] = rve;
        *menus[tag] = menu;
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(loCtrlItem);
    layout->addWidget(pcQuestionItem, 1);

    rvSpellChkQuestion = SharedSpellChecker();

    ConnectGuarded(btnEditConst, &QPushButton::clicked, this, &TfraQuestionItem::btnEditConstClick);
    ConnectGuarded(cbbQuesType, &QComboBox::currentTextChanged, this, &TfraQuestionItem::cbbQuesTypePropertiesChange);
    // InitQuestionItemLayout changes the current tab while the flag is false, so no action
    // rebinding is requested before styles are set.
    ConnectGuarded(pcQuestionItem, &QTabWidget::currentChanged, this, [this] {
        if (m_tabEventAttached)
            emit OnSetRveAction();
    });

    // The type list is still empty here, so InitNew leaves the combo box with no selection until
    // fillQuesTypes runs.
    InitNew();
}

TfraQuestionItem::~TfraQuestionItem()
{
    CloseAutoComplete();
}

// "-1" marks a question with no directory yet; Save then asks for one. The cleared stamp makes
// StoredChanged compare against nothing until the row exists.
void TfraQuestionItem::InitNew()
{
    FId = NewRecordId();
    FPackId = QStringLiteral("-1");
    setLevel(1);
    cbbQuesType->setCurrentIndex(cbbQuesType->count() > 0 ? 0 : -1);
    setDescription(today() + QStringLiteral(" 采集"));
    m_storedStamp.clear();
}

void TfraQuestionItem::InitQuestionItemLayout(const RtTextStyles& mystyle)
{
    m_tabEventAttached = false;
    // UniqueConnection keeps a second call from connecting the refill twice; the list is refilled
    // whenever the shared type list changes.
    connect(dmMain->cbbItemQuesTypes, &TComboItems::changed, this, &TfraQuestionItem::fillQuesTypes,
            Qt::UniqueConnection);
    fillQuesTypes();
    // The type chosen last, when it is still a type of the list.
    const int last = cbbQuesType->findText(IniOptions->ConstCurTiXing);
    if (last >= 0)
        cbbQuesType->setCurrentIndex(last);
    pcQuestionItem->setCurrentWidget(tsQuestion);
    for (RichEditor* rve : {rveQuestion, rveAnswer, rveAnnex}) {
        rve->rtDocument()->setStyles(mystyle);
        UseActiveBorderPaper(rve, true);
    }
    startEmptyDocumentsInStyle();
    m_tabEventAttached = true;
}

// Setting formats on an empty document would mark it modified and leave an undo step. Undo is
// switched off around the change and the modified flag is restored, so IsEdited stays false and
// Ctrl+Z has nothing to undo.
void TfraQuestionItem::startEmptyDocumentsInStyle()
{
    // Qt would type into an empty document in the editor's own font and an
    // unstyled paragraph; typing starts in normal text and the first
    // paragraph style instead, as text added after a picture does.
    for (RichEditor* rve : {rveQuestion, rveAnswer, rveAnnex}) {
        RtDocument* doc = rve->rtDocument();
        if (!doc->isEmpty())
            continue;
        const bool modified = doc->isModified();
        const bool undo = doc->isUndoRedoEnabled();
        doc->setUndoRedoEnabled(false);
        QTextCursor c(doc);
        c.setBlockFormat(doc->styles().blockFormat(0));
        c.setBlockCharFormat(doc->styles().charFormat(0));
        doc->setUndoRedoEnabled(undo);
        doc->setModified(modified);
        // The editor's current char format decides what the first typed character looks like, so
        // it is set to the first style as well.
        rve->setCurrentCharFormat(doc->styles().charFormat(0));
    }
}

// The signal blocker stops clear and addItems from reaching cbbQuesTypePropertiesChange with a
// transient text. Afterwards setQuesType selects the previous type again, adding it back when the
// new list dropped it.
void TfraQuestionItem::fillQuesTypes()
{
    const QString current = cbbQuesType->currentText();
    {
        const QSignalBlocker block(cbbQuesType);
        cbbQuesType->clear();
        cbbQuesType->addItems(dmMain->cbbItemQuesTypes->items());
    }
    if (!current.isEmpty())
        setQuesType(current);
}

void TfraQuestionItem::cbbQuesTypePropertiesChange(const QString& text)
{
    // The next new question takes this type; a type no longer in the list,
    // shown for the question that has it, is not handed on.
    if (dmMain && dmMain->cbbItemQuesTypes->items().contains(text))
        IniOptions->ConstCurTiXing = text;
}

int TfraQuestionItem::Level() const
{
    return spinEdtLevel->value();
}

// For example, setLevel(1500) gives the range 1 to 1500 and the value 1500, and setLevel(0) gives
// 0 to 1000. A later setLevel(5) goes back to 1 to 1000, because the bounds are recomputed from
// the constants each time.
void TfraQuestionItem::setLevel(int level)
{
    spinEdtLevel->setRange(std::min(MinLevel, level), std::max(MaxLevel, level));
    spinEdtLevel->setValue(level);
}

QString TfraQuestionItem::QuesType() const
{
    return cbbQuesType->currentText();
}

void TfraQuestionItem::setQuesType(const QString& type)
{
    // An empty type is never added: findText misses it and index stays -1, which clears the
    // selection.
    int index = cbbQuesType->findText(type);
    if (index < 0 && !type.isEmpty()) {
        cbbQuesType->addItem(type);
        index = cbbQuesType->count() - 1;
    }
    cbbQuesType->setCurrentIndex(index);
}

QString TfraQuestionItem::Description() const
{
    return txtEdtDescription->text().trimmed();
}

void TfraQuestionItem::setDescription(const QString& description)
{
    txtEdtDescription->setText(description);
}

// Any other tag gives nullptr. This includes -1, which CurRve passes when the tab widget has no
// current tab.
RichEditor* TfraQuestionItem::editor(int tag) const
{
    switch (tag) {
    case 0:
        return rveQuestion;
    case 1:
        return rveAnswer;
    case 2:
        return rveAnnex;
    }
    return nullptr;
}

RichEditor* TfraQuestionItem::CurRve() const
{
    return editor(pcQuestionItem->currentIndex());
}

// An id that is not found does not keep iid: InitNew gives the item a fresh id and no directory.
void TfraQuestionItem::LoadData(const QString& iid)
{
    std::unique_ptr<Dataset> q(OpenSQL(QStringLiteral("select * from tb_Question where id = ?"), {iid}));
    if (q->isEmpty()) {
        InitNew();
        return;
    }
    FId = iid;
    FPackId = q->text(QStringLiteral("packId"));
    setLevel(q->value(QStringLiteral("lvl")).toInt());
    setQuesType(q->text(QStringLiteral("quesType")));
    setDescription(q->text(QStringLiteral("Description")));
    FReason = q->text(QStringLiteral("Reason"));
    FRemark = q->text(QStringLiteral("Remark"));
    FCaptureDate = QDate::fromString(q->text(QStringLiteral("CaptureDate")), QString::fromLatin1(ShortDateFormat));
    QStringList problems;
    for (int tag = 0; tag < 3; ++tag) {
        // A blob that fails to load is noted and loading goes on, so the other documents still
        // show.
        const RtLoadResult result = editor(tag)->loadBlob(q->value(QString::fromLatin1(Documents[tag].field)).toByteArray());
        if (!result.ok())
            problems.append(QStringLiteral("%1：%2").arg(QString::fromUtf8(Documents[tag].caption), result.message));
    }
    // Styling the empty documents and then rememberStored, in that order and after all loading,
    // make the loaded state the baseline that IsEdited compares against.
    startEmptyDocumentsInStyle();
    rememberStored(QuestionStamp(*q));
    if (!problems.isEmpty())
        ShowWarning(QStringLiteral("以下内容无法显示，不修改它时保存会保留原内容：\n%1").arg(problems.join(QLatin1Char('\n'))));
}

bool TfraQuestionItem::Exist() const
{
    std::unique_ptr<Dataset> q(OpenSQL(QStringLiteral("select id from tb_question where id = ?"), {FId}));
    return !q->isEmpty();
}

// A row that is gone gives an empty stamp and therefore false, so Save's confirmation is only
// asked for a row that still exists and differs.
bool TfraQuestionItem::StoredChanged() const
{
    const QByteArray now = StoredQuestionStamp(FId);
    return !now.isEmpty() && now != m_storedStamp;
}

// The documents' modified flags cover the text. The three fields are compared with the values
// rememberStored captured, so typing a value and then restoring it counts as unedited.
bool TfraQuestionItem::IsEdited() const
{
    for (const RichEditor* rve : {rveQuestion, rveAnswer, rveAnnex}) {
        if (rve->document()->isModified())
            return true;
    }
    return Description() != m_stored.description || Level() != m_stored.level || QuesType() != m_stored.type;
}

// The stamp is reread so the rolled-back write is not later taken for a change made elsewhere.
// Marking every document modified makes IsEdited report the content as unwritten.
void TfraQuestionItem::SaveTakenBack()
{
    m_storedStamp = StoredQuestionStamp(FId);
    for (RichEditor* rve : {rveQuestion, rveAnswer, rveAnnex})
        rve->document()->setModified(true);
}

void TfraQuestionItem::rememberStored(const QByteArray& stamp)
{
    m_storedStamp = stamp;
    m_stored.description = Description();
    m_stored.level = Level();
    m_stored.type = QuesType();
}

bool TfraQuestionItem::Save(const QString& iPackId)
{
    // Every document first: one that cannot be written stops the save before
    // anything is asked or stored.
    QByteArray blobs[3];
    // saveBlob failing throws before the query is opened, so a failed document neither prompts the
    // pupil nor touches the row.
    for (int tag = 0; tag < 3; ++tag) {
        QString why;
        if (!editor(tag)->saveBlob(&blobs[tag], &why))
            throw std::runtime_error(
                QStringLiteral("%1：%2").arg(QString::fromUtf8(Documents[tag].caption), why).toStdString());
    }
    // The three documents are written, never read: their columns come empty,
    // so a stored question's pictures are not loaded just to be replaced.
    std::unique_ptr<Dataset> q(OpenSQL(QStringLiteral("select id, packId, posId, captureDate, description, lvl, quesType,"
                                                      " null as question, null as answer, null as annex"
                                                      " from tb_question where id = ?"),
        {FId}));
    // An existing row is updated in place. Its packId, posId and captureDate columns are not set
    // again, so the directory and capture date stay as stored.
    if (!q->isEmpty()) {
        // The bank may have changed the row since this item read it: it is
        // only overwritten when the pupil says so.
        if (StoredChanged()) {
            const QString which = Description().isEmpty()
                ? QStringLiteral("这道题")
                : QStringLiteral("题目“%1”").arg(Description());
            if (ShowConfirm(QStringLiteral("%1在题库中已被修改（在本页打开之后）。\n是否用本页的内容覆盖题库中的修改？")
                                .arg(which))
                != DialogService::mrYes)
                return false;
        }
        // A stored question keeps its directory, whatever iPackId says.
        q->edit();
    } else {
        QString packId = iPackId;
        // A packId of "-1" means none was given, so the save-options dialog chooses one; an empty
        // answer there is taken as a cancel.
        if (packId == QLatin1String("-1"))
            packId = ShowSaveOptions();
        if (packId.isEmpty())
            return false;
        FPackId = packId;
        FCaptureDate = QDate::currentDate();
        q->append();
        q->setValue(QStringLiteral("Id"), FId);
        q->setValue(QStringLiteral("packId"), FPackId);
        // posId starts equal to the new id.
        q->setValue(QStringLiteral("posId"), FId);
        q->setValue(QStringLiteral("captureDate"), FCaptureDate);
    }
    q->setValue(QStringLiteral("description"), Description());
    q->setValue(QStringLiteral("lvl"), Level());
    q->setValue(QStringLiteral("quesType"), QuesType());
    for (int tag = 0; tag < 3; ++tag)
        q->setValue(QString::fromLatin1(Documents[tag].field), blobs[tag]);
    q->post();
    // The flags are cleared and the new stamp is taken only after post succeeds, so a failed post
    // leaves the item counted as edited.
    for (int tag = 0; tag < 3; ++tag)
        editor(tag)->document()->setModified(false);
    rememberStored(StoredQuestionStamp(FId));
    return true;
}

// A fresh id makes Save find no row and take the append branch; because packId is already chosen
// and not "-1", the dialog is not shown a second time. If Save throws, the old id and directory
// are put back so the item still points at its original row.
bool TfraQuestionItem::SaveAs()
{
    const QString packId = ShowSaveOptions();
    if (packId.isEmpty())
        return false;
    const QString oldId = FId;
    const QString oldPackId = FPackId;
    FPackId = packId;
    FId = NewRecordId();
    try {
        return Save(FPackId);
    } catch (...) {
        FId = oldId;
        FPackId = oldPackId;
        throw;
    }
}

void TfraQuestionItem::btnEditConstClick()
{
    {
        // The inner scope destroys the dialog before the question constants are reloaded.
        TfrmSysParams frmSysParams(this, 2);
        frmSysParams.exec();
    }
    dmMain->InitQuestionConsts();
}

void TfraQuestionItem::EditImages(RichEditor* rve)
{
    if (!RveHasPicture(rve)) {
        ShowWarning(QStringLiteral("没有可供编辑的图片！"));
        return;
    }
    // The guard reports the capture state through OnItemChangeCaptureState around the editor run,
    // also when it leaves by an exception.
    TCaptureStateGuard captureOff([this](int iState) { emit OnItemChangeCaptureState(iState); });
    if (imageEditor())
        imageEditor()(this, rve);
    else
        ShowEditImages(this, rve);
    // The document is scrolled back to the top once the editor returns.
    rve->verticalScrollBar()->setValue(0);
}

void TfraQuestionItem::SetAutoComplete(WordCompleter* completer)
{
    // Detaches from any previous completer first, so an editor is never attached to two. Because
    // m_completer is a QPointer, a completer that has been destroyed reads as null and is not
    // detached.
    CloseAutoComplete();
    m_completer = completer;
    if (completer) {
        for (RichEditor* rve : {rveQuestion, rveAnswer, rveAnnex})
            completer->attach(rve);
    }
}

void TfraQuestionItem::CloseAutoComplete()
{
    if (m_completer) {
        for (RichEditor* rve : {rveQuestion, rveAnswer, rveAnnex})
            m_completer->detach(rve);
    }
    m_completer = nullptr;
}

void TfraQuestionItem::StartLiveSpelling(RichEditor* rve)
{
    if (!rve)
        return;
    // A load still running is short; waiting lets a missing dictionary be told now.
    if (!rvSpellChkQuestion->waitForLoaded()) {
        ShowWarning(rvSpellChkQuestion->errorString());
        return;
    }
    // Each editor holds at most one highlighter; calling again on an editor that has one only
    // redraws its marks.
    if (SpellHighlighter* marks = m_spelling.value(rve)) {
        marks->rehighlight();
        return;
    }
    m_spelling.insert(rve, new SpellHighlighter(rvSpellChkQuestion, rve->document()));
}

void TfraQuestionItem::ClearLiveSpelling(RichEditor* rve)
{
    // take returns nullptr for an editor without marks, and deleting nullptr does nothing.
    delete m_spelling.take(rve);
}

void TfraQuestionItem::PopupMenu(QMenu* menu)
{
    // The menu is cleared on every opening, so it stays empty unless a misspelled word is under
    // the caret; showPopup then does not show it.
    menu->clear();
    RichEditor* rve = CurRve();
    const SpellHighlighter* marks = m_spelling.value(rve);
    if (!rve || !marks)
        return;
    const SpellWords::Span word = marks->misspelledWordAt(rve->textCursor().position());
    if (word.isEmpty())
        return;
    QTextCursor cursor = rve->textCursor();
    cursor.setPosition(word.start);
    cursor.setPosition(word.end(), QTextCursor::KeepAnchor);
    // The word is selected in the editor, because SuggestionClick replaces whatever is selected
    // when the action fires.
    rve->setTextCursor(cursor);
    const QStringList suggestions = rvSpellChkQuestion->suggestions(cursor.selectedText());
    if (suggestions.isEmpty()) {
        menu->addAction(QStringLiteral("（不需要更正）"))->setEnabled(false);
        return;
    }
    for (const QString& suggestion : suggestions) {
        // A literal & is doubled so Qt does not read it as a mnemonic marker; the lambda keeps the
        // unescaped text.
        QAction* action = menu->addAction(QString(suggestion).replace(QLatin1Char('&'), QStringLiteral("&&")));
        ConnectGuarded(action, &QAction::triggered, this, [this, suggestion] { SuggestionClick(suggestion); });
    }
}

void TfraQuestionItem::SuggestionClick(const QString& suggestion)
{
    RichEditor* rve = CurRve();
    if (!rve)
        return;
    QTextCursor cursor = rve->textCursor();
    // Nothing is inserted without a selection. insertText replaces the current selection, which is
    // the word PopupMenu selected unless the pupil has moved it since.
    if (!cursor.hasSelection())
        return;
    cursor.insertText(suggestion);
    rve->setTextCursor(cursor);
}

void TfraQuestionItem::showPopup(RichEditor* rve, QMenu* menu, const QPoint& pos)
{
    PopupMenu(menu);
    // pos is in the editor's viewport coordinates, as customContextMenuRequested delivers it, so
    // it is mapped to global before popup.
    if (!menu->isEmpty())
        menu->popup(rve->viewport()->mapToGlobal(pos));
}
