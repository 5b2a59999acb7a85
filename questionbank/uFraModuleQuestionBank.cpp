/*
 * Builds the question-bank module: a horizontal splitter holds the navigation pane and the
 * question list, and a toolbar carries the print options, the analysis action, the batch menu and
 * the save action. A property store keeps the navigation width and the print options between
 * sessions. The constructor only creates the toolbar items. InitModuleLayout must run next to
 * create the list and navigation frames, which the other methods dereference. Each action handler
 * first posts the grid's pending edits with PostPending, so checked ids and printed content match
 * what the user typed, and the batch handler picks its branch from the action tag.
 */
#include "questionbank/uFraModuleQuestionBank.h"

#include "core/uActionList.h"
#include "core/uDMMain.h"
#include "core/uDevPublic.h"
#include "core/uDialogs.h"
#include "core/uFlowToolBar.h"
#include "core/uGridView.h"
#include "core/uGuard.h"
#include "core/uIniOptions.h"
#include "core/uPropertyStore.h"
#include "core/uWinPublic.h"
#include "docexport/uFraModuleExportLocal.h"
#include "docexport/uPrintPreview.h"
#include "docexport/ufraRTFDoc.h"
#include "platform/db/SqlTransaction.h"
#include "questionbank/uBankBatch.h"
#include "questionbank/uBankPrint.h"
#include "questionbank/uBarOptionGroup.h"
#include "questionbank/uBatch_ChangeProperties.h"
#include "questionbank/uClickTargets.h"
#include "questionbank/uFraBankList.h"
#include "questionbank/uFraBankNav.h"
#include "questionbank/uPaneSize.h"
#include "questionbank/uQuestionAnalyze.h"
#include "questionbank/uSaveOptionsApi.h"

#include <QJsonValue>
#include <QMenu>
#include <optional>
#include <QSplitter>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

TfraModuleQuestionBank::TfraModuleQuestionBank(QWidget* parent)
    : TfraModuleBase(parent)
{
    setObjectName(QStringLiteral("fraModuleQuestionBank"));
    // Both panes enter the splitter with the navigation first; InitModuleLayout may move it to
    // index 1.
    splitNav = new QSplitter(Qt::Horizontal, this);
    splitNav->setObjectName(QStringLiteral("splitNav"));
    pnlNav = new QWidget(splitNav);
    pnlNav->setObjectName(QStringLiteral("pnlNav"));
    pnlList = new QWidget(splitNav);
    pnlList->setObjectName(QStringLiteral("pnlList"));
    moduleLayout()->addWidget(splitNav, 1);

    // The print items are added to the toolbar first, so they come before the analysis action, the
    // batch button and the save action.
    CreatePrintItems();
    pmBatch = new QMenu(QStringLiteral("批量处理勾选题目"), this);
    const char* const batchTexts[] = {"批量编辑",     "批量删除",     "批量更改目录",   "批量更改相关属性",
                                      "批量提升层级", "批量降低层级", "批量添加到试卷", "批量从试卷中移除"};
    // The loop index becomes the action's tag, which actBatchExecute switches on and which also
    // indexes actBatch. A separator goes before tags 2, 4 and 6, so the eight entries appear in
    // pairs.
    for (int tag = 0; tag < 8; ++tag) {
        if (tag > 0 && tag % 2 == 0)
            pmBatch->addSeparator();
        QAction* action = actlstModule->addAction(QStringLiteral("actBatch_%1").arg(tag), QString::fromUtf8(batchTexts[tag]), tag);
        pmBatch->addAction(action);
        // The action pointer is captured so that actBatchExecute can read its tag.
        connect(action, &QAction::triggered, this, [this, action] { RunGuarded([&] { actBatchExecute(action); }); });
        actBatch.append(action);
    }
    actBank_Analyze = actlstModule->addAction(QStringLiteral("actBank_Analyze"), QStringLiteral("题目辨析"));
    barModuleBase->addAction(actBank_Analyze);
    barModuleBase->addSeparator();
    connect(actBank_Analyze, &QAction::triggered, this, [this] { RunGuarded([this] { actBank_AnalyzeExecute(); }); });
    auto* batchButton = new QToolButton(barModuleBase);
    batchButton->setObjectName(QStringLiteral("btnBatch"));
    batchButton->setText(pmBatch->title());
    batchButton->setMenu(pmBatch);
    batchButton->setPopupMode(QToolButton::InstantPopup);
    batchButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    batchButton->setAutoRaise(true);
    barModuleBase->addWidget(batchButton);
    barModuleBase->addSeparator();
    actQues_Save = actlstModule->addAction(QStringLiteral("actQues_Save"), QStringLiteral("保存修改内容"));
    barModuleBase->addAction(actQues_Save);
    connect(actQues_Save, &QAction::triggered, this, [this] { RunGuarded([this] { actQues_SaveExecute(); }); });

    // Only created here; its storage name and the values it keeps are set in InitModuleLayout,
    // before restore.
    propertiesStoreBank = new TPropertyStore(QStringLiteral("propertiesStoreBank"), this);
}

void TfraModuleQuestionBank::InitModuleLayout()
{
    // The navigation sits on the side of the pupil's writing hand.
    if (!IniOptions->SystemLeftHand)
        splitNav->insertWidget(1, pnlNav);
    // Indexes are looked up after the possible move. The list can't collapse and takes all extra
    // width, while TPaneSize manages the navigation width, starting from 300.
    splitNav->setCollapsible(splitNav->indexOf(pnlList), false);
    splitNav->setStretchFactor(splitNav->indexOf(pnlList), 1);
    splitNav->setStretchFactor(splitNav->indexOf(pnlNav), 0);
    m_navWidth = new TPaneSize(splitNav, pnlNav, 300);

    // The list frame is created first because the navigation frame is constructed with it.
    fraBankList = new TfraBankList(pnlList);
    auto* listLayout = new QVBoxLayout(pnlList);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->addWidget(fraBankList);
    fraBankList->InitListLayout();
    fraBankList->grdTiMuList->setContextMenuPolicy(Qt::CustomContextMenu);
    // Right-clicking the grid opens the same batch menu as the toolbar button, at the click point
    // mapped from viewport to screen coordinates.
    connect(fraBankList->grdTiMuList, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        pmBatch->exec(fraBankList->grdTiMuList->viewport()->mapToGlobal(pos));
    });
    connect(fraBankList, &TfraBankList::OnEditQuestions, this, &TfraModuleQuestionBank::ListEditQuestions);

    fraBankNav = new TfraBankNav(fraBankList, pnlNav);
    auto* navLayout = new QVBoxLayout(pnlNav);
    navLayout->setContentsMargins(0, 0, 0, 0);
    navLayout->addWidget(fraBankNav);
    fraBankNav->Initlayout();

    // The storage name and both value groups (navigation width, print options) must be registered
    // before restore, or restore has nothing to apply them to.
    propertiesStoreBank->setStorageName(AppPath + QStringLiteral("LayoutQuestionBank"));
    propertiesStoreBank->setActive(true);
    m_navWidth->addTo(propertiesStoreBank, QStringLiteral("pnlNav.Width"));
    AddPrintOptionsToLayout();
    propertiesStoreBank->restore();
    // The print options in the toolbar keep the bar's two-line layout.
    GrowClickTargets(fraBankNav);
    GrowClickTargets(fraBankList);
}

void TfraModuleQuestionBank::GetData()
{
    fraBankNav->GetFenLeiData();
    // m_loaded makes TileOpened do the full load only on the first opening.
    m_loaded = true;
}

void TfraModuleQuestionBank::TileOpened()
{
    if (m_loaded)
        fraBankNav->ReloadDirectories(true);
    else
        GetData();
}

void TfraModuleQuestionBank::GetTiMuData()
{
    fraBankNav->GetTiMuData();
}

void TfraModuleQuestionBank::StoreLayouts()
{
    // The list keeps its own store; propertiesStoreBank holds only the navigation width and the
    // print options.
    fraBankList->propertiesStoreQuestions->store();
    propertiesStoreBank->store();
}

void TfraModuleQuestionBank::ListEditQuestions(const QStringList& ids)
{
    // Forwards the list frame's request unchanged through the module's own signal.
    emit OnEditQuestions(ids);
}

void TfraModuleQuestionBank::actQues_SaveExecute()
{
    // Saving here only posts the grid's pending edits.
    fraBankList->PostPending();
}

void TfraModuleQuestionBank::actBank_AnalyzeExecute()
{
    // Whatever acts on the questions reads them with the grid's edits.
    fraBankList->PostPending();
    TGridView* grid = fraBankList->bandViewTiMuList;
    // The last argument matches PrintPreview's range: 0 for "全部" and 1 for "勾选". Passing 0 takes
    // the id of every listed row, not only the ticked ones.
    const QStringList ids =
        GetCheckedValues(grid, fraBankList->grdColSel_TiMu, grid->columnOfField(QStringLiteral("id")), 0);
    // With no rows, nothing is shown and the preview is not redrawn.
    if (ids.isEmpty())
        return;
    // Once ShowQuestionAnalyze returns, the list redraws the preview of its current question.
    ShowQuestionAnalyze(this, ids, fraBankList->GetCurTiMuId());
    fraBankList->PreviewTiMu();
}

QStringList TfraModuleQuestionBank::checkedIds() const
{
    TGridView* grid = fraBankList->bandViewTiMuList;
    // Passing 1 takes only the ticked rows, read from the id column.
    return GetCheckedValues(grid, fraBankList->grdColSel_TiMu, grid->columnOfField(QStringLiteral("id")), 1);
}

void TfraModuleQuestionBank::actBatchExecute(QAction* Sender)
{
    fraBankList->PostPending();
    // Read after PostPending, so ticks just made in the grid count.
    const QStringList ids = checkedIds();
    if (ids.isEmpty()) {
        ShowWarning(QStringLiteral("请选择要处理的题目！"));
        return;
    }
    Dataset& list = *dmMain->qryQuestion;
    // Rows re-read or dropped keep the list's focus and preview: each action
    // holds the list from its first write on (not while a dialog is open).
    std::optional<TBankListReload> reload;
    // reload stays empty until hold() fills it, and its destructor runs at function exit. Branches
    // that return before hold (a cancelled dialog) and tags 0 and 6, which don't write the list,
    // never create it.
    const auto hold = [&] { reload.emplace(fraBankList); };
    switch (TActionList::tag(Sender)) {
    case 0:
        emit OnEditQuestions(ids);
        break;
    case 1:
        if (ShowConfirm(QStringLiteral("确认要删除选中的记录吗？")) != DialogService::mrYes)
            return;
        hold();
        // hold() comes before the write, so the list is held while rows vanish.
        DeleteQuestions(list, ids);
        break;
    case 2: {
        const QString directory = ShowSaveOptions();
        if (directory.isEmpty())
            return;
        hold();
        // The navigation's categories are read again after the move, and SetCheckColumn ticks the
        // moved ids again by their id column.
        MoveQuestionsToDirectory(dmMain->conMain, ids, directory);
        fraBankNav->GetFenLeiData();
        TGridView* grid = fraBankList->bandViewTiMuList;
        SetCheckColumn(grid, fraBankList->grdColSel_TiMu, true, &ids, grid->columnOfField(QStringLiteral("id")));
        break;
    }
    case 3: {
        TfrmBatch_ChangeProperties dialog(this);
        if (dialog.exec() != QDialog::Accepted)
            return;
        hold();
        // The dialog lives until the end of this case, so its assignments are still valid when
        // written.
        UpdateQuestions(list, ids, dialog.assignments());
        break;
    }
    case 4:
    case 5:
        hold();
        // Tag 4 shifts the level by +1 and tag 5 by -1.
        ShiftQuestionLevels(list, ids, TActionList::tag(Sender) == 4 ? 1 : -1);
        break;
    case 6: {
        const QString paper = ShowJiHuaMgr(this);
        if (paper.isEmpty())
            return;
        // Only the plan query is written, so the list is not held; mode 0 adds, while the removal
        // below passes 1.
        UpdatePaperIds(*dmMain->qryPlan, paper, ids, 0);
        break;
    }
    case 7: {
        // Removal works only while the navigation page tagged 1 is active; its ticked papers come
        // from CheckedPaperIds.
        if (fraBankNav->ActivePageTag() != 1) {
            ShowWarning(QStringLiteral("只能在组卷过程中进行此操作！"));
            return;
        }
        if (ShowConfirm(QStringLiteral("确认要从试卷中移除上述题目吗？")) != DialogService::mrYes)
            return;
        hold();
        try {
            // One transaction spans every ticked paper, so either each paper loses the ids or none
            // does.
            SqlTransaction transaction(dmMain->conMain);
            for (const QString& paper : fraBankNav->CheckedPaperIds())
                UpdatePaperIds(*dmMain->qryPlan, paper, ids, 1);
            transaction.commit();
        } catch (...) {
            // The papers are back as stored; so must be their list.
            dmMain->qryPlan->refresh();
            // After the refresh, the exception goes on to RunGuarded.
            throw;
        }
        // After the commit, the active navigation page's list is read again.
        fraBankNav->GetTiMuData();
        break;
    }
    default:
        break;
    }
}

void TfraModuleQuestionBank::CreatePrintItems()
{
    // Three check boxes; the edit value is a comma-separated string of checked indexes, so "0,1,2"
    // checks all three.
    baritemPrintContent = new TBarCheckGroup(QStringLiteral("打印内容"),
        {QStringLiteral("题目"), QStringLiteral("答案"), QStringLiteral("附加")}, 3, barModuleBase);
    baritemPrintContent->setObjectName(QStringLiteral("baritemPrintContent"));
    baritemPrintContent->SetEditValue(QStringLiteral("0,1,2"));
    // Index 0 is "全部" and 1 is "勾选"; PrintPreview treats only 1 as ticked rows.
    baritemPrintRange = new TBarRadioGroup(QStringLiteral("打印范围"), {QStringLiteral("全部"), QStringLiteral("勾选")}, 2,
        barModuleBase);
    baritemPrintRange->setObjectName(QStringLiteral("baritemPrintRange"));
    baritemPrintRange->SetEditValue(0);
    actBank_Print = actlstModule->addAction(QStringLiteral("actBank_Print"), QStringLiteral("打印输出"));
    connect(actBank_Print, &QAction::triggered, this, [this] { RunGuarded([this] { PrintPreview(); }); });

    barModuleBase->addWidget(baritemPrintContent);
    barModuleBase->addSeparator();
    barModuleBase->addWidget(baritemPrintRange);
    barModuleBase->addSeparator();
    barModuleBase->addAction(actBank_Print);
    barModuleBase->addSeparator();
}

void TfraModuleQuestionBank::AddPrintOptionsToLayout()
{
    propertiesStoreBank->addValue(
        QStringLiteral("baritemPrintContent.EditValue"), [this] { return QJsonValue(baritemPrintContent->EditValue()); },
        [this](const QJsonValue& value) {
            // Only a string value is applied, so a missing or malformed entry leaves the default
            // "0,1,2".
            if (value.isString())
                baritemPrintContent->SetEditValue(value.toString());
        });
    propertiesStoreBank->addValue(
        QStringLiteral("baritemPrintRange.EditValue"), [this] { return QJsonValue(baritemPrintRange->EditValue()); },
        [this](const QJsonValue& value) { baritemPrintRange->SetEditValue(value.toInt(-1)); });
}

void TfraModuleQuestionBank::PrintPreview()
{
    fraBankList->PostPending();
    TGridView* grid = fraBankList->bandViewTiMuList;
    // Example: a stored range of -1 or 0 gives 0 and every listed row is printed; 1 prints only
    // the ticked rows.
    const int range = baritemPrintRange->EditValue() == 1 ? 1 : 0;
    // The document frame binds the ids as values, so they stay unquoted.
    const QStringList ids =
        GetCheckedValues(grid, fraBankList->grdColSel_TiMu, grid->columnOfField(QStringLiteral("id")), range);
    if (ids.isEmpty())
        return;
    // The checked-content string becomes export options; a result of 0 counts as no content
    // chosen.
    const TExportOptions options = BankPrintOptions(baritemPrintContent->EditValue());
    if (options == 0) {
        ShowWarning(QStringLiteral("请指定要输出的内容！（题目、答案、附加内容？）"));
        return;
    }
    // The capture keys stay off until the preview is gone.
    TCaptureStateGuard captureOff(this);
    // The preview dialog exists before CreateRTFDoc fills the document with the ids and options.
    // It then runs modally, and captureOff lives until exec returns.
    TfrmPrintPreview preview(this);
    fraModuleExportLocal->CreateRTFDoc()->DisplayQuestions(ids, options);
    preview.exec();
}
