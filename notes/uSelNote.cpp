/*
 * A tool dialog that lists the notes of one pack in a grid and returns the id of the chosen note,
 * or makes a new note on the spot. GetData reopens dmMain->qrySelNote for the current pack, and a
 * TGridView shows that dataset in grdNote. A change of the current grid row moves the dataset's
 * record, so SelectedId always reads the id of the highlighted row. Execute runs the dialog
 * modally and reads the id before the dialog is destroyed; accept refuses while no note is
 * selected, and the destructor closes the shared query.
 */
#include "notes/uSelNote.h"

#include "core/uDMMain.h"
#include "core/uGridView.h"
#include "core/uGuard.h"
#include "core/uIniOptions.h"
#include "core/uWinPublic.h"
#include "notes/uCLS_Note.h"
#include "notes/uNoteDialogShared.h"
#include "platform/db/Dataset.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// 重点: a check box, ticked for 1.
class ImportantDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // The cell shows only a check mark: the text "1" is ticked, and anything else ("0", empty,
    // "2") is not. The text is cleared so the digit itself is not drawn.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->features |= QStyleOptionViewItem::HasCheckIndicator;
        option->checkState = index.data().toString() == QLatin1String("1") ? Qt::Checked : Qt::Unchecked;
        option->text.clear();
    }
};

} // namespace

TfrmSelNote::TfrmSelNote(QWidget* parent)
    : QDialog(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("frmSelNote"));
    setWindowTitle(QStringLiteral("选择笔记"));
    setFixedSize(831, 460);

    cbbPack = new QComboBox(this);
    cbbPack->setObjectName(QStringLiteral("cbbPack"));
    // A current pack that is not listed (such as "全部") chooses none.
    FillNotePackBox(cbbPack);
    txtEdtTitle = new QLineEdit(this);
    txtEdtTitle->setObjectName(QStringLiteral("txtEdtTitle"));
    txtEdtSource = new QLineEdit(this);
    txtEdtSource->setObjectName(QStringLiteral("txtEdtSource"));
    txtEdtRemark = new QLineEdit(this);
    txtEdtRemark->setObjectName(QStringLiteral("txtEdtRemark"));
    chkImportant = new QCheckBox(QStringLiteral("重点"), this);
    chkImportant->setObjectName(QStringLiteral("chkImportant"));
    btnAdd = new QPushButton(QStringLiteral("新增"), this);
    btnAdd->setObjectName(QStringLiteral("btnAdd"));

    auto* fields = new QGridLayout;
    auto addField = [&](const QString& caption, QWidget* field, int row, int column) {
        auto* label = new QLabel(caption, this);
        label->setBuddy(field);
        fields->addWidget(label, row, column);
        fields->addWidget(field, row, column + 1);
    };
    addField(QStringLiteral("分类"), cbbPack, 0, 0);
    cbbPack->setAccessibleName(QStringLiteral("分类"));
    addField(QStringLiteral("标题"), txtEdtTitle, 0, 2);
    addField(QStringLiteral("来源"), txtEdtSource, 1, 0);
    addField(QStringLiteral("备注"), txtEdtRemark, 1, 2);
    fields->addWidget(chkImportant, 0, 4);
    fields->addWidget(btnAdd, 1, 4);
    fields->setColumnStretch(1, 1);
    fields->setColumnStretch(3, 2);

    grdNote = new QTableView(this);
    grdNote->setObjectName(QStringLiteral("grdNote"));
    grdNote->setAccessibleName(QStringLiteral("笔记列表"));
    // One row at a time: nothing for the corner button to select.
    grdNote->setCornerButtonEnabled(false);
    grdNote->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdNote->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdNote->setSelectionMode(QAbstractItemView::SingleSelection);
    grdNote->horizontalHeader()->setFixedHeight(32);
    grdNote->horizontalHeader()->setStretchLastSection(true);
    grdNote->verticalHeader()->setDefaultSectionSize(26);

    btnOK = new QPushButton(QStringLiteral("确定"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(grdNote, 1);
    layout->addLayout(buttons);

    // At this point the table has no model yet, so GetData only opens the query and skips making a
    // row current.
    GetData();
    tbViewNote = new TGridView(grdNote, dmMain->qrySelNote, false, this);
    const std::pair<const char*, const char*> captions[] = {{"title", "标题"}, {"source", "来源"},
        {"riqi_u", "更新日期"}, {"leiXing", "重点"}, {"remark", "备注"}};
    QHeaderView* header = grdNote->horizontalHeader();
    // Every column is hidden first, then only the five listed fields are shown, moved left to
    // right in the list's order. A field missing from the dataset is skipped and does not use a
    // position, so if source were missing, riqi_u would move to the second place.
    for (int column = 0; column < header->count(); ++column)
        grdNote->setColumnHidden(column, true);
    int visual = 0;
    for (const auto& [field, caption] : captions) {
        const int column = tbViewNote->columnOfField(QLatin1String(field));
        if (column < 0)
            continue;
        tbViewNote->setCaption(QLatin1String(field), QString::fromUtf8(caption));
        grdNote->setColumnHidden(column, false);
        header->moveSection(header->visualIndex(column), visual++);
    }
    header->resizeSection(tbViewNote->columnOfField(QStringLiteral("title")), 240);
    grdNote->setItemDelegateForColumn(tbViewNote->columnOfField(QStringLiteral("leiXing")), new ImportantDelegate(grdNote));
    connect(grdNote->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        // A row with no record mapping (below 0) leaves the dataset's current record where it is.
        const int record = tbViewNote->recordOfIndex(current);
        if (record >= 0)
            dmMain->qrySelNote->setRecNo(record);
    });
    // A double click goes through the same accept override, so it is refused as well while no note
    // is selected.
    connect(grdNote, &QAbstractItemView::doubleClicked, this, &TfrmSelNote::accept);
    // The first row starts as current, in the title column, so 确定 works without a click.
    if (!dmMain->qrySelNote->isEmpty())
        grdNote->setCurrentIndex(grdNote->model()->index(0, tbViewNote->columnOfField(QStringLiteral("title"))));

    // Changing the pack reloads the list; AddNote puts a new note into the pack chosen at that
    // moment.
    ConnectGuarded(cbbPack, &QComboBox::currentTextChanged, this, [this](auto&&...) { GetData(); });
    ConnectGuarded(btnAdd, &QPushButton::clicked, this, [this](auto&&...) { AddNote(); });
    connect(btnOK, &QPushButton::clicked, this, &TfrmSelNote::accept);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmSelNote::reject);
}

TfrmSelNote::~TfrmSelNote()
{
    // The query belongs to dmMain, so it stays open only for the lifetime of the dialog.
    RunInDestructor([] { dmMain->qrySelNote->close(); });
}

bool TfrmSelNote::Execute(QString& noteId, QWidget* parent)
{
    TfrmSelNote form(parent);
    // The id is read while the form still exists, because its destructor closes the query that
    // SelectedId reads.
    if (form.exec() != QDialog::Accepted)
        return false;
    noteId = form.SelectedId();
    return true;
}

void TfrmSelNote::GetData()
{
    Dataset& q = *dmMain->qrySelNote;
    q.disableControls();
    q.close();
    // The pack is a bound parameter, and rows come in rowid order.
    q.setSql(QStringLiteral("select * from tb_note where pack=? order by rowid"), {cbbPack->currentText()});
    q.open();
    q.enableControls();
    // After each reload the first row becomes current again, so the selection never points into
    // the previous pack.
    if (grdNote->model() && !q.isEmpty())
        grdNote->setCurrentIndex(grdNote->model()->index(0, tbViewNote ? tbViewNote->columnOfField(QStringLiteral("title")) : 0));
}

void TfrmSelNote::AddNote()
{
    TMyNote note;
    // The fields are trimmed here before they are stored, and a title that is blank after trimming
    // adds nothing.
    note.Title = txtEdtTitle->text().trimmed();
    note.Source = txtEdtSource->text().trimmed();
    note.Remark = txtEdtRemark->text().trimmed();
    note.LeiXing = chkImportant->isChecked() ? 1 : 0;
    note.Pack = cbbPack->currentText();
    if (note.Title.isEmpty())
        return;
    Dataset& q = *dmMain->qrySelNote;
    // Update2DT writes the note into the same dataset; its current record afterwards is taken to
    // be the new note's row.
    note.Update2DT(q);
    const int row = q.recNo();
    const int column = tbViewNote->columnOfField(QStringLiteral("title"));
    // The visible rows are scanned for the one showing that record, which then becomes the grid's
    // current row.
    for (int visible = 0; visible < tbViewNote->visibleRowCount(); ++visible)
        if (tbViewNote->recordOfVisibleRow(visible) == row)
            grdNote->setCurrentIndex(grdNote->model()->index(visible, column));
}

void TfrmSelNote::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Over the main window, not over the note editor that opened it.
    if (!m_placed) {
        m_placed = true;
        CentreOnMainWindow(this);
    }
}

QString TfrmSelNote::SelectedId() const
{
    const Dataset& q = *dmMain->qrySelNote;
    // An empty id comes back when the query is closed, holds no rows, or has no current record.
    if (!q.isOpen() || q.isEmpty() || q.recNo() < 0)
        return {};
    return q.text(QStringLiteral("id"));
}

void TfrmSelNote::accept()
{
    // Without a note there is nowhere to copy to.
    if (SelectedId().isEmpty()) {
        ShowWarning(QStringLiteral("请选择要添加到的笔记！"));
        return;
    }
    QDialog::accept();
}
