/*
 * A listening module for quick dictation. It holds a title and input editor, a pane of voice
 * settings and help text, and a grid of stored lists over dmMain->qryQuickChi2Eng, laid out in one
 * three-pane splitter. Shared handlers branch on action tags: the speech actions start live
 * dictation or an MP3 job, with or without mail. The input actions clear, save, update or export
 * the editor. The constructor builds widgets and wiring, and InitModuleLayout must follow to
 * restore the stored layout, bind settings and set defaults. Pane widths are fitted after splitter
 * resizes through a queued fitPanes call.
 */
#include "listening/uFraModuleChi2Eng.h"

#include "core/uActionList.h"
#include "core/uColumnFit.h"
#include "core/uDMMain.h"
#include "core/uDialogs.h"
#include "core/uFlowToolBar.h"
#include "core/uGuard.h"
#include "core/uIniOptions.h"
#include "core/uPropertyStore.h"
#include "core/uSpeechBar.h"
#include "core/uWinPublic.h"
#include "docexport/uFraModuleExportLocal.h"
#include "docexport/uPrintPreview.h"
#include "docexport/uRTFDocLayout.h"
#include "docexport/ufraRTFDoc.h"
#include "listening/uEditorLines.h"
#include "listening/uEmailSendOptions.h"
#include "listening/uExternalText.h"
#include "listening/uInputLineSpacing.h"
#include "listening/uMp3FileName.h"
#include "listening/uListeningBar.h"
#include "listening/uStoredListGrid.h"
#include "listening/uThd_QuickChi2Eng.h"
#include "listening/uThd_QuickChi2EngEmail.h"
#include "platform/db/Dataset.h"
#include "platform/db/SqlTransaction.h"

#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QJsonValue>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QVBoxLayout>

TfraModuleChi2Eng::TfraModuleChi2Eng(QWidget* parent)
    : TfraModuleBase(parent)
{
    setObjectName(QStringLiteral("fraModuleChi2Eng"));
    // Adds a named action to the module's action list; the tag selects the branch in the shared
    // handlers.
    auto action = [&](const char* name, const char* text, int tag) {
        return actlstModule->addAction(QString::fromLatin1(name), QString::fromUtf8(text), tag);
    };
    actSpeech_Dictate = action("actSpeech_Dictate", "听写", 0);
    actSpeech_CreateMp3 = action("actSpeech_CreateMp3", "生成Mp3", 1);
    actSpeech_CreateMp3Email = action("actSpeech_CreateMp3Email", "生成Mp3并邮件", 2);
    // Stop and pause/resume come from the speech bar instead of being created here.
    speechBar = new TSpeechBar(actlstModule);
    actSpeech_Stop = speechBar->actSpeech_Stop;
    actSpeech_PauseResume = speechBar->actSpeech_PauseResume;
    actInput_Save = action("actInput_Save", "保存录入内容", 1);
    actInput_Update = action("actInput_Update", "更新", 2);
    actInput_Export = action("actInput_Export", "输出录入内容", 3);
    actInput_Clear = action("actInput_Clear", "清除录入内容", 0);
    actList_Open = action("actList_Open", "打开", 0);
    actList_Append = action("actList_Append", "追加", 0);
    actList_Del = action("actList_Del", "删除", 0);
    actEmail_Set = action("actEmail_Set", "详细设置", 0);
    actInput_Save->setIconText(QStringLiteral("保存"));
    actInput_Export->setIconText(QStringLiteral("输出"));
    actInput_Clear->setIconText(QStringLiteral("清除"));

    SetListeningIcons({.dictate = actSpeech_Dictate, .createMp3 = actSpeech_CreateMp3,
        .createMp3Email = actSpeech_CreateMp3Email, .save = actInput_Save, .update = actInput_Update,
        .exportList = actInput_Export, .clear = actInput_Clear, .emailSettings = actEmail_Set});
    baritemEmailRec = MailAddressField("baritemEmailRec", QStringLiteral("接收邮箱"), this);
    baritemEmailSend = MailAddressField("baritemEmailSend", QStringLiteral("发送邮箱"), this);

    TFlowToolBar* bar = barModuleBase;
    bar->addSeparator();
    AddCaptionedActions(bar, QStringLiteral("音频："), {actSpeech_Dictate, actSpeech_CreateMp3, actSpeech_CreateMp3Email});
    bar->addSeparator();
    AddCaptionedActions(bar, QStringLiteral("听写控制："), {actSpeech_Stop, actSpeech_PauseResume});
    bar->addSeparator();
    AddCaptionedActions(bar, QStringLiteral("录入编辑："), {actInput_Save, actInput_Update, actInput_Export, actInput_Clear});
    bar->addSeparator();
    AddEmailGroup(bar, baritemEmailRec, baritemEmailSend, actEmail_Set);
    // Live dictation is offered once a starter is attached.
    m_liveDictation = [](const QStringList& lines) { new TThd_QuickChi2Eng(false, lines); };

    // Input page.
    pcInput = new QTabWidget(this);
    pcInput->setObjectName(QStringLiteral("pcInput"));
    auto* inputPage = new QWidget(pcInput);
    auto* inputLayout = new QVBoxLayout(inputPage);
    auto* titleRow = new QHBoxLayout;
    txtEdtTitle = new QLineEdit(inputPage);
    txtEdtTitle->setObjectName(QStringLiteral("txtEdtTitle"));
    auto* titleLabel = new QLabel(QStringLiteral("标题"), inputPage);
    titleLabel->setBuddy(txtEdtTitle);
    titleRow->addWidget(titleLabel);
    titleRow->addWidget(txtEdtTitle);
    inputLayout->addLayout(titleRow);
    richEdtInput = new QTextEdit(inputPage);
    richEdtInput->setObjectName(QStringLiteral("richEdtInput"));
    // Plain text only, so pasted formatting never enters the lines.
    richEdtInput->setAcceptRichText(false);
    inputLayout->addWidget(richEdtInput);
    pcInput->addTab(inputPage, QStringLiteral("录入听写内容"));
    // The editor's accessible name is its tab caption.
    richEdtInput->setAccessibleName(pcInput->tabText(0));

    // Settings and help.
    grpDes = new QGroupBox(QStringLiteral("听写设置与说明"), this);
    grpDes->setObjectName(QStringLiteral("grpDes"));
    auto* desLayout = new QVBoxLayout(grpDes);
    auto* settings = new QFormLayout;
    cbbVoice = new QComboBox(grpDes);
    cbbVoice->setObjectName(QStringLiteral("cbbVoice"));
    // Long voice names must not widen the pane beyond what a small screen has.
    cbbVoice->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Keeps room for at least eight characters, however short the voice names are.
    cbbVoice->setMinimumContentsLength(8);
    auto spin = [this](const char* name, int low, int high) {
        auto* box = new QSpinBox(grpDes);
        box->setObjectName(QString::fromLatin1(name));
        box->setRange(low, high);
        return box;
    };
    // Repeat and wait take 1 to 100, and the rate -5 to 5; values read from the settings are
    // clamped to these ranges.
    spinEdtRepeat = spin("spinEdtRepeat", 1, 100);
    spinEdtWait = spin("spinEdtWait", 1, 100);
    spinEdtRate = spin("spinEdtRate", -5, 5);
    settings->addRow(QStringLiteral("声音"), cbbVoice);
    settings->addRow(QStringLiteral("重复次数"), spinEdtRepeat);
    settings->addRow(QStringLiteral("等待时间（秒）"), spinEdtWait);
    settings->addRow(QStringLiteral("语速"), spinEdtRate);
    desLayout->addLayout(settings);
    richEdtDescriptionQuick = new QTextEdit(grpDes);
    richEdtDescriptionQuick->setObjectName(QStringLiteral("richEdtDescriptionQuick"));
    richEdtDescriptionQuick->setReadOnly(true);
    desLayout->addWidget(richEdtDescriptionQuick);

    // Stored lists.
    grpList = new QGroupBox(QStringLiteral("快速听写记录"), this);
    grpList->setObjectName(QStringLiteral("grpList"));
    auto* listLayout = new QVBoxLayout(grpList);
    tbViewList = new QTableView(grpList);
    tbViewList->setObjectName(QStringLiteral("tbViewList"));
    tbViewList->setAccessibleName(grpList->title());
    // The grid helper binds the three list actions to its buttons; its popup, fitter and layout
    // parts are kept for later use.
    m_grid = SetUpStoredListGrid(tbViewList, dmMain->qryQuickChi2Eng, {actList_Open, actList_Append, actList_Del});
    listButtons = m_grid.buttons;
    contentPopup = m_grid.contentPopup;
    columnFitter = m_grid.fitter;
    listLayout->addWidget(tbViewList);

    // Neither pane can be closed by dragging its splitter.
    split1 = new QSplitter(Qt::Horizontal, this);
    split1->setObjectName(QStringLiteral("split1"));
    split1->addWidget(pcInput);
    split1->addWidget(grpDes);
    split1->addWidget(grpList);
    // Only the list pane (index 2) gets a stretch factor, so it alone grows or shrinks when the
    // splitter resizes.
    split1->setChildrenCollapsible(false);
    split1->setStretchFactor(2, 1);
    // The module watches the splitter's resize and show events to fit the panes.
    split1->installEventFilter(this);
    moduleLayout()->addWidget(split1, 1);

    // All three speech actions share one handler that branches on the tag; the four input actions
    // do the same below.
    ConnectGuarded(actSpeech_Dictate, &QAction::triggered, this, [this](bool) { actSpeech_DictateExecute(actSpeech_Dictate); });
    ConnectGuarded(actSpeech_CreateMp3, &QAction::triggered, this, [this](bool) { actSpeech_DictateExecute(actSpeech_CreateMp3); });
    ConnectGuarded(actSpeech_CreateMp3Email, &QAction::triggered, this, [this](bool) { actSpeech_DictateExecute(actSpeech_CreateMp3Email); });
    ConnectGuarded(actInput_Save, &QAction::triggered, this, [this](bool) { actInput_ClearExecute(actInput_Save); });
    ConnectGuarded(actInput_Update, &QAction::triggered, this, [this](bool) { actInput_ClearExecute(actInput_Update); });
    ConnectGuarded(actInput_Export, &QAction::triggered, this, [this](bool) { actInput_ClearExecute(actInput_Export); });
    ConnectGuarded(actInput_Clear, &QAction::triggered, this, [this](bool) { actInput_ClearExecute(actInput_Clear); });
    ConnectGuarded(actList_Open, &QAction::triggered, this, [this](bool) { actList_OpenExecute(); });
    ConnectGuarded(actList_Append, &QAction::triggered, this, [this](bool) { actList_AppendExecute(); });
    ConnectGuarded(actList_Del, &QAction::triggered, this, [this](bool) { actList_DelExecute(); });
    ConnectGuarded(actEmail_Set, &QAction::triggered, this, [this](bool) { actEmail_SetExecute(); });
}

void TfraModuleChi2Eng::InitModuleLayout()
{
    // Starts on the input tab with an empty editor.
    pcInput->setCurrentIndex(0);
    loadHelpText();
    richEdtInput->clear();
    // Attached to the editor to keep its input line spacing.
    new TInputLineSpacing(richEdtInput);

    // The pane widths are the module's to place (see fitPanes): a stored
    // width is a wish fitted to the window. Panes never placed say nothing,
    // so the store keeps what its file held.
    const auto addPaneWidth = [this](const QString& name, QWidget* pane, int index) {
        // A width is written only once fitPanes has placed the panes; on reading, only positive
        // numbers go into m_storedPanes.
        propertiesStoreModule->addValue(name + QStringLiteral(".Width"),
            [this, pane] { return m_panesPlaced ? QJsonValue(pane->width()) : QJsonValue(); },
            [this, index](const QJsonValue& v) {
                if (v.isDouble() && v.toInt() > 0)
                    m_storedPanes[index] = v.toInt();
            });
    };
    addPaneWidth(QStringLiteral("pcInput"), pcInput, 0);
    addPaneWidth(QStringLiteral("grpDes"), grpDes, 1);
    // The grid's column widths are stored with the pane widths.
    propertiesStoreModule->addColumns(QStringLiteral("tbViewList"), tbViewList->horizontalHeader());
    propertiesStoreModule->setStorageName(AppFile(QStringLiteral("LayoutQuickChi2Eng")));
    propertiesStoreModule->setActive(true);
    // restore reads the stored values before TakeStoredListLayout uses the restored columns.
    propertiesStoreModule->restore();
    TakeStoredListLayout(m_grid, tbViewList);

    BindVoiceBox(cbbVoice, &IniOptions->QuickChi2EngVoice);
    BindRateBox(spinEdtRate, &IniOptions->QuickChi2EngRate);
    // Setting a value clamps it to the box's range; a stored repeat of 0 shows 1, and the next
    // lines write that 1 back.
    spinEdtRepeat->setValue(IniOptions->QuickChi2EngRepeat);
    spinEdtWait->setValue(IniOptions->QuickChi2EngSilence);
    // The boxes keep their ranges; the settings follow what they show.
    IniOptions->QuickChi2EngRepeat = spinEdtRepeat->value();
    IniOptions->QuickChi2EngSilence = spinEdtWait->value();
    // From here on, each change in the boxes is written straight to the settings.
    connect(spinEdtRepeat, &QSpinBox::valueChanged, this, [](int v) { IniOptions->QuickChi2EngRepeat = v; });
    connect(spinEdtWait, &QSpinBox::valueChanged, this, [](int v) { IniOptions->QuickChi2EngSilence = v; });

    // The default title is today's date in yyyy-MM-dd followed by a fixed suffix.
    txtEdtTitle->setText(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 快速听写"));
    ShowEmailAddresses();
}

void TfraModuleChi2Eng::loadHelpText()
{
    // A missing or unreadable help text leaves the pane empty; set-up goes on.
    QFile file(AppFile(QStringLiteral("custom\\QuickDescription.txt")));
    if (file.open(QIODevice::ReadOnly))
        richEdtDescriptionQuick->setPlainText(QString::fromUtf8(file.readAll()));
    // Applied even when no text was loaded.
    ApplyInputLineSpacing(richEdtDescriptionQuick);
}

bool TfraModuleChi2Eng::eventFilter(QObject* watched, QEvent* event)
{
    // Panes are fitted once the splitter has its size and any stored widths.
    if (watched == split1 && (event->type() == QEvent::Resize || event->type() == QEvent::Show) && !m_fitQueued) {
        // m_fitQueued collapses a burst of resize and show events into one queued fitPanes call.
        m_fitQueued = true;
        // Queued, so the fit runs after the splitter has finished laying out at its new size.
        QMetaObject::invokeMethod(this, &TfraModuleChi2Eng::fitPanes, Qt::QueuedConnection);
    }
    return TfraModuleBase::eventFilter(watched, event);
}

void TfraModuleChi2Eng::fitPanes()
{
    m_fitQueued = false;
    // While the splitter is hidden nothing is placed, and m_panesPlaced stays false.
    if (!split1->isVisible())
        return;
    QList<int> sizes = split1->sizes();
    if (sizes.size() != 3)
        return;
    // The total width shared by the three panes.
    const int space = sizes[0] + sizes[1] + sizes[2];
    if (space <= 0)
        return;
    if (!m_panesPlaced) {
        // First shown: the stored widths, else shares of the width.
        m_panesPlaced = true;
        // The defaults are 30 and 25 percent: a space of 1000 gives 300 and 250, leaving 450 for
        // the list.
        sizes[0] = m_storedPanes[0] > 0 ? m_storedPanes[0] : space * 30 / 100;
        sizes[1] = m_storedPanes[1] > 0 ? m_storedPanes[1] : space * 25 / 100;
    }
    // The list keeps room for every shown column at its least width; the two
    // panes give it up in proportion, down to their own least widths.
    const int listChrome = qMax(0, grpList->width() - tbViewList->width());
    // room is what the two panes may take once the list's minimum grid width and the group box's
    // chrome around the table are set aside.
    const int room = qMax(0, space - columnFitter->minimumGridWidth() - listChrome);
    const int panes = sizes[0] + sizes[1];
    // The panes shrink in proportion. For example, panes of 300 and 250 with room 440 give the
    // second 250*440/550 = 200 and the first 240, each held at its minimum size hint.
    if (panes > room) {
        const int least0 = pcInput->minimumSizeHint().width();
        const int least1 = grpDes->minimumSizeHint().width();
        // The 64-bit product keeps width times room from overflowing int.
        sizes[1] = qMax(least1, int(qint64(sizes[1]) * room / panes));
        sizes[0] = qMax(least0, room - sizes[1]);
    }
    // The list takes what remains, never less than zero.
    sizes[2] = qMax(0, space - sizes[0] - sizes[1]);
    split1->setSizes(sizes);
}

// Mirrors the mail addresses from the settings into the toolbar fields.
void TfraModuleChi2Eng::ShowEmailAddresses()
{
    baritemEmailRec->setText(IniOptions->EmailRec);
    baritemEmailSend->setText(IniOptions->EmailSend);
}

// Writes the registered pane widths and the column layout to storage.
void TfraModuleChi2Eng::StoreLayout()
{
    propertiesStoreModule->store();
}

// Replaces the starter used by tag 0 dictation; an empty function makes tag 0 do nothing.
void TfraModuleChi2Eng::setLiveDictation(std::function<void(const QStringList&)> start)
{
    m_liveDictation = std::move(start);
}

void TfraModuleChi2Eng::GetData(const QString& isql)
{
    // An empty query text selects every record, newest first.
    ReOpenQuery(*dmMain->qryQuickChi2Eng,
        isql.isEmpty() ? QStringLiteral("select * from tb_QuickChi2Eng order by insDate Desc") : isql);
}

QStringList TfraModuleChi2Eng::InputLines() const
{
    // One entry per editor paragraph; an empty editor gives none, which every action checks.
    return EditorLines(richEdtInput);
}

void TfraModuleChi2Eng::actSpeech_DictateExecute(QAction* action)
{
    const QStringList lines = InputLines();
    // Nothing to dictate: a warning, and nothing starts.
    if (lines.isEmpty()) {
        ShowWarning(QStringLiteral("请录入听写内容！"));
        return;
    }
    const int tag = TActionList::tag(action);
    if (tag == 0) {
        // Tag 0 calls the live dictation starter with the lines, if one is set.
        if (m_liveDictation)
            m_liveDictation(lines);
        return;
    }
    // Tags 1 and 2 ask for an MP3 file name; cancelling the dialog starts nothing.
    const QString fileName = AskMp3FileName();
    if (fileName.isEmpty())
        return;
    // Passes whether to mail (tag 2), the file name and the lines.
    TThd_QuickChi2EngEmail::Create(tag == 2, fileName, lines);
}

void TfraModuleChi2Eng::actInput_ClearExecute(QAction* action)
{
    // Every input action needs a non-empty editor, save and export included.
    if (InputLines().isEmpty()) {
        ShowWarning(QStringLiteral("没有内容！"));
        return;
    }
    switch (TActionList::tag(action)) {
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
    case 3: {
        TfrmPrintPreview preview(window());
        preview.ExportFrame()->CreateRTFDoc()->DisplayQuickChi2Eng(
            txtEdtTitle->text().trimmed(), richEdtInput->toPlainText(), 2 * PrintPerRow(IniOptions->PrintWordPerRow), true);
        preview.exec();
        break;
    }
    default:
        break;
    }
}

void TfraModuleChi2Eng::SaveAsNewRecord()
{
    const QString title = txtEdtTitle->text().trimmed();
    if (title.isEmpty()) {
        ShowWarning(QStringLiteral("请填入标题！"));
        return;
    }
    Dataset& q = *dmMain->qryQuickChi2Eng;
    // Opens the list with the default query when it is not open yet.
    if (!q.isOpen())
        GetData(QString());
    // The newest list on top, as the list is ordered.
    q.first();
    q.insert();
    // The record gets a new id and today's date as yyyy-MM-dd text; the content is stored with CR
    // LF between lines.
    q.setValue(QStringLiteral("ID"), NewRecordId());
    q.setValue(QStringLiteral("Title"), title);
    q.setValue(QStringLiteral("Content"), EditorStoredText(richEdtInput));
    q.setValue(QStringLiteral("InsDate"), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    // PostOrCancel finishes the insert.
    PostOrCancel(q);
}

void TfraModuleChi2Eng::UpdateCurrentRecord()
{
    Dataset& q = *dmMain->qryQuickChi2Eng;
    // With no current record, update saves a new one instead, which still requires a title.
    if (!q.isOpen() || q.isEmpty()) {
        SaveAsNewRecord();
        return;
    }
    // The current row is overwritten only after confirmation; its date is left unchanged.
    if (ShowConfirm(QStringLiteral("确定要覆盖当前记录内容吗？")) != DialogService::mrYes)
        return;
    q.edit();
    // The title may be empty here; only SaveAsNewRecord requires one.
    q.setValue(QStringLiteral("Title"), txtEdtTitle->text().trimmed());
    q.setValue(QStringLiteral("Content"), EditorStoredText(richEdtInput));
    PostOrCancel(q);
}

void TfraModuleChi2Eng::appendLines(const QString& content)
{
    // As plain text: a list whose first line looks like markup stays as typed.
    AddEditorLines(richEdtInput, TextLines(content));
}

void TfraModuleChi2Eng::actList_OpenExecute()
{
    Dataset& q = *dmMain->qryQuickChi2Eng;
    // No open list or no current record: nothing to open.
    if (!q.isOpen() || q.isEmpty())
        return;
    // Existing input is cleared only after confirmation; declining leaves both title and input as
    // they were.
    if (!InputLines().isEmpty()) {
        if (ShowConfirm(QStringLiteral("打开记录将清除掉编辑框内现有内容，是否继续？")) != DialogService::mrYes)
            return;
        richEdtInput->clear();
    }
    txtEdtTitle->setText(q.text(QStringLiteral("Title")));
    // The content goes in as lines, split on CR LF, LF or CR, into the now empty editor.
    appendLines(q.text(QStringLiteral("Content")));
}

void TfraModuleChi2Eng::actList_AppendExecute()
{
    Dataset& q = *dmMain->qryQuickChi2Eng;
    if (!q.isOpen() || q.isEmpty())
        return;
    // Append keeps the title and adds the record's lines after the existing ones.
    appendLines(q.text(QStringLiteral("Content")));
}

void TfraModuleChi2Eng::actList_DelExecute()
{
    // Deletes the current record of the list.
    DeleteCurRecord(*dmMain->qryQuickChi2Eng);
}

void TfraModuleChi2Eng::actEmail_SetExecute()
{
    // The toolbar addresses are refreshed only when the dialog was accepted and the settings
    // stored.
    if (TfrmEmailSendOptions::Execute(this))
        ShowEmailAddresses();
}

