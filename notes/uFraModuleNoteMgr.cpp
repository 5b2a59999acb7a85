/*
 * Builds and drives the note manager: a sortable, multi-select list over dmMain's note query, a
 * read-only display of the focused note with a detail pane for linked items, a toolbar of filter,
 * voice and batch options, and a popup menu. The constructor makes the actions and the list, and
 * InitModuleLayout must run afterwards to build the toolbar, popup and row buttons from the
 * actions present then, arrange the columns and restore the stored layout. The query's current
 * record and the grid's current row follow each other both ways, and m_syncing stops the echo.
 * Handlers mostly open a dialog, write through the query or SQL, then reopen the query.
 */
#include "notes/uFraModuleNoteMgr.h"

#include "core/uColumnChooser.h"
#include "core/uColumnFit.h"
#include "core/uActionList.h"
#include "core/uDMMain.h"
#include "core/uDevPublic.h"
#include "core/uDialogs.h"
#include "core/uFlowToolBar.h"
#include "core/uGridView.h"
#include "core/uGuard.h"
#include "core/uIniOptions.h"
#include "core/uPropertyStore.h"
#include "core/uRvePublic.h"
#include "core/uSpeechBar.h"
#include "core/uVoiceNames.h"
#include "core/uWinPublic.h"
#include "docexport/uFraModuleExportLocal.h"
#include "docexport/uPrintOptions.h"
#include "docexport/uPrintPreview.h"
#include "docexport/ufraRTFDoc.h"
#include "notes/uBatchChange.h"
#include "notes/uEditNote.h"
#include "notes/uNoteDocument.h"
#include "notes/uNoteExchange.h"
#include "notes/uRvePaper.h"
#include "notes/uSelPack.h"
#include "notes/uCLS_Note.h"
#include "notes/uCLS_Phrase.h"
#include "notes/uCLS_Sentence.h"
#include "notes/uCLS_Word.h"
#include "notes/uNoteDisplay.h"
#include "notes/uNoteListModel.h"
#include "notes/uNoteProperties.h"
#include "notes/uReciteOptions.h"
#include "notes/uFocusSelectionDelegate.h"
#include "notes/uRowActionsDelegate.h"
#include "platform/db/Dataset.h"
#include "platform/db/SqlTransaction.h"
#include "platform/richtext/RichEditor.h"
#include "platform/speech/SpVoice.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

TfraModuleNoteMgr* fraModuleNoteMgr = nullptr;

namespace {

// First item of the pack filter. When it is chosen, GetData loads every note with no pack
// condition, and InitPackItems falls back to it when the filter has no value yet.
const QString AllPacks = QStringLiteral("全部");

// The row buttons, the popup menu (nullptr: a separator) and the toolbar's
// batch group, by action name; actions that another part of the program
// provides appear once they are added.
const QList<const char*> RowButtonActions = {"actNoteRecite", "actCreateFile", "actNoteEmail", "actNoteEdit", "actNoteDelete"};
// CreatePopupMenu turns each nullptr into at most one separator, placed only before a present
// action that follows one already in the menu, so missing or hidden actions leave no leading,
// trailing or doubled separators.
const QList<const char*> PopupActions = {"actNote_New", nullptr, "actNote_Print", "actNoteRecite", "actCreateFile",
    "actNoteEmail", nullptr, "actNote_UpdateProperties", "actNoteEdit", nullptr, "actNoteDelete"};
const QList<const char*> BatchActions
    = {"actNote_BatchExport", "actNote_Import", "actNote_BatchPrint", "actNote_BatchChange", "actNote_PrintOptions"};

// Field columns in the order the list shows them, with their widths; the
// others (id, pack, riqi_u) are hidden.
const std::pair<const char*, int> ShownColumns[] = {
    {"title", 118}, {"source", 49}, {"riqi_c", 47}, {"leiXing", 38}, {"remark", 37}};

// The list pane's first width (the pupil may drag it; it is stored).
constexpr int NoteListWidth = 520;

// The object name lets the label be found by name like the other bar items.
QLabel* barLabel(const QString& text, const char* name, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

// A bar item with its caption in front.
QWidget* captioned(const QString& caption, QWidget* item, QWidget* parent)
{
    // The zero margins keep the pair as tall as the bare item, and the buddy ties the label to the
    // item it captions.
    auto* box = new QWidget(parent);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto* label = new QLabel(caption, box);
    label->setBuddy(item);
    // Named also while it is empty, as a voice box without voices.
    item->setAccessibleName(caption);
    layout->addWidget(label);
    layout->addWidget(item);
    return box;
}

QIcon standardIcon(QStyle::StandardPixmap pixmap)
{
    return QApplication::style()->standardIcon(pixmap);
}

} // namespace

// CreateActions and CreateNoteList must come first: split1 takes pcNav, which CreateNoteList
// makes, and the toolbar, popup and row buttons are built later from the actions made here.
TfraModuleNoteMgr::TfraModuleNoteMgr(QWidget* parent)
    : TfraModuleBase(parent)
{
    setObjectName(QStringLiteral("fraModuleNoteMgr"));
    CreateActions();
    CreateNoteList();

    pcRV = new QStackedWidget(this);
    pcRV->setObjectName(QStringLiteral("pcRV"));
    tsRV = new QWidget(pcRV);
    tsRV->setObjectName(QStringLiteral("tsRV"));
    pcRV->addWidget(tsRV);
    split2 = new QSplitter(Qt::Vertical, tsRV);
    split2->setObjectName(QStringLiteral("split2"));
    rvDisplay = new RichEditor(split2);
    rvDisplay->setObjectName(QStringLiteral("rvDisplay"));
    rveAttach = new RichEditor(split2);
    rveAttach->setObjectName(QStringLiteral("rveAttach"));
    rvDisplay->setAccessibleName(QStringLiteral("笔记内容"));
    rveAttach->setAccessibleName(QStringLiteral("详细内容"));
    split2->addWidget(rvDisplay);
    split2->addWidget(rveAttach);
    UseActiveBorderPaper(rvDisplay);
    UseActiveBorderPaper(rveAttach);
    // Neither pane can be collapsed by dragging; the detail pane disappears only through
    // hideDetailPane, which also hides its handle.
    split2->setCollapsible(0, false);
    split2->setCollapsible(1, false);
    auto* rvLayout = new QVBoxLayout(tsRV);
    rvLayout->setContentsMargins(0, 0, 0, 0);
    rvLayout->addWidget(split2);

    split1 = new QSplitter(Qt::Horizontal, this);
    split1->setObjectName(QStringLiteral("split1"));
    split1->addWidget(pcNav);
    split1->addWidget(pcRV);
    split1->setCollapsible(0, false);
    // Extra width goes to the display side, so the note list keeps its width when the frame grows.
    split1->setStretchFactor(1, 1);
    moduleLayout()->addWidget(split1, 1);

    rvDisplay->setReadOnly(true);
    rvDisplay->setFrameShape(QFrame::NoFrame);
    rvDisplay->rtDocument()->setStyles(NoteListStyles());
    rveAttach->setReadOnly(true);
    rveAttach->rtDocument()->setStyles(NoteListStyles());
    // The tag of the clicked item decides in rvDisplayJump whether a word, phrase or sentence is
    // shown in the detail pane or a text is spoken.
    connect(rvDisplay, &RichEditor::jumpClicked, this, [this](const RtItem& item) {
        RunGuarded([&] { rvDisplayJump(item); });
    });
}

void TfraModuleNoteMgr::CreateActions()
{
    auto add = [this](QAction*& action, const char* name, const QString& caption, QStyle::StandardPixmap icon,
                   void (TfraModuleNoteMgr::*handler)()) {
        // The handler member pointer is captured by value and called on this frame when the action
        // fires; AddCommand puts the action into actlstModule, where presentActions and the popup
        // find it by name.
        action = AddCommand(QString::fromLatin1(name), caption, 0, standardIcon(icon), [this, handler] { (this->*handler)(); });
    };
    add(actNote_New, "actNote_New", QStringLiteral("新建笔记"), QStyle::SP_FileIcon, &TfraModuleNoteMgr::actNote_NewExecute);
    add(actNote_BatchChange, "actNote_BatchChange", QStringLiteral("批量设定笔记"), QStyle::SP_FileDialogDetailedView,
        &TfraModuleNoteMgr::actNote_BatchChangeExecute);
    add(actNote_UpdateProperties, "actNote_UpdateProperties", QStringLiteral("修改笔记属性"),
        QStyle::SP_FileDialogInfoView, &TfraModuleNoteMgr::actNote_UpdatePropertiesExecute);
    add(actNote_Resort, "actNote_Resort", QStringLiteral("刷新数据"), QStyle::SP_BrowserReload,
        &TfraModuleNoteMgr::actNote_ResortExecute);
    add(actNote_Search, "actNote_Search", QStringLiteral("查找并显示"), QStyle::SP_FileDialogContentsView,
        &TfraModuleNoteMgr::actNote_SearchExecute);
    add(actSpeech_Options, "actSpeech_Options", QStringLiteral("详细设置"), QStyle::SP_FileDialogListView,
        &TfraModuleNoteMgr::actSpeech_OptionsExecute);
    add(actDisp_HideHelp, "actDisp_HideHelp", QString(), QStyle::SP_TitleBarCloseButton,
        &TfraModuleNoteMgr::actDisp_HideHelpExecute);
    add(actNoteRecite, "actNoteRecite", QStringLiteral("听写"), QStyle::SP_MediaVolume,
        &TfraModuleNoteMgr::actNoteReciteExecute);
    add(actNoteDelete, "actNoteDelete", QStringLiteral("删除"), QStyle::SP_TrashIcon,
        &TfraModuleNoteMgr::actNoteDeleteExecute);
    add(actNoteEdit, "actNoteEdit", QStringLiteral("编辑笔记内容"), QStyle::SP_FileDialogDetailedView,
        &TfraModuleNoteMgr::actNoteEditExecute);
    // AddCommand made the tooltip equal to the long caption; here the tooltip alone is shortened,
    // and menus keep the long caption.
    actNoteEdit->setToolTip(QStringLiteral("编辑"));
    add(actNote_BatchPrint, "actNote_BatchPrint", QStringLiteral("批量打印"), QStyle::SP_DialogSaveButton,
        &TfraModuleNoteMgr::actNote_BatchPrintExecute);
    add(actNote_Print, "actNote_Print", QStringLiteral("打印预览"), QStyle::SP_FileDialogContentsView,
        &TfraModuleNoteMgr::actNote_PrintExecute);
    add(actNote_PrintOptions, "actNote_PrintOptions", QStringLiteral("打印设置"), QStyle::SP_FileDialogListView,
        &TfraModuleNoteMgr::actNote_PrintOptionsExecute);
    add(actNote_BatchExport, "actNote_BatchExport", QStringLiteral("批量导出"), QStyle::SP_ArrowUp,
        &TfraModuleNoteMgr::actNote_BatchExportExecute);
    add(actNote_Import, "actNote_Import", QStringLiteral("批量导入"), QStyle::SP_ArrowDown,
        &TfraModuleNoteMgr::actNote_ImportExecute);
    // The speech bar is built on the same action list; CreateToolBar later places its stop and
    // pause/resume actions.
    speechBar = new TSpeechBar(actlstModule);
}

void TfraModuleNoteMgr::CreateNoteList()
{
    pcNav = new QStackedWidget(this);
    pcNav->setObjectName(QStringLiteral("pcNav"));
    tsNote = new QWidget(pcNav);
    tsNote->setObjectName(QStringLiteral("tsNote"));
    pcNav->addWidget(tsNote);
    grdNoteList = new QTableView(tsNote);
    grdNoteList->setObjectName(QStringLiteral("grdNoteList"));
    grdNoteList->setAccessibleName(QStringLiteral("笔记列表"));
    auto* navLayout = new QVBoxLayout(tsNote);
    navLayout->setContentsMargins(0, 0, 0, 0);
    navLayout->addWidget(grdNoteList);

    Dataset* qryNote = dmMain->qryNote;
    tbViewNoteList = new TGridView(grdNoteList, qryNote, true, this);
    tbViewNoteList->setObjectName(QStringLiteral("tbViewNoteList"));
    auto* model = new TNoteListModel(tbViewNoteList, this);
    grdNoteList->setModel(model);
    grdNoteList->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdNoteList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grdNoteList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdNoteList->setSortingEnabled(true);
    grdNoteList->setContextMenuPolicy(Qt::CustomContextMenu);
    // Fixed row heights keep the row buttons in the operate column the same size in every row.
    grdNoteList->verticalHeader()->setDefaultSectionSize(26);
    grdNoteList->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grdNoteList->horizontalHeader()->setFixedHeight(32);
    // Columns are fitted to the view's width, none going below what leastColumnWidth gives for it.
    FitColumnsToWidth(grdNoteList, {}, [this](int column) { return leastColumnWidth(column); });
    // The row indicator only marks the focused row: the numbers stand in "#".
    grdNoteList->verticalHeader()->setFixedWidth(12);
    // "#" and the tick column are narrower than a header's usual least.
    grdNoteList->horizontalHeader()->setMinimumSectionSize(20);
    // A column chooser on the header.
    grdNoteList->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grdNoteList->horizontalHeader(), &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        QHeaderView* header = grdNoteList->horizontalHeader();
        // The chooser offers only the columns from ChooserColumns, so hidden fields, the number
        // column and the tick column cannot be switched on.
        ShowColumnChooser(header, ChooserColumns(), header->mapToGlobal(pos));
    });

    // The columns take their places and widths when the query first brings
    // them (the stored layout, connected later, then has the last word).
    connect(grdNoteList->horizontalHeader(), &QHeaderView::sectionCountChanged, this,
        [this](int oldCount, int newCount) {
            // Only a growing count triggers the arranging, that is, when the query brings its
            // columns; a shrinking count leaves the header as it is.
            if (newCount > oldCount)
                arrangeColumns();
        });
    // Starts with no actions; InitModuleLayout gives it the row actions once they are all present.
    m_rowButtons = new TRowActionsDelegate({}, this);
    // The selection shows only while the list has the focus.
    m_rowButtons->setSelectionOnlyWithFocus(true);
    // Serves every column; arrangeColumns resets the per-column delegates to nullptr so they fall
    // back to this one, and only the operate column gets m_rowButtons.
    grdNoteList->setItemDelegate(new TFocusSelectionDelegate(grdNoteList));
    connect(tbViewNoteList, &TGridView::tickHeaderClicked, this,
        [this] { ToggleCheckColumn(tbViewNoteList, tbViewNoteList->tickColumn()); });
    connect(grdNoteList, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        // Double-clicking goes through the action looked up by name, so nothing happens when the
        // action is missing or the click fell outside any row.
        if (QAction* edit = actlstModule->action(QStringLiteral("actNoteEdit")); edit && index.isValid())
            edit->trigger();
    });
    connect(grdNoteList->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this, qryNote](const QModelIndex& current) {
            // Skipped while showCurrentRecord moves the grid itself and while the query's controls
            // are disabled, so a grid reset during a reopen or locate cannot move the query back.
            if (m_syncing || !current.isValid() || qryNote->controlsDisabled())
                return;
            // The list can be sorted, so a visible row has to be mapped to its record: after a
            // sort by title, visible row 0 may be record 7, and then setRecNo(7) is called.
            const int record = tbViewNoteList->recordOfVisibleRow(current.row());
            if (record != qryNote->recNo())
                RunGuarded([&] { qryNote->setRecNo(record); });
        });
    connect(grdNoteList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
        [this] { tbViewNoteListSelectionChanged(); });
    connect(qryNote, &Dataset::currentRowChanged, this, [this, qryNote] {
        if (qryNote->controlsDisabled())
            return;
        // Each move of the query's record refreshes the grid's current row, the display and the
        // detail pane, except while controls are disabled.
        RunGuarded([this] { tbViewNoteListFocusedRecordChanged(); });
    });
    connect(qryNote, &Dataset::controlsEnabledChanged, this, [this](bool enabled) {
        // When the controls come back on, one refresh catches up on every move made while they
        // were off.
        if (enabled)
            RunGuarded([this] { tbViewNoteListFocusedRecordChanged(); });
    });
    // After each open the grid's current row is set to the query's record.
    connect(qryNote, &Dataset::afterOpen, this, [this] { showCurrentRecord(); });
}

void TfraModuleNoteMgr::CreateToolBar()
{
    QWidget* bar = barModuleBase;
    barModuleBase->setWindowTitle(QStringLiteral("朗读选项工具栏"));
    barDockCtrlModule->setMinimumHeight(107);
    // An edit item of the bar, with its caption in front when it has one;
    // a width of 0 lets it follow its content.
    auto item = [&]<typename T>(T* widget, const char* name, const QString& caption, int width) {
        widget->setObjectName(QString::fromLatin1(name));
        if (width > 0)
            widget->setFixedWidth(width);
        // An empty caption adds the widget alone; baritemLevel then gets its accessible name
        // separately.
        barModuleBase->addWidget(caption.isEmpty() ? widget : captioned(caption, widget, bar));
        return widget;
    };

    baritemNotePack = item(new QComboBox(bar), "baritemNotePack", QStringLiteral("笔记分类"), 0);
    baritemNotePack->setMinimumWidth(110);
    barModuleBase->addSeparator();
    barModuleBase->addAction(actNote_New);
    barModuleBase->addSeparator();

    barModuleBase->addWidget(barLabel(QStringLiteral("显示选项："), "baritemLbl2", bar));
    auto* display = new QWidget(bar);
    display->setObjectName(QStringLiteral("baritemDisplay"));
    auto* displayLayout = new QHBoxLayout(display);
    displayLayout->setContentsMargins(0, 0, 0, 0);
    baritemDisplay = new QButtonGroup(display);
    const QString options[] = {QStringLiteral("全部"), QStringLiteral("英译汉"), QStringLiteral("汉译英")};
    // The button ids 0, 1 and 2 are the values DisplayOption returns and
    // IniOptions->DictateNoteDisplay stores, so the order of options matters.
    for (int value = 0; value < 3; ++value) {
        auto* radio = new QRadioButton(options[value], display);
        baritemDisplay->addButton(radio, value);
        displayLayout->addWidget(radio);
    }
    barModuleBase->addWidget(display);
    barModuleBase->addSeparator();

    barModuleBase->addWidget(barLabel(QStringLiteral("批量处理："), "baritem1", bar));
    // Only batch actions present and visible at this moment are placed; presentActions keeps the
    // order of BatchActions.
    for (QAction* action : presentActions(BatchActions))
        barModuleBase->addAction(action);
    barModuleBase->addSeparator();

    barModuleBase->addWidget(barLabel(QStringLiteral("邮箱设定："), "baritemLBL5", bar));
    baritemEmailRec = item(new QLineEdit(bar), "baritemEmailRec", QStringLiteral("接收邮箱"), 160);
    baritemEmailSend = item(new QLineEdit(bar), "baritemEmailSend", QStringLiteral("发送邮箱"), 160);
    // Only shown here; InitModuleLayout fills them from IniOptions.
    baritemEmailRec->setReadOnly(true);
    baritemEmailSend->setReadOnly(true);
    for (QAction* action : presentActions({"actEmail_Options"}))
        barModuleBase->addAction(action);
    barModuleBase->addSeparator();

    barModuleBase->addWidget(barLabel(QStringLiteral("语音选项："), "baritemLblSpeech", bar));
    baritemChi = item(new QComboBox(bar), "baritemChi", QStringLiteral("中文"), 200);
    baritemEng = item(new QComboBox(bar), "baritemEng", QStringLiteral("英文"), 200);
    baritemRate = item(new QSpinBox(bar), "baritemRate", QStringLiteral("语速"), 48);
    barModuleBase->addAction(actSpeech_Options);
    barModuleBase->addSeparator();

    barModuleBase->addWidget(barLabel(QStringLiteral("播放控制："), "baritemLbl1", bar));
    barModuleBase->addAction(speechBar->actSpeech_Stop);
    barModuleBase->addAction(speechBar->actSpeech_PauseResume);
    barModuleBase->addSeparator();

    barModuleBase->addWidget(barLabel(QStringLiteral("按层级进行检索："), "baritem2", bar));
    baritemOperator = item(new QComboBox(bar), "baritemOperator", QStringLiteral("层级"), 48);
    // LevelOpFromText parses these texts when a search runs; a text it does not know stops the
    // search.
    baritemOperator->addItems({QStringLiteral(">"), QStringLiteral("="), QStringLiteral("<")});
    baritemLevel = item(new QSpinBox(bar), "baritemLevel", QString(), 66);
    baritemLevel->setAccessibleName(QStringLiteral("层级值"));
    // The range limits the level that RunLevelSearch receives to 0 to 10000, starting at 1.
    baritemLevel->setRange(0, 10000);
    baritemLevel->setValue(1);
    barModuleBase->addAction(actNote_Search);
}

void TfraModuleNoteMgr::CreatePopupMenu()
{
    pm1 = new QMenu(this);
    pm1->setObjectName(QStringLiteral("pm1"));
    // Set at each nullptr only when something is already in the menu, and used up by the next
    // present action. If every action between two nullptrs is missing, the second nullptr just
    // sets the flag again, so one separator results.
    bool separatorDue = false;
    for (const char* name : PopupActions) {
        if (!name) {
            separatorDue = !pm1->isEmpty();
            continue;
        }
        if (QAction* action = actlstModule->action(QString::fromLatin1(name)); action && action->isVisible()) {
            if (separatorDue)
                pm1->addSeparator();
            separatorDue = false;
            pm1->addAction(action);
        }
    }
    // Positions are in viewport coordinates, hence the mapping through the viewport instead of the
    // table.
    connect(grdNoteList, &QWidget::customContextMenuRequested, this,
        [this](const QPoint& pos) { pm1->popup(grdNoteList->viewport()->mapToGlobal(pos)); });
}

// Keeps the order of names and drops each name that the action list does not hold or whose action
// is hidden.
QList<QAction*> TfraModuleNoteMgr::presentActions(const QList<const char*>& names) const
{
    QList<QAction*> actions;
    for (const char* name : names)
        if (QAction* action = actlstModule->action(QString::fromLatin1(name)); action && action->isVisible())
            actions.append(action);
    return actions;
}

QAction* TfraModuleNoteMgr::AddCommand(const QString& name, const QString& caption, int tag, const QIcon& icon,
    std::function<void()> handler)
{
    QAction* action = actlstModule->addAction(name, caption, tag);
    action->setIcon(icon);
    action->setToolTip(caption);
    // The checked flag of triggered is ignored; the moved handler runs once for each trigger.
    ConnectGuarded(action, &QAction::triggered, this, [handler = std::move(handler)](bool) { handler(); });
    return action;
}

// The toolbar, popup and row buttons take only the actions present and visible at this call, so
// visibility must be settled first; recite is visible only when StartDictation is set.
void TfraModuleNoteMgr::InitModuleLayout()
{
    actNoteRecite->setVisible(bool(StartDictation));
    CreateToolBar();
    CreatePopupMenu();
    const QList<QAction*> rowActions = presentActions(RowButtonActions);
    m_rowButtons->setActions(rowActions);
    // A row's default action is recite when it is available and none otherwise.
    m_rowButtons->setDefaultAction(actNoteRecite->isVisible() ? actNoteRecite : nullptr, grdNoteList);
    static_cast<TNoteListModel*>(grdNoteList->model())->setOperateText(m_rowButtons->buttonsText());
    pcNav->setCurrentWidget(tsNote);
    pcRV->setCurrentWidget(tsRV);
    hideDetailPane();
    // Room for the titles beside the row buttons, also in a 1024-pixel window.
    split1->setSizes({NoteListWidth, qMax(NoteListWidth, width() - NoteListWidth)});

    // The default column arrangement comes before restore, so a stored layout of the columns
    // overrides it.
    arrangeColumns();
    propertiesStoreModule->setStorageName(AppPath + QStringLiteral("LayoutNoteMgr"));
    propertiesStoreModule->setActive(true);
    propertiesStoreModule->addWidth(QStringLiteral("pcNav"), pcNav);
    propertiesStoreModule->addHeight(QStringLiteral("rveAttach"), rveAttach);
    propertiesStoreModule->addColumns(QStringLiteral("tbViewNoteList"), grdNoteList->horizontalHeader());
    // Restored only after every width, height and column set has been registered, so each gets its
    // stored value.
    propertiesStoreModule->restore();

    InitPackItems();
    BindVoiceBox(baritemChi, &IniOptions->DictateNoteChiVoice);
    BindVoiceBox(baritemEng, &IniOptions->DictateNoteEngVoice);
    BindRateBox(baritemRate, &IniOptions->DictateNoteRate);
    // The stored pack is chosen even when no note uses it, since setPackFilter then adds it to the
    // list.
    setPackFilter(IniOptions->NoteCurPack);
    {
        const QSignalBlocker blocker(baritemDisplay);
        if (QAbstractButton* option = baritemDisplay->button(IniOptions->DictateNoteDisplay))
            option->setChecked(true);
    }
    baritemEmailRec->setText(IniOptions->EmailRec);
    baritemEmailSend->setText(IniOptions->EmailSend);

    // The handlers are connected last, so filling the filter and the display option above triggers
    // no reload or redisplay.
    ConnectGuarded(baritemNotePack, &QComboBox::currentIndexChanged, this,
        [this](int) { baritemNotePackPropertiesChange(); });
    ConnectGuarded(baritemDisplay, &QButtonGroup::idClicked, this, [this](int) { baritemDisplayPropertiesChange(); });
}

void TfraModuleNoteMgr::arrangeColumns()
{
    auto* model = static_cast<TNoteListModel*>(grdNoteList->model());
    // With the row-button column at index 1 or below there are no field columns to place yet;
    // sectionCountChanged calls this again when the query brings them.
    if (model->operateColumn() <= 1)
        return;
    QHeaderView* header = grdNoteList->horizontalHeader();
    // Every column before the row buttons except the tick column is hidden first; the number
    // column and the fields of ShownColumns are shown again below, so id, pack, riqi_u and any
    // others stay hidden.
    for (int column = 0; column < model->operateColumn(); ++column)
        if (column != tbViewNoteList->tickColumn())
            grdNoteList->setColumnHidden(column, true);
    // "#" first, then the tick column, the fields and the row buttons.
    header->moveSection(header->visualIndex(model->numberColumn()), 0);
    header->setSectionResizeMode(model->numberColumn(), QHeaderView::Fixed);
    grdNoteList->setColumnWidth(model->numberColumn(), 25);
    grdNoteList->setColumnHidden(model->numberColumn(), false);
    header->moveSection(header->visualIndex(tbViewNoteList->tickColumn()), 1);
    header->setSectionResizeMode(tbViewNoteList->tickColumn(), QHeaderView::Fixed);
    grdNoteList->setColumnWidth(tbViewNoteList->tickColumn(), 23);
    int visual = 2;
    for (const auto& [field, width] : ShownColumns) {
        const int column = tbViewNoteList->columnOfField(QString::fromLatin1(field));
        // A field the query lacks is skipped and takes no slot; the next field moves into that
        // place.
        if (column < 0)
            continue;
        grdNoteList->setColumnHidden(column, false);
        grdNoteList->setColumnWidth(column, width);
        header->moveSection(header->visualIndex(column), visual++);
    }
    for (int column = 0; column < model->operateColumn(); ++column)
        grdNoteList->setItemDelegateForColumn(column, nullptr);
    grdNoteList->setItemDelegateForColumn(model->operateColumn(), m_rowButtons);
    // The row buttons never shrink under the fitting of the columns, and
    // take no more than the buttons need.
    header->setSectionResizeMode(model->operateColumn(), QHeaderView::Fixed);
    // The width is the buttons' size hint, at least 42 pixels.
    grdNoteList->setColumnWidth(model->operateColumn(), qMax(42, m_rowButtons->sizeHint({}, {}).width()));
    // However the pane is sized (a layout stored in a larger window), the list
    // keeps room for its fixed columns and the least width of each other.
    int others = 0;
    for (const auto& [field, width] : ShownColumns)
        others += leastColumnWidth(tbViewNoteList->columnOfField(QString::fromLatin1(field)));
    // Summed: both frames, the 12-pixel row indicator, 25 for the numbers, 23 for the ticks, the
    // row buttons, the fields' least widths and one vertical scrollbar.
    grdNoteList->setMinimumWidth(2 * grdNoteList->frameWidth() + grdNoteList->verticalHeader()->width()
        + grdNoteList->columnWidth(model->numberColumn()) + grdNoteList->columnWidth(tbViewNoteList->tickColumn())
        + grdNoteList->columnWidth(model->operateColumn()) + others
        + grdNoteList->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
}

int TfraModuleNoteMgr::leastColumnWidth(int column) const
{
    // A title and a date are read whole before the other columns get more.
    const QFontMetrics metrics = grdNoteList->fontMetrics();
    const QString field = tbViewNoteList->fieldOfColumn(column);
    int least = 0;
    // The field names are matched case-insensitively. A date takes the width of "0000-00-00" plus
    // 12 pixels of padding, and the title the width of its sample text plus 12.
    if (field.compare(QLatin1String("riqi_c"), Qt::CaseInsensitive) == 0)
        least = metrics.horizontalAdvance(QStringLiteral("0000-00-00")) + 12;
    else if (field.compare(QLatin1String("title"), Qt::CaseInsensitive) == 0)
        least = metrics.horizontalAdvance(QStringLiteral("第十二单元 Unit")) + 12;
    // Other fields get 0 and so end up at the larger of the header's least section width (20, set
    // in CreateNoteList) and 24: for source, max(0, 20, 24) = 24.
    return std::max({least, grdNoteList->horizontalHeader()->minimumSectionSize(), 24});
}

// The choosable columns are the shown fields the query has, in their order, followed by the
// row-button column.
QList<int> TfraModuleNoteMgr::ChooserColumns() const
{
    auto* model = static_cast<TNoteListModel*>(grdNoteList->model());
    QList<int> columns;
    for (const auto& [field, width] : ShownColumns)
        if (const int column = tbViewNoteList->columnOfField(QString::fromLatin1(field)); column >= 0)
            columns.append(column);
    columns.append(model->operateColumn());
    return columns;
}

void TfraModuleNoteMgr::StoreLayout()
{
    propertiesStoreModule->store();
}

void TfraModuleNoteMgr::InitPackItems()
{
    // Signals are blocked, so rebuilding the list does not reload the notes.
    const QSignalBlocker blocker(baritemNotePack);
    const QString value = PackFilter();
    baritemNotePack->clear();
    baritemNotePack->addItem(AllPacks);
    baritemNotePack->addItems(dmMain->cbbItemNotePack->items());
    // The filter keeps its value, also a pack that is not in the list.
    setPackFilter(value.isEmpty() ? AllPacks : value);
}

// Adds the packs the list lacks and sorts the whole list; packs already in the list stay, even if
// they are absent from packs.
void TfraModuleNoteMgr::MergePackItems(const QStringList& packs)
{
    const QSignalBlocker blocker(baritemNotePack);
    const QString value = PackFilter();
    QStringList items;
    for (int i = 0; i < baritemNotePack->count(); ++i)
        items.append(baritemNotePack->itemText(i));
    for (const QString& pack : packs)
        if (!items.contains(pack))
            items.append(pack);
    SortListTexts(items);
    baritemNotePack->clear();
    baritemNotePack->addItems(items);
    // The chosen value came from the list, so after the sort it is found again by its text.
    baritemNotePack->setCurrentIndex(baritemNotePack->findText(value));
}

QString TfraModuleNoteMgr::PackFilter() const
{
    return baritemNotePack->currentText();
}

void TfraModuleNoteMgr::setPackFilter(const QString& pack)
{
    // Blocked, so choosing a pack here does not reload; followPack reloads when it must.
    const QSignalBlocker blocker(baritemNotePack);
    int index = baritemNotePack->findText(pack);
    // An unknown pack is appended and chosen. An empty pack that is not in the list gives index
    // -1, which leaves no item chosen.
    if (index < 0 && !pack.isEmpty()) {
        baritemNotePack->addItem(pack);
        index = baritemNotePack->count() - 1;
    }
    baritemNotePack->setCurrentIndex(index);
}

int TfraModuleNoteMgr::DisplayOption() const
{
    // checkedId is -1 while no option is checked, and then the stored option is used.
    return baritemDisplay->checkedId() >= 0 ? baritemDisplay->checkedId() : IniOptions->DictateNoteDisplay;
}

void TfraModuleNoteMgr::GetData(const QString& isql)
{
    Dataset& qryNote = *dmMain->qryNote;
    QString sql = isql;
    QVariantList params;
    // An empty isql builds the query from the filter. For pack P it is "select * from tb_note
    // where pack=? order by ..." with P bound as a parameter; for the all-packs item there is no
    // where clause. A non-empty isql runs as given with no parameters.
    if (sql.isEmpty()) {
        QString condition;
        if (PackFilter() != AllPacks) {
            condition = QStringLiteral("where pack=?");
            params.append(PackFilter());
        }
        sql = QStringLiteral("select * from tb_note %1 order by leixing desc,title desc").arg(condition);
    }
    ReOpenQuery(qryNote, sql, params);
}

bool TfraModuleNoteMgr::hasRows() const
{
    const Dataset* qryNote = dmMain->qryNote;
    return qryNote->isOpen() && qryNote->recordCount() > 0;
}

QString TfraModuleNoteMgr::CurrentNoteId() const
{
    // Empty when the query is closed or has no records, and every handler that needs a note checks
    // hasRows first.
    return hasRows() ? dmMain->qryNote->text(QStringLiteral("id")) : QString();
}

void TfraModuleNoteMgr::showCurrentRecord()
{
    const Dataset* qryNote = dmMain->qryNote;
    int row = -1;
    // Looks for the visible row that shows the query's record; row stays -1 when no row shows it
    // or there are no rows.
    for (int r = 0; hasRows() && r < tbViewNoteList->visibleRowCount(); ++r)
        if (tbViewNoteList->recordOfVisibleRow(r) == qryNote->recNo())
            row = r;
    // A row the user made current keeps the selection he made with it.
    const QModelIndex current = grdNoteList->currentIndex();
    // When the grid already stands on that row, a selection of several rows made with it is kept.
    if (row >= 0 && current.isValid() && current.row() == row)
        return;
    // A counter and not a flag, so the grid's currentRowChanged handler stays silent even when
    // these calls nest.
    ++m_syncing;
    if (row >= 0)
        grdNoteList->selectionModel()->setCurrentIndex(grdNoteList->model()->index(row, 0),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    else
        grdNoteList->selectionModel()->clear();
    --m_syncing;
}

void TfraModuleNoteMgr::hideDetailPane()
{
    rveAttach->hide();
    // The splitter's handle is hidden too, so no handle is left to drag toward an empty pane.
    split2->handle(1)->hide();
}

// Handlers.

void TfraModuleNoteMgr::baritemNotePackPropertiesChange()
{
    // The chosen pack is stored before the reload, so the next start opens on it.
    IniOptions->NoteCurPack = PackFilter();
    GetData(QString());
}

void TfraModuleNoteMgr::baritemDisplayPropertiesChange()
{
    IniOptions->DictateNoteDisplay = baritemDisplay->checkedId();
    ShowNoteContent();
}

void TfraModuleNoteMgr::tbViewNoteListFocusedRecordChanged()
{
    showCurrentRecord();
    rveAttach->setReadOnly(false);
    rveAttach->newDocument();
    rveAttach->setReadOnly(true);
    // The detail pane is emptied and hidden on each record change, so it never shows an item
    // linked from the previous note.
    hideDetailPane();
    ShowNoteContent();
}

void TfraModuleNoteMgr::tbViewNoteListSelectionChanged()
{
    CheckSelectedRows(tbViewNoteList, tbViewNoteList->tickColumn());
}

void TfraModuleNoteMgr::ShowNoteContent()
{
    // With no rows, or when the note fails to load, the empty item list clears the display.
    TNoteItems items;
    if (hasRows()) {
        TMyNote note;
        if (note.LoadData(CurrentNoteId()))
            items = note.GetDisplayItems();
    }
    RenderNoteItems(rvDisplay->rtDocument(), items, DisplayOption());
}

void TfraModuleNoteMgr::rvDisplayJump(const RtItem& item)
{
    // A picture item is looked up by its name and any other item by its text.
    const QString text = item.isPicture() ? item.name : item.text;
    const QString tag = item.tag;
    bool isNumber = false;
    const int kind = tag.toInt(&isNumber);
    // A tag that is not a number means a plain item, and the click does nothing.
    if (!isNumber)
        return;
    // Kinds 0, 1 and 2 fill the detail pane, which is shown before it is filled.
    if (kind < 3) {
        rveAttach->show();
        split2->handle(1)->show();
    }
    QStringList links;
    // Empty link texts are dropped, so HighlightTexts gets only the texts to highlight.
    auto addLink = [&links](const QString& link) {
        if (!link.isEmpty())
            links.append(link);
    };
    switch (kind) {
    case 0: {
        TMyWord word;
        word.Load4Word(text, wsNoteWords);
        addLink(word.GLText);
        word.ShowAllContent(rveAttach);
        break;
    }
    case 1: {
        TMyPhrase phrase;
        phrase.Load4Phrase(text);
        addLink(phrase.GLText);
        addLink(phrase.GLText1);
        phrase.ShowAllContent(rveAttach);
        break;
    }
    case 2: {
        TMySentence sentence;
        sentence.Load4Sentence(text);
        addLink(sentence.GLText1);
        addLink(sentence.GLText2);
        addLink(sentence.GLText3);
        sentence.ShowAllContent(rveAttach);
        break;
    }
    case 3: {
        if (!SharedVoice)
            return;
        // Kind 3 speaks the text with the stored rate and English voice; SpeechVoiceIndex takes
        // the voice count with the stored choice. It returns before the highlighting since the
        // detail pane is left unchanged.
        SharedVoice->SetRate(IniOptions->DictateNoteRate);
        SharedVoice->SetVoice(VoiceTokens.Item(SpeechVoiceIndex(IniOptions->DictateNoteEngVoice, VoiceTokens.Count())));
        SharedVoice->Speak(text, SVSFlagsAsync, &speechBar->mm);
        return;
    }
    default:
        return;
    }
    HighlightTexts(links, rveAttach);
}

void TfraModuleNoteMgr::actDisp_HideHelpExecute()
{
    hideDetailPane();
}

void TfraModuleNoteMgr::actSpeech_OptionsExecute()
{
    TfrmReciteOptions dialog(this);
    dialog.exec();
}

void TfraModuleNoteMgr::actNoteReciteExecute()
{
    // Needs a current note and a dictation entry point; the display option decides what the
    // dictation shows.
    if (!hasRows() || !StartDictation)
        return;
    StartDictation(CurrentNoteId(), DisplayOption());
}

void TfraModuleNoteMgr::followPack(const QString& pack)
{
    // The filter is changed and stored only when it differs, and then the list is reloaded.
    if (pack == PackFilter())
        return;
    setPackFilter(pack);
    baritemNotePackPropertiesChange();
}

void TfraModuleNoteMgr::actNote_NewExecute()
{
    TfrmNoteProperties dialog(this);
    const int result = dialog.exec();
    // The pack list is merged whatever the result, so the packs now in dmMain's list show in the
    // filter even after a cancel.
    MergePackItems(dmMain->cbbItemNotePack->items());
    if (result != QDialog::Accepted)
        return;
    TMyNote note;
    note.Init();
    dialog.UpdateNote(note);
    // The filter follows the new note's pack before Update2DT writes the note into the query; the
    // edit action then opens the query's current note.
    followPack(note.Pack);
    note.Update2DT(*dmMain->qryNote);
    if (QAction* edit = actlstModule->action(QStringLiteral("actNoteEdit")))
        edit->trigger();
}

void TfraModuleNoteMgr::actNote_UpdatePropertiesExecute()
{
    if (!hasRows())
        return;
    TfrmNoteProperties dialog(this);
    TMyNote note;
    note.LoadData(CurrentNoteId());
    dialog.DisplayNote(note);
    const int result = dialog.exec();
    MergePackItems(dmMain->cbbItemNotePack->items());
    if (result != QDialog::Accepted)
        return;
    dialog.UpdateNote(note);
    // Written first, then the filter follows the note's pack, which reloads the list when the pack
    // changed.
    note.Update2DT(*dmMain->qryNote);
    followPack(note.Pack);
}

void TfraModuleNoteMgr::actNoteDeleteExecute()
{
    if (!hasRows())
        return;
    const QString id = CurrentNoteId();
    // The reserved note is never deleted: actNote_SearchExecute moves the list to it after each
    // level search.
    if (id == QLatin1String(ReservedNoteId)) {
        ShowWarning(QStringLiteral("进行查找和打印必须的内容，不得删除！"));
        return;
    }
    if (ShowConfirm(QStringLiteral("确定要删除当前笔记吗？")) != DialogService::mrYes)
        return;
    // The note's words, phrases and sentences and the note's own row are removed in one
    // transaction, committed only after the row is deleted.
    SqlTransaction transaction(dmMain->conMain);
    for (const char* table : {"tb_noteWord", "tb_notePhrase", "tb_noteSentence"})
        ExecSQL(QStringLiteral("delete from %1 where noteid = ?").arg(QLatin1String(table)), {id});
    dmMain->qryNote->deleteRecord();
    transaction.commit();
}

void TfraModuleNoteMgr::actNote_BatchChangeExecute()
{
    const int tick = tbViewNoteList->tickColumn();
    const int idColumn = tbViewNoteList->columnOfField(QStringLiteral("id"));
    // Needs at least one ticked note; otherwise a warning and no dialog.
    if (GetCheckedValues(tbViewNoteList, tick, idColumn, 1).isEmpty()) {
        ShowWarning(QStringLiteral("请选择要处理的笔记！"));
        return;
    }
    TfrmBatchChange dialog(this);
    const int result = dialog.exec();
    MergePackItems(dmMain->cbbItemNotePack->items());
    if (result != QDialog::Accepted)
        return;
    const QList<TFieldValue> assignments = dialog.GetUpdateSql();
    // The assignments go to every ticked row, and the list is reopened even when there were none.
    if (!assignments.isEmpty())
        UpdateCheckedRows(tbViewNoteList, tick, assignments);
    actNote_ResortExecute();
}

void TfraModuleNoteMgr::actNoteEditExecute()
{
    if (dmMain->qryNote->recordCount() == 0) {
        ShowWarning(QStringLiteral("请首先创建笔记！"));
        return;
    }
    TCaptureStateGuard captureOff(this);
    // The result of the editor is not used; the list is always reopened afterwards, keeping the
    // current note.
    TfrmEditNote::Execute(CurrentNoteId(), this);
    actNote_ResortExecute();
}

void TfraModuleNoteMgr::actNote_BatchPrintExecute()
{
    PrintNotes(GetCheckedValues(tbViewNoteList, tbViewNoteList->tickColumn(),
        tbViewNoteList->columnOfField(QStringLiteral("id")), 1));
}

void TfraModuleNoteMgr::actNote_PrintExecute()
{
    PrintNotes({CurrentNoteId()});
}

void TfraModuleNoteMgr::PrintNotes(const QStringList& ids)
{
    // An empty list of ids gets a warning and opens no preview.
    if (ids.isEmpty()) {
        ShowWarning(QStringLiteral("请选择要输出的笔记！"));
        return;
    }
    TCaptureStateGuard captureOff(this);
    TfrmPrintPreview preview(this);
    // Notes are laid out in the order of the ids, with the current display option.
    preview.ExportFrame()->CreateRTFDoc()->DisplayNotes(ids, DisplayOption());
    preview.exec();
}

void TfraModuleNoteMgr::actNote_PrintOptionsExecute()
{
    TfrmPrintOptions options(this);
    options.exec();
}

void TfraModuleNoteMgr::actNote_BatchExportExecute()
{
    BatchExportNotes(GetCheckedValues(tbViewNoteList, tbViewNoteList->tickColumn(),
        tbViewNoteList->columnOfField(QStringLiteral("id")), 1));
}

void TfraModuleNoteMgr::actNote_ImportExecute()
{
    ImportNotesFromFile(
        [this] {
            // The first callback supplies the pack for imported notes: ExternalImportPack unless
            // the pack dialog is accepted, and the pack list is merged either way. The second
            // reopens the list after the import.
            QString pack = QString::fromUtf8(ExternalImportPack);
            TfrmSelPack dialog(this);
            if (dialog.exec() == QDialog::Accepted)
                pack = dialog.cbbPack->currentText();
            MergePackItems(dmMain->cbbItemNotePack->items());
            return pack;
        },
        [this] { actNote_ResortExecute(); });
}

void TfraModuleNoteMgr::actNote_ResortExecute()
{
    Dataset& qryNote = *dmMain->qryNote;
    const QString id = CurrentNoteId();
    // Controls stay off through close, open and locate, so the display is not redrawn for each
    // step; when they come back on, the handler in CreateNoteList refreshes it once.
    const TControlsDisabled off(qryNote);
    qryNote.close();
    qryNote.open();
    // The note current before the reopen is found again by its id; with no rows before, the query
    // stays where open left it.
    if (!id.isEmpty())
        qryNote.locate(QStringLiteral("id"), id);
}

void TfraModuleNoteMgr::actNote_SearchExecute()
{
    const std::optional<TLevelOp> op = TMyNote::LevelOpFromText(baritemOperator->currentText());
    // An operator text that LevelOpFromText does not know runs no search.
    if (!op)
        return;
    // Commits a level typed but not yet applied, so value() returns what the spin box shows.
    baritemLevel->interpretText();
    TMyNote::RunLevelSearch(*op, baritemLevel->value());
    // The filter switches to the default pack without storing it in IniOptions, since
    // setPackFilter blocks the handler; GetData then reloads under it.
    setPackFilter(QStringLiteral("默认"));
    Dataset& qryNote = *dmMain->qryNote;
    const TControlsDisabled off(qryNote);
    GetData(QString());
    // After the reload the list stands on the reserved note.
    qryNote.locate(QStringLiteral("id"), QString::fromLatin1(ReservedNoteId));
}
