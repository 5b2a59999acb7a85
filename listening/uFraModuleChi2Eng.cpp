#include "listening/uFraModuleChi2Eng.h"

#include "core/uActionList.h"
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
#include "docexport/ufraRTFDoc.h"
#include "listening/uEditorLines.h"
#include "listening/uEmailSendOptions.h"
#include "listening/uExternalText.h"
#include "listening/uMp3FileName.h"
#include "listening/uQuickChi2EngList.h"
#include "listening/uRowButtonsDelegate.h"
#include "listening/uThd_QuickChi2Eng.h"
#include "listening/uThd_QuickChi2EngEmail.h"
#include "platform/db/Dataset.h"
#include "platform/db/SqlTransaction.h"

#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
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
    auto action = [&](const char* name, const char* text, int tag) {
        return actlstModule->addAction(QString::fromLatin1(name), QString::fromUtf8(text), tag);
    };
    actSpeech_Dictate = action("actSpeech_Dictate", "听写", 0);
    actSpeech_CreateMp3 = action("actSpeech_CreateMp3", "生成Mp3", 1);
    actSpeech_CreateMp3Email = action("actSpeech_CreateMp3Email", "生成Mp3并邮件", 2);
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

    baritemEmailRec = new QLineEdit(this);
    baritemEmailRec->setObjectName(QStringLiteral("baritemEmailRec"));
    baritemEmailSend = new QLineEdit(this);
    baritemEmailSend->setObjectName(QStringLiteral("baritemEmailSend"));
    for (QLineEdit* edit : {baritemEmailRec, baritemEmailSend}) {
        edit->setReadOnly(true);
        edit->setFixedWidth(200);
    }

    TFlowToolBar* bar = barModuleBase;
    bar->addSeparator();
    bar->addWidget(BarCaption(QStringLiteral("音频："), bar));
    bar->addAction(actSpeech_Dictate);
    bar->addAction(actSpeech_CreateMp3);
    bar->addAction(actSpeech_CreateMp3Email);
    bar->addSeparator();
    bar->addWidget(BarCaption(QStringLiteral("听写控制："), bar));
    bar->addAction(actSpeech_Stop);
    bar->addAction(actSpeech_PauseResume);
    bar->addSeparator();
    bar->addWidget(BarCaption(QStringLiteral("录入编辑："), bar));
    bar->addAction(actInput_Save);
    bar->addAction(actInput_Update);
    bar->addAction(actInput_Export);
    bar->addAction(actInput_Clear);
    bar->addSeparator();
    bar->addWidget(BarCaption(QStringLiteral("邮箱设定："), bar));
    bar->addWidget(BarCaption(QStringLiteral("接收邮箱"), bar, baritemEmailRec));
    bar->addWidget(baritemEmailRec);
    bar->addWidget(BarCaption(QStringLiteral("发送邮箱"), bar, baritemEmailSend));
    bar->addWidget(baritemEmailSend);
    bar->addAction(actEmail_Set);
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
    richEdtInput->setAcceptRichText(false);
    inputLayout->addWidget(richEdtInput);
    pcInput->addTab(inputPage, QStringLiteral("录入听写内容"));
    richEdtInput->setAccessibleName(pcInput->tabText(0));

    // Settings and help.
    grpDes = new QGroupBox(QStringLiteral("听写设置与说明"), this);
    grpDes->setObjectName(QStringLiteral("grpDes"));
    auto* desLayout = new QVBoxLayout(grpDes);
    auto* settings = new QFormLayout;
    cbbVoice = new QComboBox(grpDes);
    cbbVoice->setObjectName(QStringLiteral("cbbVoice"));
    auto spin = [this](const char* name, int low, int high) {
        auto* box = new QSpinBox(grpDes);
        box->setObjectName(QString::fromLatin1(name));
        box->setRange(low, high);
        return box;
    };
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
    // Tab leaves the list; one row at a time is chosen, so the corner has nothing to select.
    tbViewList->setTabKeyNavigation(false);
    tbViewList->setCornerButtonEnabled(false);
    m_listModel = new TQuickChi2EngListModel(dmMain->qryQuickChi2Eng, this);
    tbViewList->setModel(m_listModel);
    tbViewList->setSelectionBehavior(QAbstractItemView::SelectRows);
    tbViewList->setSelectionMode(QAbstractItemView::SingleSelection);
    tbViewList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tbViewList->verticalHeader()->setDefaultSectionSize(26);
    tbViewList->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    tbViewList->verticalHeader()->setFixedWidth(14);
    tbViewList->horizontalHeader()->setFixedHeight(32);
    listButtons = new TRowButtonsDelegate(TQuickChi2EngListModel::ButtonCaptions(), tbViewList);
    connect(listButtons, &TRowButtonsDelegate::buttonClicked, this, [this](int button, int row) {
        dmMain->qryQuickChi2Eng->setRecNo(row);
        QAction* const actions[] = {actList_Open, actList_Append, actList_Del};
        actions[button]->trigger();
    });
    tbViewList->setItemDelegateForColumn(TQuickChi2EngListModel::ColButtons, listButtons);
    QHeaderView* header = tbViewList->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setSectionResizeMode(TQuickChi2EngListModel::ColTitle, QHeaderView::Stretch);
    const int widths[] = {28, 90, 149, 120, listButtons->sizeHint(QStyleOptionViewItem(), {}).width() + 40};
    for (int c = 0; c < TQuickChi2EngListModel::ColumnCount; ++c)
        header->resizeSection(c, widths[c]);
    listLayout->addWidget(tbViewList);
    AddRowButtonsMenu(tbViewList, {actList_Open, actList_Append, actList_Del},
        [](int row) { dmMain->qryQuickChi2Eng->setRecNo(row); });
    connect(tbViewList->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [](const QModelIndex& current) {
            if (current.isValid() && dmMain->qryQuickChi2Eng->recNo() != current.row())
                dmMain->qryQuickChi2Eng->setRecNo(current.row());
        });
    connect(dmMain->qryQuickChi2Eng, &Dataset::currentRowChanged, this, &TfraModuleChi2Eng::syncCurrentRow);
    connect(m_listModel, &QAbstractItemModel::modelReset, this, [this] { syncCurrentRow(dmMain->qryQuickChi2Eng->recNo()); });

    // Neither pane can be closed by dragging its splitter.
    split1 = new QSplitter(Qt::Horizontal, this);
    split1->setObjectName(QStringLiteral("split1"));
    split1->addWidget(pcInput);
    split1->addWidget(grpDes);
    split1->addWidget(grpList);
    split1->setChildrenCollapsible(false);
    split1->setStretchFactor(2, 1);
    split1->setSizes({420, 330, 600});
    moduleLayout()->addWidget(split1, 1);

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
    pcInput->setCurrentIndex(0);
    loadHelpText();
    // A module never opened still stores its widths on quitting: give the
    // panes theirs now, or the hidden splitter's scraps come back next time.
    pcInput->resize(420, pcInput->height());
    grpDes->resize(330, grpDes->height());
    richEdtInput->clear();

    propertiesStoreModule->addWidth(QStringLiteral("pcInput"), pcInput);
    propertiesStoreModule->addWidth(QStringLiteral("grpDes"), grpDes);
    propertiesStoreModule->addColumns(QStringLiteral("tbViewList"), tbViewList->horizontalHeader());
    propertiesStoreModule->setStorageName(AppFile(QStringLiteral("LayoutQuickChi2Eng")));
    propertiesStoreModule->setActive(true);
    propertiesStoreModule->restore();

    BindVoiceBox(cbbVoice, &IniOptions->QuickChi2EngVoice);
    BindRateBox(spinEdtRate, &IniOptions->QuickChi2EngRate);
    spinEdtRepeat->setValue(IniOptions->QuickChi2EngRepeat);
    spinEdtWait->setValue(IniOptions->QuickChi2EngSilence);
    // The boxes keep their ranges; the settings follow what they show.
    IniOptions->QuickChi2EngRepeat = spinEdtRepeat->value();
    IniOptions->QuickChi2EngSilence = spinEdtWait->value();
    connect(spinEdtRepeat, &QSpinBox::valueChanged, this, [](int v) { IniOptions->QuickChi2EngRepeat = v; });
    connect(spinEdtWait, &QSpinBox::valueChanged, this, [](int v) { IniOptions->QuickChi2EngSilence = v; });

    txtEdtTitle->setText(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 快速听写"));
    ShowEmailAddresses();
}

void TfraModuleChi2Eng::loadHelpText()
{
    // A missing or unreadable help text leaves the pane empty; set-up goes on.
    QFile file(AppFile(QStringLiteral("custom\\QuickDescription.txt")));
    if (file.open(QIODevice::ReadOnly))
        richEdtDescriptionQuick->setPlainText(QString::fromUtf8(file.readAll()));
}

void TfraModuleChi2Eng::ShowEmailAddresses()
{
    baritemEmailRec->setText(IniOptions->EmailRec);
    baritemEmailSend->setText(IniOptions->EmailSend);
}

void TfraModuleChi2Eng::StoreLayout()
{
    propertiesStoreModule->store();
}

void TfraModuleChi2Eng::setLiveDictation(std::function<void(const QStringList&)> start)
{
    m_liveDictation = std::move(start);
}

void TfraModuleChi2Eng::GetData(const QString& isql)
{
    ReOpenQuery(*dmMain->qryQuickChi2Eng,
        isql.isEmpty() ? QStringLiteral("select * from tb_QuickChi2Eng order by insDate Desc") : isql);
}

QStringList TfraModuleChi2Eng::InputLines() const
{
    return EditorLines(richEdtInput);
}

void TfraModuleChi2Eng::syncCurrentRow(int row)
{
    if (row < 0 || row >= m_listModel->rowCount())
        return;
    if (tbViewList->currentIndex().row() != row)
        tbViewList->setCurrentIndex(m_listModel->index(row, TQuickChi2EngListModel::ColDate));
}

void TfraModuleChi2Eng::actSpeech_DictateExecute(QAction* action)
{
    const QStringList lines = InputLines();
    if (lines.isEmpty()) {
        ShowWarning(QStringLiteral("请录入听写内容！"));
        return;
    }
    const int tag = TActionList::tag(action);
    if (tag == 0) {
        if (m_liveDictation)
            m_liveDictation(lines);
        return;
    }
    const QString fileName = AskMp3FileName();
    if (fileName.isEmpty())
        return;
    TThd_QuickChi2EngEmail::Create(tag == 2, fileName, lines);
}

void TfraModuleChi2Eng::actInput_ClearExecute(QAction* action)
{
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
            txtEdtTitle->text().trimmed(), richEdtInput->toPlainText(), 2 * IniOptions->PrintWordPerRow, true);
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
    if (!q.isOpen())
        GetData(QString());
    q.first();
    q.append();
    q.setValue(QStringLiteral("ID"), NewRecordId());
    q.setValue(QStringLiteral("Title"), title);
    q.setValue(QStringLiteral("Content"), EditorStoredText(richEdtInput));
    q.setValue(QStringLiteral("InsDate"), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    PostOrCancel(q);
}

void TfraModuleChi2Eng::UpdateCurrentRecord()
{
    Dataset& q = *dmMain->qryQuickChi2Eng;
    if (!q.isOpen() || q.isEmpty()) {
        SaveAsNewRecord();
        return;
    }
    if (ShowConfirm(QStringLiteral("确定要覆盖当前记录内容吗？")) != DialogService::mrYes)
        return;
    q.edit();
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
    if (!q.isOpen() || q.isEmpty())
        return;
    if (!InputLines().isEmpty()) {
        if (ShowConfirm(QStringLiteral("打开记录将清除掉编辑框内现有内容，是否继续？")) != DialogService::mrYes)
            return;
        richEdtInput->clear();
    }
    txtEdtTitle->setText(q.text(QStringLiteral("Title")));
    appendLines(q.text(QStringLiteral("Content")));
}

void TfraModuleChi2Eng::actList_AppendExecute()
{
    Dataset& q = *dmMain->qryQuickChi2Eng;
    if (!q.isOpen() || q.isEmpty())
        return;
    appendLines(q.text(QStringLiteral("Content")));
}

void TfraModuleChi2Eng::actList_DelExecute()
{
    DeleteCurRecord(*dmMain->qryQuickChi2Eng);
}

void TfraModuleChi2Eng::actEmail_SetExecute()
{
    if (TfrmEmailSendOptions::Execute(this))
        ShowEmailAddresses();
}

