/*
 * The short-essay module builds a toolbar, an input page (voice, rate, title, pack and a plain
 * editor) and a grid of stored essays, side by side in a splitter. The constructor only creates
 * widgets and actions. InitModuleLayout then restores the saved layout, fills the boxes from
 * IniOptions and the shared pack list in dmMain, and only after that connects the change handlers.
 * All stored essays go through dmMain->qryShortEssay, which GetData reopens, either with given SQL
 * or filtered by the toolbar pack box. Actions that share a handler are told apart by their tag:
 * speech 0 is live, 1 is MP3, 2 is MP3 with the flag set; input 0 clears, 1 saves a new record, 2
 * updates.
 */
#include "listening/uFraModuleShortEssay.h"

#include "listening/uEmailSendOptions.h"
#include "listening/uMp3FileName.h"
#include "listening/uThd_ShortEssayEmail.h"

#include "core/uActionList.h"
#include "core/uDMMain.h"
#include "core/uDialogs.h"
#include "core/uFlowToolBar.h"
#include "core/uGuard.h"
#include "core/uIniOptions.h"
#include "core/uMyInputBox.h"
#include "core/uPropertyStore.h"
#include "core/uSpeechBar.h"
#include "core/uWinPublic.h"
#include "listening/uEditorLines.h"
#include "listening/uExternalText.h"
#include "listening/uInputLineSpacing.h"
#include "listening/uListeningBar.h"
#include "listening/uStoredListGrid.h"
#include "listening/uThd_ShortEssay.h"

#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A caption of the input page that names its field.
QLabel* fieldLabel(const QString& text, QWidget* field)
{
    // The label takes the field's parent, so the field must already have one. The buddy link sends
    // the label's mnemonic focus to the field.
    auto* label = new QLabel(text, field->parentWidget());
    label->setBuddy(field);
    return label;
}

} // namespace

// The params list is cleared first, so the caller gets only this query's bindings. The all-packs
// entry gives no where clause: "select * from tb_ShortEssay  order by insDate Desc" with no
// params. Any other text, even an empty one, binds one parameter: a pack "P" gives "... where
// pack=? order by insDate Desc" with params ["P"].
QString ShortEssayListSql(const QString& filter, QVariantList* params)
{
    params->clear();
    QString condition;
    if (filter != QStringView(AllPacksFilter)) {
        condition = QStringLiteral("where pack=?");
        params->append(filter);
    }
    return QStringLiteral("select * from tb_ShortEssay %1 order by insDate Desc").arg(condition);
}

TfraModuleShortEssay::TfraModuleShortEssay(QWidget* parent)
    : TfraModuleBase(parent)
{
    setObjectName(QStringLiteral("fraModuleShortEssay"));
    QStyle* st = style();

    // The tag defaults to 0 and is what the shared handlers switch on.
    const auto add = [this](const char* name, const char* caption, int tag = 0) {
        return actlstModule->addAction(QLatin1String(name), QString::fromUtf8(caption), tag);
    };
    actSpeech_Dictate = add("actSpeech_Dictate", "朗读", 0);
    actSpeech_CreateMp3 = add("actSpeech_CreateMp3", "生成Mp3", 1);
    actSpeech_CreateMp3Email = add("actSpeech_CreateMp3Email", "生成Mp3并邮件", 2);
    actEmail_Set = add("actEmail_Set", "详细设置");
    // Stop and pause/resume come from the shared speech bar rather than being created here.
    speechBar = new TSpeechBar(actlstModule);
    actSpeech_Stop = speechBar->actSpeech_Stop;
    actSpeech_PauseResume = speechBar->actSpeech_PauseResume;
    actInput_Save = add("actInput_Save", "保存", 1);
    actInput_Update = add("actInput_Update", "更新", 2);
    actInput_Clear = add("actInput_Clear", "清除", 0);
    actInput_Open = add("actInput_Open", "打开文件");
    actInput_Open->setIcon(st->standardIcon(QStyle::SP_DialogOpenButton));
    SetListeningIcons({.dictate = actSpeech_Dictate, .createMp3 = actSpeech_CreateMp3,
        .createMp3Email = actSpeech_CreateMp3Email, .save = actInput_Save, .update = actInput_Update,
        .clear = actInput_Clear, .emailSettings = actEmail_Set});
    actList_Open = add("actList_Open", "打开");
    actList_Append = add("actList_Append", "追加");
    actList_Del = add("actList_Del", "删除");

    // All three speech actions reach one handler, which branches on the sender's tag.
    for (QAction* a : {actSpeech_Dictate, actSpeech_CreateMp3, actSpeech_CreateMp3Email})
        ConnectGuarded(a, &QAction::triggered, this, [this, a](auto&&...) { actSpeech_DictateExecute(a); });
    ConnectGuarded(actEmail_Set, &QAction::triggered, this, [this](auto&&...) { actEmail_SetExecute(); });
    // Save, update and clear also share one handler, so the empty-editor check there covers all
    // three.
    for (QAction* a : {actInput_Save, actInput_Update, actInput_Clear})
        ConnectGuarded(a, &QAction::triggered, this, [this, a](auto&&...) { actInput_ClearExecute(a); });
    ConnectGuarded(actInput_Open, &QAction::triggered, this, [this](auto&&...) { actInput_OpenExecute(); });
    ConnectGuarded(actList_Open, &QAction::triggered, this, [this](auto&&...) { actList_OpenExecute(); });
    ConnectGuarded(actList_Append, &QAction::triggered, this, [this](auto&&...) { actList_AppendExecute(); });
    ConnectGuarded(actList_Del, &QAction::triggered, this, [this](auto&&...) { actList_DelExecute(); });

    // Toolbar: a separator opens each group after the first.
    baritemEssayPack = new QComboBox(barModuleBase);
    baritemEssayPack->setObjectName(QStringLiteral("baritemEssayPack"));
    baritemEssayPack->setMinimumWidth(120);
    baritemEssayPack->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    barModuleBase->addWidget(BarCaption(QStringLiteral("素材分类："), barModuleBase, baritemEssayPack));
    barModuleBase->addWidget(baritemEssayPack);
    AddCaptionedActions(barModuleBase, QStringLiteral("音频："), {actSpeech_Dictate, actSpeech_CreateMp3, actSpeech_CreateMp3Email});
    barModuleBase->addSeparator();
    AddCaptionedActions(barModuleBase, QStringLiteral("朗读控制："), {actSpeech_Stop, actSpeech_PauseResume});
    barModuleBase->addSeparator();
    AddCaptionedActions(barModuleBase, QStringLiteral("录入编辑："), {actInput_Save, actInput_Update, actInput_Clear});
    barModuleBase->addSeparator();
    // "批量更改" has no operation: like an action without a handler, it is
    // offered disabled.
    actBatch_Edit = add("actBatch_Edit", "批量更改");
    actBatch_Edit->setIcon(st->standardIcon(QStyle::SP_FileDialogInfoView));
    actBatch_Edit->setEnabled(false);
    pmBatch = new QMenu(QStringLiteral("批量处理"), this);
    pmBatch->addAction(actBatch_Edit);
    btnBatch = new QToolButton(barModuleBase);
    btnBatch->setObjectName(QStringLiteral("btnBatch"));
    btnBatch->setText(pmBatch->title());
    btnBatch->setIcon(st->standardIcon(QStyle::SP_FileDialogDetailedView));
    btnBatch->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    btnBatch->setMenu(pmBatch);
    btnBatch->setPopupMode(QToolButton::InstantPopup);
    btnBatch->setAutoRaise(true);
    AddCaptionedWidget(barModuleBase, QStringLiteral("列表："), btnBatch);
    barModuleBase->addSeparator();
    baritemEmailRec = MailAddressField("baritemEmailRec", QStringLiteral("接收邮箱"), barModuleBase);
    baritemEmailSend = MailAddressField("baritemEmailSend", QStringLiteral("发送邮箱"), barModuleBase);
    AddEmailGroup(barModuleBase, baritemEmailRec, baritemEmailSend, actEmail_Set);
    barModuleBase->addSeparator();
    barModuleBase->addAction(actInput_Open);
    // The caption is changed only when the toolbar returns a button for the action.
    if (QToolButton* button = barModuleBase->buttonFor(actInput_Open))
        button->setText(QStringLiteral("打开外部文件"));

    // Input page.
    pcInput = new QTabWidget;
    pcInput->setObjectName(QStringLiteral("pcInput"));
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsInput"));
    pcInput->addTab(page, QStringLiteral("录入短文（素材）"));
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(4, 4, 4, 4);
    auto* rows = new QGridLayout;
    cbbVoice = new QComboBox(page);
    cbbVoice->setObjectName(QStringLiteral("cbbVoice"));
    spinEdtRate = new QSpinBox(page);
    spinEdtRate->setObjectName(QStringLiteral("spinEdtRate"));
    // The rate box accepts values from -5 to 5.
    spinEdtRate->setRange(-5, 5);
    txtEdtTitle = new QLineEdit(page);
    txtEdtTitle->setObjectName(QStringLiteral("txtEdtTitle"));
    cbbPack = new QComboBox(page);
    cbbPack->setObjectName(QStringLiteral("cbbPack"));
    btnAddEssayPack = new QPushButton(st->standardIcon(QStyle::SP_FileDialogNewFolder), QStringLiteral("新增"), page);
    btnAddEssayPack->setObjectName(QStringLiteral("btnAddEssayPack"));
    rows->addWidget(fieldLabel(QStringLiteral("声音"), cbbVoice), 0, 0);
    rows->addWidget(cbbVoice, 0, 1);
    rows->addWidget(fieldLabel(QStringLiteral("语速"), spinEdtRate), 0, 2);
    rows->addWidget(spinEdtRate, 0, 3);
    rows->addWidget(fieldLabel(QStringLiteral("标题"), txtEdtTitle), 1, 0);
    rows->addWidget(txtEdtTitle, 1, 1, 1, 3);
    rows->addWidget(fieldLabel(QStringLiteral("分类"), cbbPack), 2, 0);
    rows->addWidget(cbbPack, 2, 1);
    rows->addWidget(btnAddEssayPack, 2, 2, 1, 2);
    rows->setColumnStretch(1, 1);
    pageLayout->addLayout(rows);
    // A plain editor that follows the skin; only its text is ever stored.
    richEdtInput = new QTextEdit(page);
    richEdtInput->setObjectName(QStringLiteral("richEdtInput"));
    richEdtInput->setAcceptRichText(false);
    // The editor's accessible name is the input tab's caption.
    richEdtInput->setAccessibleName(pcInput->tabText(0));
    pageLayout->addWidget(richEdtInput, 1);

    // List.
    grpList = new QGroupBox(QStringLiteral("短文（素材）列表"));
    grpList->setObjectName(QStringLiteral("grpList"));
    auto* listLayout = new QVBoxLayout(grpList);
    listLayout->setContentsMargins(2, 2, 2, 2);
    tbViewList = new QTableView(grpList);
    tbViewList->setObjectName(QStringLiteral("tbViewList"));
    tbViewList->setAccessibleName(grpList->title());
    // The grid binds the view to qryShortEssay and gives each row buttons for open, append and
    // delete. Its model, button delegate and content popup are also kept as separate members.
    m_grid = SetUpStoredListGrid(tbViewList, dmMain->qryShortEssay, {actList_Open, actList_Append, actList_Del});
    listModel = m_grid.model;
    listButtons = m_grid.buttons;
    contentPopup = m_grid.contentPopup;
    listLayout->addWidget(tbViewList);

    split1 = new QSplitter(Qt::Horizontal);
    split1->setObjectName(QStringLiteral("split1"));
    // Neither pane can be collapsed. Stretch factor 1 on the list means extra width goes to the
    // list, not the input page.
    split1->setChildrenCollapsible(false);
    split1->addWidget(pcInput);
    split1->addWidget(grpList);
    split1->setStretchFactor(1, 1);
    moduleLayout()->addWidget(split1, 1);

    // The toolbar filter entries: the all-packs entry followed by every known pack, filled in
    // InitModuleLayout.
    filterItems = new TComboItems(this);
}

TfraModuleShortEssay::~TfraModuleShortEssay() = default;

void TfraModuleShortEssay::FillCombo(QComboBox* box, const QStringList& items, const QString& text)
{
    // Signals are blocked, so refilling the box never fires the store or reload handlers. If the
    // text is not in the items, findText gives -1 and the box is left with no selection.
    const QSignalBlocker blocker(box);
    box->clear();
    box->addItems(items);
    box->setCurrentIndex(box->findText(text));
}

// With an empty pack nothing is added and the index becomes -1, which leaves no pack selected.
void TfraModuleShortEssay::SelectPack(const QString& pack)
{
    // An essay keeps its pack also when the pack list no longer holds it, so
    // that "更新" does not empty it.
    if (!pack.isEmpty() && cbbPack->findText(pack) < 0)
        cbbPack->addItem(pack);
    cbbPack->setCurrentIndex(cbbPack->findText(pack));
}

void TfraModuleShortEssay::InitModuleLayout()
{
    pcInput->setCurrentIndex(0);
    // 420 is only the starting width; the property store's restore below can override it.
    pcInput->resize(420, pcInput->height());
    richEdtInput->clear();
    new TInputLineSpacing(richEdtInput);

    propertiesStoreModule->addWidth(QStringLiteral("pcInput"), pcInput);
    propertiesStoreModule->addColumns(QStringLiteral("tbViewList"), tbViewList->horizontalHeader());
    propertiesStoreModule->setStorageName(AppPath + QStringLiteral("LayoutShortEssay"));
    propertiesStoreModule->setActive(true);
    propertiesStoreModule->restore();
    // Grid layout is taken after restore, so it sees the restored column widths.
    TakeStoredListLayout(m_grid, tbViewList);

    // The all-packs entry always comes first. If the stored filter pack is no longer listed,
    // FillCombo leaves the box empty, and GetData then filters on an empty pack.
    filterItems->setItems(QStringList(QString::fromUtf16(AllPacksFilter)) << dmMain->cbbItemEssayPack->items());
    FillCombo(baritemEssayPack, filterItems->items(), IniOptions->ShortEssayCurFilterPack);

    BindVoiceBox(cbbVoice, &IniOptions->ShortEssayVoice);
    BindRateBox(spinEdtRate, &IniOptions->ShortEssayRate);
    // The default title is today's date as yyyy-MM-dd, followed by the essay caption.
    txtEdtTitle->setText(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 短文"));
    FillCombo(cbbPack, dmMain->cbbItemEssayPack->items(), IniOptions->ShortEssayCurPack);
    baritemEmailRec->setText(IniOptions->EmailRec);
    baritemEmailSend->setText(IniOptions->EmailSend);

    // The handlers go on only now, so set-up neither stores nor reloads.
    ConnectGuarded(baritemEssayPack, &QComboBox::currentIndexChanged, this,
        [this](auto&&...) { baritemEssayPackPropertiesChange(); });
    connect(cbbPack, &QComboBox::currentIndexChanged, this, [this] { cbbPackPropertiesChange(); });
    connect(btnAddEssayPack, &QPushButton::clicked, this, [this] { RunGuarded([this] { btnAddEssayPackClick(); }); });
    // A pack added elsewhere (or a restore) reaches the pack box.
    connect(dmMain->cbbItemEssayPack, &TComboItems::changed, this, [this] {
        // The current pack is saved before the refill and selected again afterwards. If the
        // refilled list lacks it, SelectPack adds it back. Blocking keeps this from writing to
        // IniOptions.
        const QString pack = cbbPack->currentText();
        FillCombo(cbbPack, dmMain->cbbItemEssayPack->items(), pack);
        const QSignalBlocker blocker(cbbPack);
        SelectPack(pack);
    });
}

void TfraModuleShortEssay::OpenModule()
{
    // The mail fields are re-read from IniOptions on every open, since the settings dialog or
    // other modules may have changed them.
    baritemEmailRec->setText(IniOptions->EmailRec);
    baritemEmailSend->setText(IniOptions->EmailSend);
    GetData();
}

void TfraModuleShortEssay::StoreLayout()
{
    propertiesStoreModule->store();
}

void TfraModuleShortEssay::GetData(const QString& isql, const QVariantList& params)
{
    // A non-empty isql is run as given with its params. Otherwise the list is rebuilt from the
    // toolbar filter.
    if (!isql.isEmpty()) {
        ReOpenQuery(*dmMain->qryShortEssay, isql, params);
        return;
    }
    QVariantList filterParams;
    const QString sql = ShortEssayListSql(baritemEssayPack->currentText(), &filterParams);
    ReOpenQuery(*dmMain->qryShortEssay, sql, filterParams);
}

void TfraModuleShortEssay::baritemEssayPackPropertiesChange()
{
    // The filter is stored before the reload, so the next start opens on the same pack.
    IniOptions->ShortEssayCurFilterPack = baritemEssayPack->currentText();
    GetData();
}

void TfraModuleShortEssay::cbbPackPropertiesChange()
{
    IniOptions->ShortEssayCurPack = cbbPack->currentText();
}

void TfraModuleShortEssay::btnAddEssayPackClick()
{
    const QString pack = MyInputBox(QStringLiteral("短文分类编辑"), QStringLiteral("请输入新的短文分类"),
                                    QStringLiteral("新分类"));
    // Cancelling or entering nothing leaves everything unchanged.
    if (pack.isEmpty())
        return;
    TComboItems* packs = dmMain->cbbItemEssayPack;
    // Duplicates are never added. The list is re-sorted after each addition.
    if (!packs->items().contains(pack)) {
        packs->append(pack);
        packs->sort();
    }
    if (!filterItems->items().contains(pack)) {
        filterItems->append(pack);
        filterItems->sort();
        // The refill keeps the current filter and fires no reload because signals are blocked.
        FillCombo(baritemEssayPack, filterItems->items(), baritemEssayPack->currentText());
    }
    cbbPack->setCurrentIndex(cbbPack->findText(pack));
    // If this selection changes the index, the connected handler stores the new filter and reloads
    // the list showing only that pack.
    baritemEssayPack->setCurrentIndex(baritemEssayPack->findText(pack));
}

void TfraModuleShortEssay::actSpeech_DictateExecute(QAction* Sender)
{
    // An editor with no lines is rejected before any tag is looked at.
    const QStringList lines = EditorLines(richEdtInput);
    if (lines.isEmpty()) {
        ShowWarning(QStringLiteral("请录入听写内容！"));
        return;
    }
    const int tag = TActionList::tag(Sender);
    if (tag == 0) {
        // Tag 0 starts live reading on a thread object that is not kept here.
        new TThd_ShortEssay(false, lines);
        return;
    }
    // Tags 1 and 2 both ask for a file name, and an empty name cancels. Only tag 2 sets the first
    // flag of the MP3 thread.
    const QString fileName = AskMp3FileName();
    if (!fileName.isEmpty())
        TThd_ShortEssayEmail::Create(tag == 2, fileName, lines);
}

void TfraModuleShortEssay::actEmail_SetExecute()
{
    // The toolbar fields are refreshed only when the dialog reports acceptance.
    if (TfrmEmailSendOptions::Execute(this)) {
        baritemEmailRec->setText(IniOptions->EmailRec);
        baritemEmailSend->setText(IniOptions->EmailSend);
    }
}

void TfraModuleShortEssay::actInput_ClearExecute(QAction* Sender)
{
    // This check runs before the tag switch, so clear, save and update all warn on an empty
    // editor.
    if (EditorLines(richEdtInput).isEmpty()) {
        ShowWarning(QStringLiteral("没有内容！"));
        return;
    }
    switch (TActionList::tag(Sender)) {
    case 0:
        if (ShowConfirm(QStringLiteral("确认要清除所有编辑内容吗？")) == DialogService::mrYes)
            richEdtInput->clear();
        break;
    case 1:
        SaveAsNewRecord();
        break;
    case 2:
        UpdateCurrentRecord();
        break;
    default:
        break;
    }
}

void TfraModuleShortEssay::SaveAsNewRecord()
{
    // Whitespace is trimmed, so a title of spaces counts as empty.
    const QString title = txtEdtTitle->text().trimmed();
    if (title.isEmpty()) {
        ShowWarning(QStringLiteral("请填入短文标题！"));
        return;
    }
    Dataset& q = *dmMain->qryShortEssay;
    // A closed list is opened with the current filter first, so the insert has a dataset to go
    // into.
    if (!q.isOpen())
        GetData();
    // The new essay goes on top of the open list and stays there, current,
    // whatever the filter: reloading the list would drop an essay of another
    // pack and leave "更新" on a different one.
    q.first();
    q.insert();
    // The pack is whatever the pack box shows, which may be empty when nothing is selected.
    q.setValue(QStringLiteral("ID"), NewRecordId());
    q.setValue(QStringLiteral("Title"), title);
    q.setValue(QStringLiteral("Content"), EditorStoredText(richEdtInput));
    q.setValue(QStringLiteral("InsDate"), QDate::currentDate());
    q.setValue(QStringLiteral("Pack"), cbbPack->currentText());
    // If posting fails, the pending insert is cancelled instead of being left open.
    PostOrCancel(q);
}

void TfraModuleShortEssay::UpdateCurrentRecord()
{
    Dataset& q = *dmMain->qryShortEssay;
    // With no current record there is nothing to overwrite, so this falls back to saving,
    // including its title check.
    if (!q.isOpen() || q.isEmpty()) {
        SaveAsNewRecord();
        return;
    }
    if (ShowConfirm(QStringLiteral("确定要覆盖当前记录内容吗？")) != DialogService::mrYes)
        return;
    // Only title, content and pack are rewritten. ID and insertion date keep their stored values.
    q.edit();
    q.setValue(QStringLiteral("title"), txtEdtTitle->text().trimmed());
    q.setValue(QStringLiteral("content"), EditorStoredText(richEdtInput));
    q.setValue(QStringLiteral("Pack"), cbbPack->currentText());
    PostOrCancel(q);
}

void TfraModuleShortEssay::actInput_OpenExecute()
{
    // Only .txt and .rtf files are offered. An empty name means the dialog was cancelled.
    const QString fileName = dialogs().openFileName(QStringLiteral("打开文件"), QString(),
                                                    QStringLiteral("外部文件(*.txt *.rtf)"));
    if (fileName.isEmpty())
        return;
    // The loaded text replaces the editor's content outright, without a confirmation.
    SetEditorText(richEdtInput, LoadExternalText(fileName));
}

void TfraModuleShortEssay::actList_OpenExecute()
{
    Dataset& q = *dmMain->qryShortEssay;
    if (!q.isOpen() || q.isEmpty())
        return;
    // Confirmation is asked only when the editor has lines. Declining leaves both the editor and
    // the title untouched.
    if (!EditorLines(richEdtInput).isEmpty()) {
        if (ShowConfirm(QStringLiteral("打开记录将清除掉编辑框内现有内容，是否继续？")) != DialogService::mrYes)
            return;
        richEdtInput->clear();
    }
    txtEdtTitle->setText(q.text(QStringLiteral("Title")));
    AddEditorLines(richEdtInput, TextLines(q.text(QStringLiteral("content"))));
    // The record's pack is selected even if the pack list lacks it. The explicit store that
    // follows still records it when the index did not change and no signal fired.
    SelectPack(q.text(QStringLiteral("pack")));
    cbbPackPropertiesChange();
}

void TfraModuleShortEssay::actList_AppendExecute()
{
    Dataset& q = *dmMain->qryShortEssay;
    if (!q.isOpen() || q.isEmpty())
        return;
    // An empty first entry goes before the record's lines, so appended text starts after a blank
    // line. The title and pack are left as they are.
    AddEditorLines(richEdtInput, QStringList(QString()) << TextLines(q.text(QStringLiteral("content"))));
}

void TfraModuleShortEssay::actList_DelExecute()
{
    // Only the grid's current record is removed.
    DeleteCurRecord(*dmMain->qryShortEssay);
}
