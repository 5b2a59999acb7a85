/*
 * Shows the rows of the shared question query in a table with a tick column, a column of per-row
 * buttons, header filters and a footer count. Below it sits a tabbed preview of three rich-text
 * documents, which a second query reads for the focused row alone. The constructor only builds the
 * widgets; InitListLayout must run afterwards to place the columns, restore the stored layout and
 * connect selection, filters and footer. Grid edits stay pending in m_list until PostPending posts
 * them. BeginReload and EndReload, nested through m_detached and usually driven by
 * TBankListReload, suspend painting and the focused-row handler, then refocus the query's current
 * record and preview it.
 */
#include "questionbank/uFraBankList.h"

#include "core/uCellFocus.h"
#include "core/uColumnFit.h"
#include "notes/uRvePaper.h"
#include "core/uDMMain.h"
#include "core/uDevPublic.h"
#include "core/uEditKey.h"
#include "core/uDialogs.h"
#include "core/uGridView.h"
#include "core/uGuard.h"
#include "core/uPropertyStore.h"
#include "core/uTickColumnModel.h"
#include "core/uWinPublic.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/richtext/RichEditor.h"
#include "questionbank/uBankBatch.h"
#include "questionbank/uBankDelegates.h"
#include "questionbank/uColumnFilters.h"
#include "questionbank/uFixedTabs.h"
#include "questionbank/uGridFooter.h"
#include "questionbank/uGridHeader.h"
#include "questionbank/uPaneSize.h"

#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// How one list field is placed. With a null caption the field is only moved into order and given
// its filter flag; its caption and width are left as they are. Only customisable fields appear in
// the header's show/hide menu.
struct ColumnLook {
    const char* field;
    const char* caption; // nullptr: never shown
    int width;
    bool filterable;
    bool customisable;
};

// In the order the grid shows them.
const ColumnLook columnLooks[] = {
    {"tmp3", "操作", 151, false, true},
    {"lvl", "层级", 95, true, true},
    {"description", "描述（关键字）", 299, true, true},
    {"reason", "出错原因", 174, true, false},
    {"quesType", "题型", 141, true, true},
    {"posId", nullptr, 0, false, false},
    {"rowid", "编号", 107, true, true},
};
// Hidden again after placement, after the stored layout is restored and on every change of the
// section count. posId and reason also appear in columnLooks, so they take their place in the
// order and are then hidden.
const char* const neverShown[] = {"id", "packId", "captureDate", "remark", "tmp1", "tmp2", "posId", "reason"};

// The list query leaves these three document fields out; the preview reads them for one id.
const QString previewSql = QStringLiteral("select id,question,answer,annex from tb_question where id = ?");

// The font is set on the widget and as the document's default, so loaded text without a font of
// its own uses 12-point type.
RichEditor* previewEditor(QWidget* parent)
{
    auto* editor = new RichEditor(parent);
    editor->setReadOnly(true);
    QFont font(QStringLiteral("新宋体"));
    font.setPointSize(12);
    editor->setFont(font);
    editor->document()->setDefaultFont(font);
    UseActiveBorderPaper(editor);
    return editor;
}

} // namespace

// m_list is the shared list query. Since cell edits are not posted one by one, they wait in the
// query for PostPending.
TfraBankList::TfraBankList(QWidget* parent)
    : QWidget(parent)
    , m_list(dmMain->qryQuestion)
{
    setObjectName(QStringLiteral("fraBankList"));
    m_list->setUpdateTable(QStringLiteral("tb_question"));
    m_list->setPostOnCellEdit(false);

    pnlGrid = new QWidget(this);
    pnlGrid->setObjectName(QStringLiteral("pnlGrid"));
    grdTiMuList = new QTableView(pnlGrid);
    grdTiMuList->setObjectName(QStringLiteral("grdTiMuList"));
    grdTiMuList->setAccessibleName(QStringLiteral("题目列表"));
    grdHeader = new TGridHeader(grdTiMuList);
    grdTiMuList->setHorizontalHeader(grdHeader);
    bandViewTiMuList = new TGridView(grdTiMuList, m_list, true, this);
    // The tick column's index is taken from the view. columnOf's fallback assumes this is 0.
    grdColSel_TiMu = bandViewTiMuList->tickColumn();
    grdTiMuList->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdTiMuList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grdTiMuList->setSortingEnabled(true);
    // A section of -1 starts the grid unsorted.
    grdHeader->setSortIndicator(-1, Qt::AscendingOrder);
    grdHeader->setMinimumHeight(32);
    FitColumnsToWidth(grdTiMuList);
    grdHeader->setSectionsMovable(false);
    grdHeader->setContextMenuPolicy(Qt::CustomContextMenu);
    grdTiMuList->verticalHeader()->setFixedWidth(43);
    grdTiMuList->verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    new TEditKeyTriggers(grdTiMuList, QAbstractItemView::DoubleClicked);
    // Every column is read-only unless InitListLayout gives it its own delegate (level,
    // description, type).
    grdTiMuList->setItemDelegate(new TReadOnlyDelegate(grdTiMuList));
    // The footer calls the lambda when it needs the column, so the lookup is still right after the
    // query opens.
    auto* footer = new TGridFooter(grdTiMuList, [this] { return columnOf(QStringLiteral("description")); }, pnlGrid);
    lblFooter = footer->label();
    lblFooter->setObjectName(QStringLiteral("lblFooter"));
    auto* gridLayout = new QVBoxLayout(pnlGrid);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->setSpacing(0);
    gridLayout->addWidget(grdTiMuList, 1);
    gridLayout->addWidget(footer);

    // Thickness 38 and length 0 with tabs on the West side give tabs 38 pixels wide at their
    // natural height.
    pcPreview = new TFixedTabWidget(38, 0, this);
    pcPreview->setObjectName(QStringLiteral("pcPreview"));
    pcPreview->setTabPosition(QTabWidget::West);
    rveQuestion = previewEditor(pcPreview);
    rveAnswer = previewEditor(pcPreview);
    rveAnnex = previewEditor(pcPreview);
    pcPreview->addTab(rveQuestion, QStringLiteral("题目"));
    pcPreview->addTab(rveAnswer, QStringLiteral("答案"));
    pcPreview->addTab(rveAnnex, QStringLiteral("附加"));
    // Each editor is announced by its tab's caption.
    for (RichEditor* rve : {rveQuestion, rveAnswer, rveAnnex})
        rve->setAccessibleName(pcPreview->tabText(pcPreview->indexOf(rve)));
    rveQuestion->setObjectName(QStringLiteral("rveQuestion"));
    rveAnswer->setObjectName(QStringLiteral("rveAnswer"));
    rveAnnex->setObjectName(QStringLiteral("rveAnnex"));

    splitList = new QSplitter(Qt::Vertical, this);
    splitList->setObjectName(QStringLiteral("splitList"));
    splitList->addWidget(pnlGrid);
    splitList->addWidget(pcPreview);
    // The grid pane cannot collapse, and extra height goes to the preview (stretch 0 against 1).
    // InitListLayout later stores the grid's height, which starts at 360.
    splitList->setCollapsible(0, false);
    splitList->setStretchFactor(0, 0);
    splitList->setStretchFactor(1, 1);
    pnlGrid->setMinimumHeight(120);
    pcPreview->setMinimumHeight(80);
    m_gridHeight = new TPaneSize(splitList, pnlGrid, 360);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitList);

    // The button order fixes the indices handled below: 0 edit, 1 delete, 2 up, 3 down.
    auto* operations = new TButtonsDelegate(
        {{QStringLiteral("✎"), QStringLiteral("编辑当前题目")},
         {QStringLiteral("✕"), QStringLiteral("删除当前题目")},
         {QStringLiteral("▲"), QStringLiteral("上移")},
         {QStringLiteral("▼"), QStringLiteral("下移")}},
        grdTiMuList);
    connect(operations, &TButtonsDelegate::clicked, this, [this](const QModelIndex& index, int button) {
        RunGuarded([&] {
            // The clicked row is made current first, because every operation works on
            // currentRecord.
            grdTiMuList->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                                      QItemSelectionModel::Rows);
            switch (button) {
            case 0: EditCurrent(); break;
            case 1: DeleteCurrent(); break;
            // Button 2 gives tag 0 (up) and button 3 gives tag 1 (down).
            default: MoveCurrent(button - 2); break;
            }
        });
    });
    // At this point the query may not be open, so columnOf falls back to its fixed list: tmp3 is
    // entry 12, which gives column 13.
    grdTiMuList->setItemDelegateForColumn(columnOf(QStringLiteral("tmp3")), operations);

    propertiesStoreQuestions = new TPropertyStore(QStringLiteral("propertiesStoreQuestions"), this);

    // A view cannot take an error: the edit is undone by then, and the pupil
    // learns why once the editor has closed.
    connect(m_list, &Dataset::errorOccurred, this, &TfraBankList::reportRefused);
}

// The message is captured by value, and the zero-delay timer opens the dialog only once control is
// back in the event loop.
void TfraBankList::reportRefused(const QString& message)
{
    // Once the editor, the hiding or the reload that ran into it is done.
    QTimer::singleShot(0, this, [message] {
        ShowError(QStringLiteral("修改没有保存，已恢复原来的内容。\n%1").arg(message));
    });
}

void TfraBankList::PostPending()
{
    // A closed query has no row to post.
    if (!m_list->isOpen())
        return;
    try {
        PostIfEditing(*m_list);
    } catch (const DbError& error) {
        // Cancelling drops the refused change, so the row shows its stored content again. Errors
        // of any other type pass on to the caller.
        m_list->cancel();
        reportRefused(error.message());
    }
}

void TfraBankList::hideEvent(QHideEvent* event)
{
    // Posting runs before the widget is hidden, so edits are not left pending while the page is
    // away.
    PostPending();
    QWidget::hideEvent(event);
}

TfraBankList::~TfraBankList() = default;

// The grid's own mapping is used once the query is open. Fields match without regard to case, and
// an unknown field gives -1.
int TfraBankList::columnOf(const QString& field) const
{
    // The list query's fields are fixed; before its first opening the text
    // still names them.
    const int column = bandViewTiMuList->columnOfField(field);
    if (column >= 0)
        return column;
    // Position plus one, because column 0 is the tick column. For example, description is entry 3
    // and gives column 4.
    static const QStringList fields{"rowid", "id", "lvl", "description", "captureDate", "packId", "posId",
                                    "quesType", "reason", "remark", "tmp1", "tmp2", "tmp3"};
    for (int i = 0; i < fields.size(); ++i) {
        if (fields.at(i).compare(field, Qt::CaseInsensitive) == 0)
            return i + 1;
    }
    return -1;
}

// Must run once, after construction and before the list is reloaded through the navigation.
void TfraBankList::InitListLayout()
{
    // Defaults first, then the stored layout, then what never shows.
    connect(grdHeader, &QHeaderView::sectionCountChanged, this, [this](int oldCount, int newCount) {
        // Before its first opening the list has the tick column alone.
        if (newCount > oldCount && newCount > 1)
            placeColumns();
    });
    propertiesStoreQuestions->setStorageName(AppPath + QStringLiteral("LayoutQuestions"));
    propertiesStoreQuestions->setActive(true);
    m_gridHeight->addTo(propertiesStoreQuestions, QStringLiteral("pnlGrid.Height"));
    propertiesStoreQuestions->addColumns(QStringLiteral("bandViewTiMuList"), grdHeader);
    // Only columns inside the new count are touched, because the count can still be small while
    // the query opens.
    connect(grdHeader, &QHeaderView::sectionCountChanged, this, [this](int, int newCount) {
        for (const char* field : neverShown) {
            const int column = columnOf(QLatin1String(field));
            if (column >= 0 && column < newCount)
                grdHeader->setSectionHidden(column, true);
        }
    });
    // When the query is already open, the sections exist and no count change will come, so the
    // columns are placed now.
    if (grdHeader->count() > 1)
        placeColumns();
    propertiesStoreQuestions->restore();
    // The restored layout may show these fields again, so they are hidden once more afterwards.
    for (const char* field : neverShown) {
        if (columnOf(QLatin1String(field)) < grdHeader->count())
            grdHeader->setSectionHidden(columnOf(QLatin1String(field)), true);
    }

    // Levels are edited within 1 to 1000, and the type box reads the current type items each time
    // an editor opens.
    grdTiMuList->setItemDelegateForColumn(columnOf(QStringLiteral("lvl")), new TSpinDelegate(1, 1000, grdTiMuList));
    grdTiMuList->setItemDelegateForColumn(columnOf(QStringLiteral("description")),
                                          new QStyledItemDelegate(grdTiMuList));
    grdTiMuList->setItemDelegateForColumn(
        columnOf(QStringLiteral("quesType")),
        new TComboDelegate([] { return dmMain->cbbItemQuesTypes->items(); }, grdTiMuList));
    bandViewTiMuList->setHeaderImage(1);
    // The question tab is shown first.
    pcPreview->setCurrentIndex(0);

    // After the click that moved the focus is done: a preview read in the
    // middle of it would swallow a click on the tick box.
    connect(grdTiMuList->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { RunGuarded([this] { focusedRowChanged(); }); }, Qt::QueuedConnection);
    // CheckSelectedRows runs on every change of the selection.
    connect(grdTiMuList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { CheckSelectedRows(bandViewTiMuList, grdColSel_TiMu); });
    // Leaving a row posts it, after the open editor has handed over its text.
    connect(grdTiMuList->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (m_detached == 0)
            PostPending();
    });
    // Enter goes on to the next cell; the question number is read, never focused.
    new TCellFocus(grdTiMuList, [this](int column) { return column != columnOf(QStringLiteral("rowid")); });
    connect(bandViewTiMuList, &TGridView::tickHeaderClicked, this,
            [this] { RunGuarded([this] { ToggleCheckColumn(bandViewTiMuList, grdColSel_TiMu); }); });
    // Header columns are mapped back to field names, and the record filter built from them goes to
    // the view's proxy. The footer count follows each change.
    auto* filters = new TColumnFilters(
        grdHeader, m_list, [this](int column) { return bandViewTiMuList->fieldOfColumn(column); },
        [this](TColumnFilters::RecordFilter filter) { bandViewTiMuList->proxy()->setRecordFilter(std::move(filter)); },
        this);
    connect(filters, &TColumnFilters::changed, this, &TfraBankList::updateFooter);
    // Offers only customisable fields, each checked when its section is visible. Unticking an item
    // hides the column. The menu is modal and lives on the stack.
    connect(grdHeader, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        QMenu menu(this);
        for (const ColumnLook& look : columnLooks) {
            if (!look.customisable)
                continue;
            const int column = columnOf(QLatin1String(look.field));
            QAction* action = menu.addAction(QString::fromUtf8(look.caption));
            action->setCheckable(true);
            action->setChecked(!grdHeader->isSectionHidden(column));
            connect(action, &QAction::toggled, this, [this, column](bool on) { grdHeader->setSectionHidden(column, !on); });
        }
        menu.exec(grdHeader->mapToGlobal(pos));
    });
    // The operations column is not sorted: a click there keeps the order shown.
    connect(grdHeader, &QHeaderView::sortIndicatorChanged, this, [this, previous = std::make_shared<std::pair<int, Qt::SortOrder>>(-1, Qt::AscendingOrder)](int section, Qt::SortOrder order) {
        if (section == columnOf(QStringLiteral("tmp3"))) {
            grdHeader->setSortIndicator(previous->first, previous->second);
            return;
        }
        if (section != grdColSel_TiMu)
            *previous = {section, order};
    });
    // The footer counts the proxy's rows, so it follows resets, reorders, insertions, removals and
    // filtering.
    QAbstractItemModel* shown = bandViewTiMuList->proxy();
    connect(shown, &QAbstractItemModel::modelReset, this, &TfraBankList::updateFooter);
    connect(shown, &QAbstractItemModel::layoutChanged, this, &TfraBankList::updateFooter);
    connect(shown, &QAbstractItemModel::rowsInserted, this, &TfraBankList::updateFooter);
    connect(shown, &QAbstractItemModel::rowsRemoved, this, &TfraBankList::updateFooter);
    updateFooter();
}

void TfraBankList::placeColumns()
{
    // The tick column stays visible at a fixed 47 pixels and keeps visual position 0.
    grdHeader->setSectionHidden(grdColSel_TiMu, false);
    grdHeader->setSectionResizeMode(grdColSel_TiMu, QHeaderView::Fixed);
    grdHeader->resizeSection(grdColSel_TiMu, 47);
    int visual = 1;
    // The fields are moved to consecutive visual positions from 1 in table order, and absent
    // fields use no position. With all present, tmp3 goes to 1, lvl to 2 and rowid to 7.
    for (const ColumnLook& look : columnLooks) {
        const int column = columnOf(QLatin1String(look.field));
        if (column < 0 || column >= grdHeader->count())
            continue;
        grdHeader->moveSection(grdHeader->visualIndex(column), visual++);
        if (look.caption) {
            grdHeader->setCaption(column, QString::fromUtf8(look.caption));
            grdHeader->resizeSection(column, look.width);
        }
        grdHeader->setFilterable(column, look.filterable);
    }
    for (const char* field : neverShown)
        grdHeader->setSectionHidden(columnOf(QLatin1String(field)), true);
}

int TfraBankList::currentRecord() const
{
    return bandViewTiMuList->recordOfIndex(grdTiMuList->selectionModel()->currentIndex());
}

QString TfraBankList::GetCurTiMuId() const
{
    const int record = currentRecord();
    // The range check also covers a view index that maps to no record.
    if (record < 0 || record >= m_list->recordCount())
        return {};
    return m_list->valueAt(record, QStringLiteral("id")).toString();
}

void TfraBankList::focusedRowChanged()
{
    // During a reload EndReload refocuses and previews, and while a record is being inserted the
    // query's record is not moved.
    if (m_detached > 0 || m_list->state() == Dataset::Insert)
        return;
    const int record = currentRecord();
    // The query is moved only when it is on another record.
    if (record >= 0 && record != m_list->recNo())
        m_list->setRecNo(record);
    PreviewTiMu();
}

void TfraBankList::PreviewTiMu()
{
    const QString id = GetCurTiMuId();
    Dataset* single = dmMain->qrySingleQues;
    // The single-question query is closed and reopened with new SQL for each preview.
    single->close();
    // With no focused question, the SQL matches a null id instead of binding a value.
    if (id.isEmpty())
        single->setSql(QStringLiteral("select id,question,answer,annex from tb_question where id is null"));
    else
        single->setSql(previewSql, {id});
    single->open();
    const std::pair<RichEditor*, const char*> documents[] = {
        {rveQuestion, "question"}, {rveAnswer, "answer"}, {rveAnnex, "annex"}};
    for (const auto& [editor, field] : documents) {
        // When no row comes back, each editor starts a new empty document. Otherwise each editor
        // loads the bytes of its own field.
        if (single->isEmpty())
            editor->newDocument();
        else
            editor->loadBlob(single->value(QLatin1String(field)).toByteArray());
    }
}

void TfraBankList::BeginReload()
{
    // Posting happens only at the outermost level, before the query changes.
    if (m_detached == 0)
        PostPending();
    // Nesting is counted. The first level (0 to 1) stops painting, while inner levels (1 to 2)
    // only count.
    if (m_detached++ == 0)
        grdTiMuList->setUpdatesEnabled(false);
}

void TfraBankList::EndReload()
{
    // Counted down first: a preview that fails must not leave the list held.
    if (m_detached-- != 1)
        return;
    // Only the outermost end gets here (1 to 0). An inner end (2 to 1) returned above.
    grdTiMuList->setUpdatesEnabled(true);
    focusDatasetRow();
    updateFooter();
    PreviewTiMu();
}

void TfraBankList::focusDatasetRow()
{
    QItemSelectionModel* selection = grdTiMuList->selectionModel();
    // The description column is used because it is always shown.
    const int record = m_list->isOpen() ? m_list->recNo() : -1;
    QModelIndex index;
    if (record >= 0) {
        const QModelIndex source = bandViewTiMuList->tickModel()->index(record, columnOf(QStringLiteral("description")));
        index = bandViewTiMuList->proxy()->mapFromSource(source);
    }
    // When the query's record is filtered out of the proxy, the first visible row is focused
    // instead. With no rows at all, the focus is cleared.
    if (!index.isValid() && bandViewTiMuList->visibleRowCount() > 0)
        index = bandViewTiMuList->proxy()->index(0, columnOf(QStringLiteral("description")));
    if (index.isValid())
        selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    else
        selection->clear();
}

void TfraBankList::EditCurrent()
{
    // Pending grid edits are posted first, so the editor opens what is stored.
    PostPending();
    const QString id = GetCurTiMuId();
    if (!id.isEmpty())
        emit OnEditQuestions(QStringList{id});
}

void TfraBankList::DeleteCurrent()
{
    // The record is taken before the confirmation dialog opens.
    const int record = currentRecord();
    if (record < 0)
        return;
    if (ShowConfirm(QStringLiteral("确定要删除当前记录吗？")) != DialogService::mrYes)
        return;
    {
        // The reload holds the grid while the row goes and refocuses the query's current record
        // afterwards. The inner scope ends it right after the delete.
        const TBankListReload reload(this);
        // deleteRecord and the move below act on the query's current record, so it is set from the
        // focused row first.
        m_list->setRecNo(record);
        m_list->deleteRecord();
    }
}

void TfraBankList::MoveCurrent(int tag)
{
    const int record = currentRecord();
    if (record < 0)
        return;
    const TBankListReload reload(this);
    m_list->setRecNo(record);
    MoveQuestion(*m_list, tag);
}

void TfraBankList::updateFooter()
{
    // Counts rows after filtering, for example "12题".
    lblFooter->setText(QStringLiteral("%1题").arg(bandViewTiMuList->visibleRowCount()));
}
