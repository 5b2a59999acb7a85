/*
 * Navigation panel of five tabbed pages: directory tree with a category box, test papers,
 * categories, question numbers and a search form, tagged 0 to 4. GetTiMuWhere builds the list's
 * where clause from the active tag. GetTiMuData reopens the shared question query with it inside a
 * TBankListReload on the list widget. The counters m_pageDetached, m_categoryDetached and
 * m_treeDetached, held through Detach, keep the tab, category-box and tree handlers from reloading
 * while code changes those widgets. Loading chains as GetFenLeiData, then GetMuLuData, then
 * loadTree and GetTiMuData. The current category, directory and numbers are kept in IniOptions.
 */
#include "questionbank/uFraBankNav.h"

#include "core/uCellFocus.h"
#include "core/uDMMain.h"
#include "core/uDevPublic.h"
#include "core/uDialogs.h"
#include "core/uEditKey.h"
#include "core/uGridView.h"
#include "core/uGuard.h"
#include "core/uIniOptions.h"
#include "core/uMyInputBox.h"
#include "core/uWinPublic.h"
#include "platform/db/Dataset.h"
#include "platform/db/IdList.h"
#include "platform/db/SqlStatement.h"
#include "platform/db/SqlTransaction.h"
#include "questionbank/uBankDelegates.h"
#include "questionbank/uBankExchange.h"
#include "questionbank/uDBTreeList.h"
#include "questionbank/uFixedTabs.h"
#include "questionbank/uFraBankList.h"
#include "questionbank/uGridHeader.h"
#include "questionbank/uPackTreeModel.h"
#include "questionbank/uSaveOptionsApi.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Keeps a handler detached for a scope: the handler checks the counter.
class Detach {
public:
    // Nested holders add up, and the handler stays detached until the count is back to 0.
    explicit Detach(int& counter)
        : m_counter(counter)
    {
        ++m_counter;
    }
    ~Detach() { --m_counter; }
    Detach(const Detach&) = delete;
    Detach& operator=(const Detach&) = delete;

private:
    int& m_counter;
};

QString today()
{
    // Year, month and day, zero-padded and joined by hyphens.
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

QPushButton* plainButton(const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    // The button does not become a dialog's default when it takes focus.
    button->setAutoDefault(false);
    return button;
}

// The returned text follows `in` in the caller's SQL, and its bind values are appended to params.
QString inListOnMain(const QStringList& ids, QVariantList& params)
{
    return IdList::inClause(dmMain->conMain, ids, params);
}

// A grid of a shared list with a tick column showing one field under a caption.
TGridView* tickGrid(QTableView* view, Dataset* dataset, const char* field, const char* caption, int tickWidth,
                    int fieldWidth)
{
    auto* header = new TGridHeader(view);
    view->setHorizontalHeader(header);
    auto* grid = new TGridView(view, dataset, true, view);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->hide();
    header->setMinimumHeight(28);
    header->setStretchLastSection(true);
    // Every column other than the tick column and the named field is hidden, with the field
    // matched without regard to case. This runs again on each section count change, because the
    // columns only exist once the dataset opens.
    const auto place = [view, header, grid, field, caption, tickWidth, fieldWidth] {
        for (int column = 0; column < header->count(); ++column) {
            const bool shown = column == grid->tickColumn() ||
                grid->fieldOfColumn(column).compare(QLatin1String(field), Qt::CaseInsensitive) == 0;
            view->setColumnHidden(column, !shown);
        }
        header->resizeSection(grid->tickColumn(), tickWidth);
        const int column = grid->columnOfField(QLatin1String(field));
        if (column >= 0) {
            header->setCaption(column, QString::fromUtf8(caption));
            header->resizeSection(column, fieldWidth);
        }
    };
    // It runs now as well, when only the tick column may exist yet.
    QObject::connect(header, &QHeaderView::sectionCountChanged, view, place);
    place();
    grid->setHeaderImage(1);
    QObject::connect(grid, &TGridView::tickHeaderClicked, view,
                     [grid] { RunGuarded([grid] { ToggleCheckColumn(grid, grid->tickColumn()); }); });
    QObject::connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, view,
                     [grid] { RunGuarded([grid] { CheckSelectedRows(grid, grid->tickColumn()); }); });
    // The focused row is the list's current row.
    QObject::connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, view,
                     [grid, dataset](const QModelIndex& current) {
                         const int record = grid->recordOfIndex(current);
                         // The query is moved only in Browse state, so a record being edited or
                         // appended is not left.
                         if (record >= 0 && record != dataset->recNo() && dataset->state() == Dataset::Browse)
                             dataset->setRecNo(record);
                     });
    return grid;
}

QWidget* page(QTabWidget* tabs, const QString& caption, int tag)
{
    auto* widget = new QWidget(tabs);
    // The Tag property identifies the page wherever the user drags its tab, since the tabs can be
    // moved.
    widget->setProperty("Tag", tag);
    tabs->addTab(widget, caption);
    return widget;
}

} // namespace

TfraBankNav::TfraBankNav(TfraBankList* list, QWidget* parent)
    : QWidget(parent)
    , m_list(list)
{
    setObjectName(QStringLiteral("fraBankNav"));
    // Tabs below the pages get a height of 28 (thickness) and a width of 32 (length).
    pcNav = new TFixedTabWidget(28, 32, this);
    pcNav->setObjectName(QStringLiteral("pcNav"));
    pcNav->setTabPosition(QTabWidget::South);
    pcNav->setMovable(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pcNav);

    // Creation order gives the tags 0 to 4.
    createDirectoryPage();
    createPaperPage();
    createCategoryPage();
    createNumberPage();
    createSearchPage();

    // Switching pages reloads the list for the new page unless Initlayout is holding it.
    connect(pcNav, &QTabWidget::currentChanged, this, [this] {
        if (m_pageDetached == 0)
            RunGuarded([this] { GetTiMuData(); });
    });
}

QWidget* TfraBankNav::createDirectoryPage()
{
    QWidget* tab = page(pcNav, QStringLiteral("目录"), 0);
    lookupCategory = new QComboBox(tab);
    lookupCategory->setObjectName(QStringLiteral("lookupCategory"));
    lookupCategory->setAccessibleName(QStringLiteral("分类"));
    lookupCategory->setContextMenuPolicy(Qt::CustomContextMenu);
    pmCategory = new QMenu(this);
    const QString categoryItems[] = {QStringLiteral("重命名分类"), QStringLiteral("删除当前分类")};
    // The action index is the tag: 0 renames and 1 deletes.
    for (int tag = 0; tag < 2; ++tag) {
        QAction* action = pmCategory->addAction(categoryItems[tag]);
        connect(action, &QAction::triggered, this, [this, tag] { RunGuarded([&] { CategoryMenuClick(tag); }); });
    }
    connect(lookupCategory, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { pmCategory->exec(lookupCategory->mapToGlobal(pos)); });
    connect(lookupCategory, &QComboBox::currentIndexChanged, this, [this] {
        if (m_categoryDetached == 0)
            RunGuarded([this] { lookupCategoryChanged(); });
    });

    auto* findLabel = new QLabel(QStringLiteral("检索目录"), tab);
    txtFindMuLu = new QLineEdit(tab);
    txtFindMuLu->setObjectName(QStringLiteral("txtFindMuLu"));
    findLabel->setBuddy(txtFindMuLu);
    btnFindClear = new QToolButton(tab);
    btnFindClear->setText(QStringLiteral("✕"));
    btnFindClear->setToolTip(QStringLiteral("清空"));
    btnFindClear->setAccessibleName(btnFindClear->toolTip());
    btnFindNext = new QToolButton(tab);
    btnFindNext->setText(QStringLiteral("查找"));
    btnFindNext->setToolTip(QStringLiteral("查找"));
    connect(btnFindClear, &QToolButton::clicked, txtFindMuLu, &QLineEdit::clear);
    connect(btnFindNext, &QToolButton::clicked, this, [this] { RunGuarded([this] { FindMuLu(); }); });
    connect(txtFindMuLu, &QLineEdit::returnPressed, this, [this] { RunGuarded([this] { FindMuLu(); }); });
    // Changing the text restarts the next search from the first node.
    connect(txtFindMuLu, &QLineEdit::textChanged, this, [this] { finding = false; });
    auto* findRow = new QHBoxLayout;
    findRow->addWidget(findLabel);
    findRow->addWidget(txtFindMuLu, 1);
    findRow->addWidget(btnFindClear);
    findRow->addWidget(btnFindNext);

    treeLstMuLu = new TDBTreeList(tab);
    treeLstMuLu->setObjectName(QStringLiteral("treeLstMuLu"));
    treeLstMuLu->setAccessibleName(QStringLiteral("目录"));
    treeLstMuLu->setDataset(dmMain->qryPack);
    treeLstMuLu->setHeaderHidden(true);
    treeLstMuLu->setSelectionMode(QAbstractItemView::ExtendedSelection);
    new TEditKeyTriggers(treeLstMuLu, QAbstractItemView::SelectedClicked);
    treeLstMuLu->setContextMenuPolicy(Qt::CustomContextMenu);
    // A click with Ctrl or Shift moves the focus before it changes the
    // selection: the list is read once both are done.
    const auto later = [this] {
        // m_treePending makes the several signals of one click schedule a single read.
        if (m_treeDetached > 0 || m_treePending)
            return;
        m_treePending = true;
        QTimer::singleShot(0, this, [this] {
            m_treePending = false;
            RunGuarded([this] { treeFocusedNodeChanged(); });
        });
    };
    connect(treeLstMuLu->selectionModel(), &QItemSelectionModel::currentChanged, this, later);
    connect(treeLstMuLu->selectionModel(), &QItemSelectionModel::selectionChanged, this, later);

    pmMuLu = new QMenu(this);
    actSetMuLu = pmMuLu->addAction(QStringLiteral("设置分类目录"));
    actRenameMuLu = pmMuLu->addAction(QStringLiteral("重命名目录"));
    pmMuLu->addSeparator();
    actDeleteMuLu = pmMuLu->addAction(QStringLiteral("删除当前目录"));
    pmMuLu->addSeparator();
    actExport = pmMuLu->addAction(QStringLiteral("导出题目"));
    pmMuLu->addSeparator();
    actImport = pmMuLu->addAction(QStringLiteral("导入题目"));
    ConnectGuarded(actSetMuLu, &QAction::triggered, this, [this](bool) { actSetMuLuExecute(); });
    ConnectGuarded(actRenameMuLu, &QAction::triggered, this, [this](bool) { actRenameMuLuExecute(); });
    ConnectGuarded(actDeleteMuLu, &QAction::triggered, this, [this](bool) { actDeleteMuLuExecute(); });
    ConnectGuarded(actExport, &QAction::triggered, this, [this](bool) { actExportExecute(); });
    ConnectGuarded(actImport, &QAction::triggered, this, [this](bool) { actImportExecute(); });
    connect(treeLstMuLu, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { pmMuLu->exec(treeLstMuLu->viewport()->mapToGlobal(pos)); });

    auto* box = new QVBoxLayout(tab);
    box->setContentsMargins(2, 2, 2, 2);
    box->addWidget(lookupCategory);
    box->addLayout(findRow);
    box->addWidget(treeLstMuLu, 1);
    return tab;
}

QWidget* TfraBankNav::createPaperPage()
{
    QWidget* tab = page(pcNav, QStringLiteral("组卷"), 1);
    btnJiHua_New = plainButton(QStringLiteral("新建"), tab);
    btnJiHua_Del = plainButton(QStringLiteral("删除"), tab);
    btnJiHua_Rename = plainButton(QStringLiteral("重命名"), tab);
    ConnectGuarded(btnJiHua_New, &QPushButton::clicked, this, [this](bool) { btnJiHua_NewClick(); });
    ConnectGuarded(btnJiHua_Del, &QPushButton::clicked, this, [this](bool) { btnJiHua_DelClick(); });
    ConnectGuarded(btnJiHua_Rename, &QPushButton::clicked, this, [this](bool) { btnJiHua_RenameClick(); });
    tbViewJiHua = new QTableView(tab);
    tbViewJiHua->setObjectName(QStringLiteral("tbViewJiHua"));
    tbViewJiHua->setAccessibleName(QStringLiteral("试卷列表"));
    // Papers show only the MingCheng field, with a 24-pixel tick column and a 240-pixel name
    // column.
    tbViewJiHuaGrid = tickGrid(tbViewJiHua, dmMain->qryPlan, "MingCheng", "试卷名称", 24, 240);
    // A paper's name is read, never focused: the row's tick cell takes the focus.
    auto* names = new TUnfocusedDelegate(tbViewJiHua);
    // The delegate goes on again whenever the columns are rebuilt, because the name's column is
    // known only once the query is open.
    const auto placeNames = [this, names] {
        const int name = tbViewJiHuaGrid->columnOfField(QStringLiteral("MingCheng"));
        if (name >= 0)
            tbViewJiHua->setItemDelegateForColumn(name, names);
    };
    connect(tbViewJiHua->horizontalHeader(), &QHeaderView::sectionCountChanged, this, placeNames);
    placeNames();
    new TCellFocus(tbViewJiHua, [this](int column) { return column == tbViewJiHuaGrid->tickColumn(); });
    // Ticking or unticking papers reloads the list from the ticked papers.
    ConnectGuarded(tbViewJiHuaGrid, &TGridView::ticksChanged, this, [this] { GetTiMuData(); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnJiHua_New);
    buttons->addWidget(btnJiHua_Del);
    buttons->addWidget(btnJiHua_Rename);
    buttons->addStretch(1);
    auto* box = new QVBoxLayout(tab);
    box->setContentsMargins(2, 2, 2, 2);
    box->addLayout(buttons);
    box->addWidget(tbViewJiHua, 1);
    return tab;
}

QWidget* TfraBankNav::createCategoryPage()
{
    QWidget* tab = page(pcNav, QStringLiteral("分类"), 2);
    tbViewFenLei = new QTableView(tab);
    tbViewFenLei->setObjectName(QStringLiteral("tbViewFenLei"));
    tbViewFenLei->setAccessibleName(QStringLiteral("分类列表"));
    tbViewFenLeiGrid = tickGrid(tbViewFenLei, dmMain->qryCategory, "title", "分类名称", 29, 310);
    // Ticking categories reloads the list from the ticked categories.
    ConnectGuarded(tbViewFenLeiGrid, &TGridView::ticksChanged, this, [this] { GetTiMuData(); });
    auto* box = new QVBoxLayout(tab);
    box->setContentsMargins(2, 2, 2, 2);
    box->addWidget(tbViewFenLei);
    return tab;
}

QWidget* TfraBankNav::createNumberPage()
{
    QWidget* tab = page(pcNav, QStringLiteral("编号"), 3);
    btnBianHaoFind = plainButton(QStringLiteral("检索(Ctrl+F)"), tab);
    btnBianHaoClear = plainButton(QStringLiteral("清空(Ctrl+D)"), tab);
    mmoBianHao = new QPlainTextEdit(tab);
    mmoBianHao->setObjectName(QStringLiteral("mmoBianHao"));
    mmoBianHao->setAccessibleName(QStringLiteral("编号"));
    // Tab leaves the box instead of typing a tab character.
    mmoBianHao->setTabChangesFocus(true);
    mmoBianHao->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ConnectGuarded(btnBianHaoFind, &QPushButton::clicked, this, [this](bool) { GetTiMuData(); });
    connect(btnBianHaoClear, &QPushButton::clicked, mmoBianHao, &QPlainTextEdit::clear);
    connect(mmoBianHao, &QPlainTextEdit::textChanged, this, [this] {
        // Every edit stores the numbers SplitNumbers finds, joined by single spaces.
        IniOptions->ConstCurBianHao = SplitNumbers(mmoBianHao->toPlainText()).join(QLatin1Char(' '));
    });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnBianHaoFind);
    buttons->addWidget(btnBianHaoClear);
    buttons->addStretch(1);
    auto* box = new QVBoxLayout(tab);
    box->setContentsMargins(2, 2, 2, 2);
    box->addLayout(buttons);
    box->addWidget(mmoBianHao, 1);
    return tab;
}

QWidget* TfraBankNav::createSearchPage()
{
    QWidget* tab = page(pcNav, QStringLiteral("查找"), 4);
    auto* title = new QLabel(QStringLiteral("请勾选设置检索条件："), tab);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    chkLevel = new QCheckBox(QStringLiteral("层级"), tab);
    cbbLevelSign = new QComboBox(tab);
    cbbLevelSign->addItems({QStringLiteral(">"), QStringLiteral("="), QStringLiteral("<")});
    spinLevel = new QSpinBox(tab);
    // The full int range means a typed level is never clamped.
    spinLevel->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    spinLevel->setValue(1);
    // The check boxes are the fields' labels; the spaces only align the captions.
    cbbLevelSign->setAccessibleName(QStringLiteral("层级比较"));
    spinLevel->setAccessibleName(QStringLiteral("层级"));
    chkKeyword = new QCheckBox(QStringLiteral("关 键 字"), tab);
    txtKeyword = new QLineEdit(tab);
    txtKeyword->setAccessibleName(QStringLiteral("关键字"));
    chkReason = new QCheckBox(QStringLiteral("出错原因"), tab);
    cbbReason = new QComboBox(tab);
    cbbReason->setEditable(true);
    cbbReason->setAccessibleName(QStringLiteral("出错原因"));
    chkType = new QCheckBox(QStringLiteral("题    型"), tab);
    cbbType = new QComboBox(tab);
    cbbType->setEditable(true);
    cbbType->setAccessibleName(QStringLiteral("题型"));
    auto* rangeLabel = new QLabel(QStringLiteral("分类："), tab);
    cbbRange = new QComboBox(tab);
    cbbRange->setObjectName(QStringLiteral("cbbRange"));
    rangeLabel->setBuddy(cbbRange);
    btnFind = plainButton(QStringLiteral("检索"), tab);
    ConnectGuarded(btnFind, &QPushButton::clicked, this, [this](bool) { GetTiMuData(); });

    auto* grid = new QGridLayout;
    auto* level = new QHBoxLayout;
    level->addWidget(cbbLevelSign);
    level->addWidget(spinLevel, 1);
    grid->addWidget(chkLevel, 0, 0);
    grid->addLayout(level, 0, 1);
    grid->addWidget(chkKeyword, 1, 0);
    grid->addWidget(txtKeyword, 1, 1);
    grid->addWidget(chkReason, 2, 0);
    grid->addWidget(cbbReason, 2, 1);
    grid->addWidget(chkType, 3, 0);
    grid->addWidget(cbbType, 3, 1);
    grid->addWidget(rangeLabel, 4, 0, Qt::AlignRight);
    grid->addWidget(cbbRange, 4, 1);
    grid->setColumnStretch(1, 1);
    auto* box = new QVBoxLayout(tab);
    box->setContentsMargins(6, 6, 6, 6);
    box->addWidget(title);
    box->addLayout(grid);
    box->addWidget(btnFind, 0, Qt::AlignRight);
    box->addStretch(1);
    return tab;
}

void TfraBankNav::Initlayout()
{
    // Held for the whole method, so changing the page here does not reload the list.
    const Detach page(m_pageDetached);
    pcNav->setCurrentIndex(0);
    mmoBianHao->setPlainText(IniOptions->ConstCurBianHao);
    mmoBianHao->clear();
    treeLstMuLu->setHeaderHidden(true);
}

int TfraBankNav::ActivePageTag() const
{
    QWidget* current = pcNav->currentWidget();
    // With no page, the directory page's tag 0 is assumed.
    return current ? current->property("Tag").toInt() : 0;
}

void TfraBankNav::setActivePageTag(int tag)
{
    for (int i = 0; i < pcNav->count(); ++i) {
        // The tab is found by tag, not position, because tabs can be moved. An unknown tag leaves
        // the page as it is. Changing the page reloads through the currentChanged handler.
        if (pcNav->widget(i)->property("Tag").toInt() == tag)
            pcNav->setCurrentIndex(i);
    }
}

// --- the list -----------------------------------------------------------

QStringList TfraBankNav::CheckedPaperIds() const
{
    // Values come from the Id column of the ticked rows.
    return GetCheckedValues(tbViewJiHuaGrid, tbViewJiHuaGrid->tickColumn(),
                            tbViewJiHuaGrid->columnOfField(QStringLiteral("Id")), 1);
}

QStringList TfraBankNav::GetJiHuaQuestionIds()
{
    const QStringList papers = CheckedPaperIds();
    // With no paper ticked, the plan query is not run at all.
    if (papers.isEmpty())
        return {};
    QVariantList params;
    SqlStatement plans(dmMain->conMain,
                       QStringLiteral("select IDS from tb_plan where id in") + inListOnMain(papers, params));
    plans.bindAll(params);
    QStringList lists;
    // Each ticked paper contributes its IDS text, and MergePaperIds combines them into one list of
    // ids.
    while (plans.next())
        lists.append(plans.value(0).toString());
    return MergePaperIds(lists);
}

TCustomFind TfraBankNav::GetCustomFind() const
{
    TCustomFind find;
    // Every field is copied whether or not its box is ticked; the On flags say which ones apply.
    find.levelOn = chkLevel->isChecked();
    find.levelSign = cbbLevelSign->currentText();
    find.level = spinLevel->value();
    find.keywordOn = chkKeyword->isChecked();
    find.keyword = txtKeyword->text();
    find.reasonOn = chkReason->isChecked();
    find.reason = cbbReason->currentText();
    find.typeOn = chkType->isChecked();
    find.type = cbbType->currentText();
    // Empty when no category is chosen, because an absent item's data converts to an empty string.
    find.rangeCategoryId = cbbRange->currentData().toString();
    return find;
}

QString TfraBankNav::currentDirectoryId() const
{
    Dataset* pack = dmMain->qryPack;
    // Empty when the directory query is closed or has no current record.
    return pack->isOpen() && pack->recNo() >= 0 ? pack->text(QStringLiteral("id")) : QString();
}

TBankWhere TfraBankNav::GetTiMuWhere(int tag)
{
    switch (tag) {
    case 0: {
        const QStringList selected = selectedDirectoryIds();
        // Two or more selected directories are searched together. With one or none selected, the
        // current directory is used.
        if (selected.size() >= 2)
            return DirectoryWhere(QString(), selected, inListOnMain);
        // Before the tree's first load the directory query is closed, so the stored directory id
        // stands in for it.
        const QString current = dmMain->qryPack->isOpen() ? currentDirectoryId() : IniOptions->ConstCurMuLuID;
        return DirectoryWhere(current, {}, inListOnMain);
    }
    case 1:
        // The paper query is opened so its ticks can be read.
        if (!dmMain->qryPlan->isOpen())
            dmMain->qryPlan->open();
        return PaperWhere(GetJiHuaQuestionIds(), inListOnMain);
    case 2:
        return CategoryWhere(GetCheckedValues(tbViewFenLeiGrid, tbViewFenLeiGrid->tickColumn(),
                                              tbViewFenLeiGrid->columnOfField(QStringLiteral("id")), 1),
                             inListOnMain);
    case 3:
        return NumberWhere(mmoBianHao->toPlainText(), inListOnMain);
    // Tag 4, and any unknown tag, uses the search form.
    default:
        return SearchWhere(GetCustomFind());
    }
}

void TfraBankNav::GetTiMuData()
{
    // The reload spans building the clause, which may query the plans, and reopening the list. It
    // ends even when either step throws.
    const TBankListReload reload(m_list);
    const TBankWhere where = GetTiMuWhere(ActivePageTag());
    ReOpenQuery(*dmMain->qryQuestion, BankListSql(where), where.params);
}

// --- categories ---------------------------------------------------------

void TfraBankNav::fillCategoryBoxes()
{
    // Held so that rebuilding the boxes does not reload the tree.
    const Detach detach(m_categoryDetached);
    Dataset* categories = dmMain->qryCategory;
    for (QComboBox* box : {lookupCategory, cbbRange}) {
        // The chosen item is remembered by id before the box is cleared. If that id is gone,
        // findData gives -1 and the box is left with no selection.
        const QString chosen = box->currentData().toString();
        box->clear();
        for (int r = 0; r < categories->recordCount(); ++r)
            box->addItem(categories->valueAt(r, QStringLiteral("title")).toString(),
                         categories->valueAt(r, QStringLiteral("id")).toString());
        box->setCurrentIndex(box->findData(chosen));
    }
}

void TfraBankNav::selectCategoryInBoxes(const QString& id)
{
    const Detach detach(m_categoryDetached);
    lookupCategory->setCurrentIndex(lookupCategory->findData(id));
    cbbRange->setCurrentIndex(cbbRange->findData(id));
}

void TfraBankNav::GetFenLeiData()
{
    {
        // The box handler is held only while the boxes are rebuilt. The tree and the list are then
        // reloaded once, by GetMuLuData.
        const Detach detach(m_categoryDetached);
        ReOpenQuery(*dmMain->qryCategory, QStringLiteral("select * from tb_Category"));
        fillCategoryBoxes();
        selectCategoryInBoxes(IniOptions->ConstCurFenLeiID);
    }
    GetMuLuData();
}

void TfraBankNav::lookupCategoryChanged()
{
    const QString id = lookupCategory->currentData().toString();
    // The choice is stored before anything reloads, because loadTree reads the category from
    // IniOptions.
    IniOptions->ConstCurFenLeiID = id;
    {
        const Detach detach(m_categoryDetached);
        // The range box follows the directory page's box without triggering any handler.
        cbbRange->setCurrentIndex(cbbRange->findData(id));
    }
    Dataset* categories = dmMain->qryCategory;
    // The three fields are copied only when the category is found.
    if (categories->locate(QStringLiteral("id"), id)) {
        IniOptions->ConstCurNianJi = categories->text(QStringLiteral("NianJi"));
        IniOptions->ConstCurXueQi = categories->text(QStringLiteral("XueQi"));
        IniOptions->ConstCurXueKe = categories->text(QStringLiteral("XueKe"));
    }
    GetMuLuData();
}

void TfraBankNav::CategoryMenuClick(int tag)
{
    const QString id = lookupCategory->currentData().toString();
    Dataset* categories = dmMain->qryCategory;
    // Nothing happens when no category is chosen or it is no longer in the query. Otherwise locate
    // leaves that category as the current record.
    if (id.isEmpty() || !categories->locate(QStringLiteral("id"), id))
        return;
    if (tag == 0) {
        const QString title =
            MyInputBox(QStringLiteral("重命名对话窗"), QStringLiteral("请输入新名称"), categories->text(QStringLiteral("title")));
        // An empty answer is treated as a cancel.
        if (title.isEmpty())
            return;
        categories->edit();
        categories->setValue(QStringLiteral("title"), title);
        PostOrCancel(*categories);
        // The boxes are refilled to show the new title, keeping the same choice by id.
        fillCategoryBoxes();
        return;
    }
    // Holds the tree's handler through the dialog, the delete and the reloads that follow.
    const Detach detach(m_treeDetached);
    if (ShowConfirm(QStringLiteral("是否确定要删除当前分类？")) != DialogService::mrYes)
        return;
    {
        // The category and all its directories go together; its questions stay.
        SqlTransaction transaction(dmMain->conMain);
        // The directories are removed before the current category record, within one transaction.
        dmMain->conMain.exec(QStringLiteral("Delete from tb_pack where cateId = ?"), {id});
        categories->deleteRecord();
        transaction.commit();
    }
    {
        const Detach categoryDetach(m_categoryDetached);
        ReOpenQuery(*categories, QStringLiteral("select * from tb_Category"));
        fillCategoryBoxes();
        selectCategoryInBoxes(IniOptions->ConstCurFenLeiID);
    }
    GetMuLuData();
}

// --- directories --------------------------------------------------------

void TfraBankNav::GetMuLuData()
{
    // The tree is loaded first, because the directory page's clause reads the tree's query and
    // selection.
    loadTree();
    GetTiMuData();
}

void TfraBankNav::loadTree()
{
    // Moving the query's record and expanding the tree would otherwise fire the focus handler.
    const Detach detach(m_treeDetached);
    treeLstMuLu->setUpdatesEnabled(false);
    // Painting comes back even when the reopen throws.
    struct Resume {
        QWidget* tree;
        ~Resume() { tree->setUpdatesEnabled(true); }
    } resume{treeLstMuLu};
    Dataset* packs = dmMain->qryPack;
    ReOpenQuery(*packs, QStringLiteral("select * from tb_Pack where cateId = ?"), {IniOptions->ConstCurFenLeiID});
    // The stored directory becomes the current record when it still exists.
    packs->locate(QStringLiteral("id"), IniOptions->ConstCurMuLuID);
    treeLstMuLu->expandAll();
}

QStringList TfraBankNav::selectedDirectoryIds() const
{
    QStringList ids;
    for (const QModelIndex& index : treeLstMuLu->selectionModel()->selectedRows())
        ids.append(treeLstMuLu->treeModel()->idOf(index));
    return ids;
}

void TfraBankNav::ReloadDirectories(bool keepSelection)
{
    // The selection is captured before the tree is rebuilt; it is lost once the tree reloads.
    const QStringList selected = keepSelection ? selectedDirectoryIds() : QStringList();
    {
        const Detach detach(m_categoryDetached);
        ReOpenQuery(*dmMain->qryCategory, QStringLiteral("select * from tb_Category"));
        fillCategoryBoxes();
        lookupCategory->setCurrentIndex(lookupCategory->findData(IniOptions->ConstCurFenLeiID));
    }
    loadTree();
    // A multiple selection is put back by id. A single directory comes back through loadTree's
    // locate, and ids no longer present are skipped.
    if (selected.size() >= 2) {
        const Detach detach(m_treeDetached);
        QItemSelection selection;
        for (const QString& id : selected) {
            const QModelIndex index = treeLstMuLu->treeModel()->indexOfId(id);
            if (index.isValid())
                selection.select(index, index);
        }
        treeLstMuLu->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    GetTiMuData();
}

void TfraBankNav::treeFocusedNodeChanged()
{
    const QString id = treeLstMuLu->focusedId();
    // A node without an id leaves the stored directory and the list alone.
    if (id.isEmpty())
        return;
    IniOptions->ConstCurMuLuID = id;
    GetTiMuData();
}

void TfraBankNav::actSetMuLuExecute()
{
    ShowSaveOptions();
    // The dialog may have changed the current category, or made a new one:
    // the category box shows the category whose directories the tree shows.
    ReloadDirectories(false);
}

void TfraBankNav::actRenameMuLuExecute()
{
    treeLstMuLu->setFocus();
    const QModelIndex current = treeLstMuLu->currentIndex();
    // Opens the in-place editor on the focused node, if any.
    if (current.isValid())
        treeLstMuLu->edit(current);
}

void TfraBankNav::actDeleteMuLuExecute()
{
    ShowWarning(QStringLiteral("强烈建议删除目录前备份数据!"));
    bool deleted = false;
    try {
        // The directory and all below it go together; their questions stay.
        const Detach detach(m_treeDetached);
        SqlTransaction transaction(dmMain->conMain);
        deleted = DeleteFocusedTreeNode(treeLstMuLu);
        transaction.commit();
    } catch (...) {
        // The rollback brought back directories the tree had already let go.
        RunInDestructor([this] { GetMuLuData(); });
        throw;
    }
    // When nothing was deleted, the tree and the list stay as they are.
    if (deleted)
        GetMuLuData();
}

void TfraBankNav::FindMuLu()
{
    // An empty tree has nothing to search.
    if (treeLstMuLu->nodeCount() == 0)
        return;
    // The first press searches from the first node, and later presses with unchanged text go on
    // from the focused node.
    FindTreeListNode(treeLstMuLu, 0, txtFindMuLu->text(), finding ? FocusedTreeNodeIndex(treeLstMuLu) : FindFromFirstNode);
    // Set only after a find that did not throw.
    finding = true;
}

void TfraBankNav::actExportExecute()
{
    QString file = dialogs().saveFileName(QStringLiteral("导出题目"), QString(), QStringLiteral("导出文件 (*.xml)"));
    if (file.isEmpty())
        return;
    // A name without a suffix gets .xml added, so "bank" becomes "bank.xml".
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".xml");
    ExportBankDirectory(dmMain->conMain, currentDirectoryId(), file);
    dialogs().pause(100);
    ShowSavedFile(file);
}

void TfraBankNav::actImportExecute()
{
    // An empty result means the dialog was cancelled.
    const QString target = ShowSaveOptions();
    if (target.isEmpty()) {
        // Directories added before the dialog was cancelled show all the same.
        ReloadDirectories(false);
        return;
    }
    QString file = dialogs().openFileName(QStringLiteral("导入题目"), QString(), QStringLiteral("导入文件 (*.xml)"));
    // .xml is added only to a name without a suffix that does not exist as given.
    if (!file.isEmpty() && QFileInfo(file).suffix().isEmpty() && !QFileInfo::exists(file))
        file += QStringLiteral(".xml");
    // The target may be a directory, even a category, the dialog has just
    // made: the tree and the list are read again whatever the import did.
    struct Reload {
        TfraBankNav* nav;
        ~Reload()
        {
            RunInDestructor([this] { nav->ReloadDirectories(false); });
        }
    } reload{this};
    // Even with no file chosen, the Reload above rebuilds the tree and the list.
    if (file.isEmpty())
        return;
    TWorkProgress progress(QStringLiteral("正在导入题目..."));
    ImportBankDirectory(dmMain->conMain, file, target, progress.callback());
}

// --- test papers --------------------------------------------------------

void TfraBankNav::btnJiHua_NewClick()
{
    // The default name is 新计划 followed by today's date.
    const QString name = MyInputBox(QStringLiteral("输入框"), QStringLiteral("请输入计划名称"),
                                    QStringLiteral("新计划") + today());
    if (name.isEmpty())
        return;
    Dataset* plan = dmMain->qryPlan;
    // The paper query may not have been opened yet, so append opens it first.
    if (!plan->isOpen())
        plan->open();
    plan->append();
    // A new paper gets a fresh id and today's date.
    plan->setValue(QStringLiteral("Id"), NewRecordId());
    plan->setValue(QStringLiteral("MingCheng"), name);
    plan->setValue(QStringLiteral("RiQi"), today());
    PostOrCancel(*plan);
}

void TfraBankNav::btnJiHua_RenameClick()
{
    Dataset* plan = dmMain->qryPlan;
    // Needs an open paper query with a current record.
    if (!plan->isOpen() || plan->recNo() < 0)
        return;
    const QString name = MyInputBox(QStringLiteral("输入框"), QStringLiteral("请输入计划名称"),
                                    QStringLiteral("新计划") + today());
    if (name.isEmpty())
        return;
    plan->edit();
    plan->setValue(QStringLiteral("MingCheng"), name);
    // Renaming also resets the date to today.
    plan->setValue(QStringLiteral("RiQi"), today());
    PostOrCancel(*plan);
}

void TfraBankNav::btnJiHua_DelClick()
{
    Dataset* plan = dmMain->qryPlan;
    if (!plan->isOpen() || plan->recNo() < 0)
        return;
    if (ShowConfirm(QStringLiteral("删除计划不会删除计划中包含的题目\r是否确认要删除当前计划？")) != DialogService::mrYes)
        return;
    {
        // The paper view's selection signals are blocked while the record goes. This keeps the
        // grid's current-row handler from calling setRecNo in the middle of the delete.
        const QSignalBlocker detach(tbViewJiHua->selectionModel());
        plan->deleteRecord();
    }
    // A ticked paper may have gone, so the list is read again.
    GetTiMuData();
}
