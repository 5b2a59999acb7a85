/*
 * Shows the shared paper dataset through a captioned proxy in a table and edits it in place. New,
 * rename and delete write to the dataset at once; OK records the current record's Id and accepts.
 * followDataset and moveDataset keep the grid's current row and the dataset's current record in
 * step, and m_following stops each from triggering the other. After every model reset the columns
 * are hidden, sized and made filterable again, and a column-filter object feeds record filters
 * into the proxy.
 */
#include "questionbank/uJiHuaMgr.h"

#include "platform/db/Dataset.h"
#include "core/uGuard.h"
#include "questionbank/uCaptionProxyModel.h"
#include "core/uConst.h"
#include "core/uDMMain.h"
#include "core/uDialogs.h"
#include "core/uMyInputBox.h"
#include "core/uWinPublic.h"
#include "questionbank/uBankDelegates.h"
#include "questionbank/uClickTargets.h"
#include "questionbank/uColumnFilters.h"
#include "questionbank/uGridHeader.h"

#include <QApplication>
#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// With autoDefault off, a focused button does not become the default, so Enter does not press
// whichever button was last focused.
QPushButton* plainButton(const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setAutoDefault(false);
    return button;
}

} // namespace

TfrmJiHuaMgr::TfrmJiHuaMgr(QWidget* parent)
    : QDialog(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("frmJiHuaMgr"));
    setWindowTitle(QStringLiteral("试卷管理"));
    resize(461, 395);

    Dataset* plan = dmMain->qryPlan;
    // The dataset is shared. It is opened here only when it is still closed, and nothing here
    // closes it.
    if (!plan->isOpen())
        plan->open();

    btnJiHua_New = plainButton(QStringLiteral("新增"), this);
    btnJiHua_Del = plainButton(QStringLiteral("删除"), this);
    btnJiHua_Rename = plainButton(QStringLiteral("重命名"), this);
    auto* top = new QHBoxLayout;
    top->addWidget(btnJiHua_New);
    top->addWidget(btnJiHua_Del);
    top->addWidget(btnJiHua_Rename);
    top->addStretch(1);

    tbViewJiHua = new QTableView(this);
    tbViewJiHua->setObjectName(QStringLiteral("tbViewJiHua"));
    tbViewJiHua->setAccessibleName(QStringLiteral("试卷列表"));
    // Tab leaves the grid instead of moving between its cells.
    tbViewJiHua->setTabKeyNavigation(false);
    tbViewJiHuaModel = new TCaptionProxyModel(plan, this);
    tbViewJiHuaModel->setCaption(QStringLiteral("MingCheng"), QStringLiteral("试卷名称"));
    tbViewJiHuaHeader = new TGridHeader(tbViewJiHua);
    tbViewJiHua->setHorizontalHeader(tbViewJiHuaHeader);
    tbViewJiHua->setModel(tbViewJiHuaModel);
    tbViewJiHua->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tbViewJiHua->setSelectionBehavior(QAbstractItemView::SelectRows);
    tbViewJiHua->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tbViewJiHua->setSortingEnabled(true);
    // Section -1 clears the sort indicator, so no column shows as sorted until a header is
    // clicked.
    tbViewJiHua->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    tbViewJiHua->verticalHeader()->hide();
    tbViewJiHua->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    tbViewJiHua->horizontalHeader()->setFixedHeight(28);
    // Runs now and again after every model reset, because a reset can change which column holds
    // each field. A field that is not found is skipped.
    const auto placeColumns = [this] {
        for (const char* hidden : {"Id", "RiQi", "IDS"}) {
            const int column = tbViewJiHuaModel->columnOfField(QString::fromLatin1(hidden));
            if (column >= 0)
                tbViewJiHua->setColumnHidden(column, true);
        }
        const int name = tbViewJiHuaModel->columnOfField(QStringLiteral("MingCheng"));
        if (name >= 0) {
            tbViewJiHua->setColumnWidth(name, 240);
            tbViewJiHuaHeader->setFilterable(name, true);
            tbViewJiHua->setItemDelegateForColumn(name, m_nameDelegate);
        }
    };
    // Must exist before placeColumns is first called below, because the lambda reads
    // m_nameDelegate when it runs.
    m_nameDelegate = new TUnfocusedDelegate(tbViewJiHua);
    // No pointer to this object is kept; the dialog is passed as its last argument. A column is
    // turned into a field name by position in the dataset's field list, which assumes the proxy's
    // columns follow that order. Each filter it builds goes to the proxy.
    new TColumnFilters(
        tbViewJiHuaHeader, plan, [plan](int column) { return plan->fieldNames().value(column); },
        [this](TColumnFilters::RecordFilter filter) { tbViewJiHuaModel->setRecordFilter(std::move(filter)); }, this);
    placeColumns();
    connect(tbViewJiHuaModel, &QAbstractItemModel::modelReset, this, placeColumns);

    btnOK = plainButton(QStringLiteral("确定"), this);
    btnCancel = plainButton(QStringLiteral("取消"), this);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(btnOK);
    bottom->addWidget(btnCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(tbViewJiHua, 1);
    layout->addLayout(bottom);

    ConnectGuarded(btnJiHua_New, &QPushButton::clicked, this, &TfrmJiHuaMgr::btnJiHua_NewClick);
    ConnectGuarded(btnJiHua_Del, &QPushButton::clicked, this, &TfrmJiHuaMgr::btnJiHua_DelClick);
    ConnectGuarded(btnJiHua_Rename, &QPushButton::clicked, this, &TfrmJiHuaMgr::btnJiHua_RenameClick);
    ConnectGuarded(btnOK, &QPushButton::clicked, this, &TfrmJiHuaMgr::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // The dataset's own row change and four proxy signals all re-sync the grid, because a reset,
    // an insert or a re-sort can move the current record to another view row.
    ConnectGuarded(plan, &Dataset::currentRowChanged, this, &TfrmJiHuaMgr::followDataset);
    ConnectGuarded(tbViewJiHuaModel, &QAbstractItemModel::modelReset, this, &TfrmJiHuaMgr::followDataset);
    ConnectGuarded(tbViewJiHuaModel, &QAbstractItemModel::rowsInserted, this, &TfrmJiHuaMgr::followDataset);
    ConnectGuarded(tbViewJiHuaModel, &QAbstractItemModel::layoutChanged, this, &TfrmJiHuaMgr::followDataset);
    ConnectGuarded(tbViewJiHua->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TfrmJiHuaMgr::moveDataset);
    // On opening, the grid selects the dataset's current record.
    followDataset();
    GrowClickTargets(this);
}

QString TfrmJiHuaMgr::DefaultPaperName()
{
    // This text is the starting value in both the new and the rename input boxes.
    return QStringLiteral("新试卷%1").arg(QDate::currentDate().toString(QString::fromLatin1(ShortDateFormat)));
}

void TfrmJiHuaMgr::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The dialog is positioned only on its first show; later shows keep wherever it was left.
    if (m_placed)
        return;
    m_placed = true;
    // Centred on the main window it was opened from, never on whatever else
    // shows (a sliding alert, another dialog).
    if (QWidget* owner = parentWidget())
        move(owner->window()->frameGeometry().center() - rect().center());
}

void TfrmJiHuaMgr::followDataset()
{
    Dataset* plan = dmMain->qryPlan;
    // Does nothing while the grid is being moved from here, while the dataset is closed, or while
    // its controls are disabled.
    if (m_following || !plan->isOpen() || plan->controlsDisabled())
        return;
    const int column = tbViewJiHuaModel->columnOfField(QStringLiteral("MingCheng"));
    if (plan->recNo() < 0 || column < 0)
        return;
    // Maps the dataset row through the proxy. A row the filter hides gives an invalid index, and
    // the grid stays where it is.
    const QModelIndex index = tbViewJiHuaModel->mapFromSource(plan->index(plan->recNo(), column));
    if (!index.isValid() || index.row() == tbViewJiHua->currentIndex().row())
        return;
    // m_following is set around setCurrentIndex so that the currentRowChanged it fires does not
    // run moveDataset back into the dataset.
    m_following = true;
    tbViewJiHua->setCurrentIndex(index);
    m_following = false;
}

void TfrmJiHuaMgr::moveDataset()
{
    Dataset* plan = dmMain->qryPlan;
    if (m_following || !plan->isOpen())
        return;
    const QModelIndex source = tbViewJiHuaModel->mapToSource(tbViewJiHua->currentIndex());
    // The dataset is moved only when the row differs, which ends the ping-pong when a change comes
    // back from the dataset.
    if (source.isValid() && source.row() != plan->recNo())
        plan->setRecNo(source.row());
}

void TfrmJiHuaMgr::btnJiHua_NewClick()
{
    // An empty result from the input box adds nothing.
    const QString name = MyInputBox(QStringLiteral("输入框"), QStringLiteral("请输入试卷名称"), DefaultPaperName());
    if (name.isEmpty())
        return;
    Dataset& plan = *dmMain->qryPlan;
    // The new row gets a fresh Id from NewRecordId and today's date along with the name, and
    // PostOrCancel then ends the edit.
    plan.append();
    plan.setValue(QStringLiteral("Id"), NewRecordId());
    plan.setValue(QStringLiteral("MingCheng"), name);
    plan.setValue(QStringLiteral("RiQi"), QDate::currentDate());
    PostOrCancel(plan);
}

void TfrmJiHuaMgr::btnJiHua_RenameClick()
{
    Dataset& plan = *dmMain->qryPlan;
    // With no paper there is nothing to rename, so nothing is asked.
    if (plan.isEmpty())
        return;
    // A rename also offers the default name, not the current one, and it resets the date to today.
    const QString name = MyInputBox(QStringLiteral("输入框"), QStringLiteral("请输入试卷名称"), DefaultPaperName());
    if (name.isEmpty())
        return;
    plan.edit();
    plan.setValue(QStringLiteral("MingCheng"), name);
    plan.setValue(QStringLiteral("RiQi"), QDate::currentDate());
    PostOrCancel(plan);
}

void TfrmJiHuaMgr::btnJiHua_DelClick()
{
    Dataset& plan = *dmMain->qryPlan;
    if (plan.isEmpty())
        return;
    // Only the paper row is deleted; the confirmation text tells the user its questions stay.
    if (ShowConfirm(QStringLiteral("删除试卷不会删除试卷中包含的题目\n是否确认要删除当前试卷？")) != DialogService::mrYes)
        return;
    plan.deleteRecord();
}

void TfrmJiHuaMgr::btnOKClick()
{
    Dataset& plan = *dmMain->qryPlan;
    // With no papers, an error is shown and the dialog stays open rather than returning an empty
    // Id.
    if (plan.isEmpty()) {
        ShowError(QStringLiteral("请指定试卷！"));
        return;
    }
    // Reads the dataset's current record, which follows the grid's current row through
    // moveDataset.
    FJiHuaID = plan.text(QStringLiteral("Id"));
    accept();
}
