/*
 * A dialog for editing the word bank through the shared query dmMain->qryBasicWords.
 * actSearchExecute reopens that query with an added computed column. BasicWordsModel relabels the
 * columns and turns the computed one into a per-row delete button, and placeColumns hides and
 * sizes the columns after every model reset. Grid edits are posted by actSaveExecute, which done()
 * runs on every close before the query is closed. Enter moves to the next editable cell, both from
 * a cell editor (EnterMovesOnDelegate) and from the grid (eventFilter), and Esc closes the window
 * from anywhere.
 */
#include "notes/uEditBasicWords.h"

#include "core/uCellEditor.h"
#include "core/uDMMain.h"
#include "core/uEditKey.h"
#include "core/uGridAccessible.h"
#include "core/uGuard.h"
#include "core/uKeyPreview.h"
#include "core/uWinPublic.h"
#include "notes/uAddWord.h"
#include "notes/uNoteDialogShared.h"
#include "notes/uWordBank.h"
#include "platform/db/Dataset.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <functional>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The bank rows with the captions of the grid and a delete button in the
// last column (a computed column of the query, never written back).
class BasicWordsModel : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    // The source's horizontal header text serves as the field name. The captions, columnOf,
    // placeColumns and NextCell therefore all work by field name, not by position. Without a
    // source model the name is empty.
    QString fieldOf(int column) const
    {
        return sourceModel() ? sourceModel()->headerData(column, Qt::Horizontal).toString() : QString();
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
            const QString field = fieldOf(section).toLower();
            if (field == QLatin1String("otext"))
                return QStringLiteral("英文");
            if (field == QLatin1String("ttext"))
                return QStringLiteral("译文");
            if (field == QLatin1String("cixing"))
                return QStringLiteral("词性");
            if (field == QLatin1String(TfrmEditBasicWords::DeleteColumn))
                return QStringLiteral("*");
        }
        if (orientation == Qt::Vertical && role == Qt::DisplayRole)
            return section + 1;
        return QIdentityProxyModel::headerData(section, orientation, role);
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        // The computed column gives only an icon and a tooltip. Every other role, display and edit
        // included, is empty, so the column's null value never shows.
        if (fieldOf(index.column()) == QLatin1String(TfrmEditBasicWords::DeleteColumn)) {
            if (role == Qt::DecorationRole)
                return QApplication::style()->standardIcon(QStyle::SP_DialogDiscardButton);
            if (role == Qt::ToolTipRole)
                return QStringLiteral("删除");
            return {};
        }
        return QIdentityProxyModel::data(index, role);
    }
};

// Enter in a cell's editor keeps the typed text and hands on to the grid's
// own Enter (the next cell).
class EnterMovesOnDelegate : public QStyledItemDelegate {
public:
    EnterMovesOnDelegate(std::function<void()> next, QObject* parent)
        : QStyledItemDelegate(parent)
        , m_next(std::move(next))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Only key presses sent to a widget, the open cell editor, are handled here; every
            // other event takes the default path.
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && watched->isWidgetType()) {
                auto* editor = static_cast<QWidget*>(watched);
                // Commits before closing so the typed text reaches the model, then moves on. The
                // event is consumed so the default Enter handling does not run as well.
                emit commitData(editor);
                emit closeEditor(editor, QAbstractItemDelegate::NoHint);
                m_next();
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(watched, event);
    }

private:
    std::function<void()> m_next;
};

} // namespace

TfrmEditBasicWords::TfrmEditBasicWords(QWidget* parent)
    : QDialog(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("frmEditBasicWords"));
    setWindowTitle(QStringLiteral("编辑原始词库"));
    resize(572, 454);

    actSearch = new QAction(QStringLiteral("查找"), this);
    actSearch->setObjectName(QStringLiteral("actSearch"));
    actDelete = new QAction(QStringLiteral("删除"), this);
    actDelete->setObjectName(QStringLiteral("actDelete"));
    actSave = new QAction(QStringLiteral("保存"), this);
    actSave->setObjectName(QStringLiteral("actSave"));
    actSave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    actAdd = new QAction(QStringLiteral("新增"), this);
    actAdd->setObjectName(QStringLiteral("actAdd"));
    actAdd->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    // The window shortcut context plus addAction make Ctrl+S and Ctrl+N work from any child of the
    // dialog, including the grid and the search box.
    for (QAction* action : {actSave, actAdd}) {
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
    }

    lbl1 = new QLabel(QStringLiteral("请输入要查找的单词"), this);
    btnEdtSearch = new QLineEdit(this);
    btnEdtSearch->setObjectName(QStringLiteral("btnEdtSearch"));
    lbl1->setBuddy(btnEdtSearch);
    AddSearchButton(btnEdtSearch, actSearch);

    Dataset* words = dmMain->qryBasicWords;
    m_model = new BasicWordsModel(this);
    m_model->setSourceModel(words);
    tbViewWord = new QTableView(this);
    UseGridAccessibility(tbViewWord);
    tbViewWord->setObjectName(QStringLiteral("tbViewWord"));
    tbViewWord->setAccessibleName(QStringLiteral("单词列表"));
    tbViewWord->setCornerButtonEnabled(false);
    tbViewWord->setModel(m_model);
    tbViewWord->setSelectionBehavior(QAbstractItemView::SelectItems);
    tbViewWord->setSelectionMode(QAbstractItemView::SingleSelection);
    new TEditKeyTriggers(tbViewWord, QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed
        | QAbstractItemView::SelectedClicked);
    tbViewWord->setTabKeyNavigation(true);
    tbViewWord->verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // The dialog filters the grid's own key presses, which gives Enter the next-cell move.
    tbViewWord->installEventFilter(this);
    tbViewWord->setItemDelegate(new EnterMovesOnDelegate([this] { NextCell(); }, tbViewWord));
    // Each reopen of the query resets the model, and the columns may change, so hiding and widths
    // are applied again every time.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { placeColumns(); });
    ConnectGuarded(tbViewWord, &QTableView::clicked, this, [this](const QModelIndex& index) {
        // A click in the computed column deletes that row at once. Before a search has added the
        // column, columnOf gives -1 and no click matches.
        if (index.column() == columnOf(QString::fromLatin1(DeleteColumn)))
            actDeleteExecute(index.row());
    });
    connect(words, &Dataset::errorOccurred, this, [](const QString& message) { ShowError(message); });
    // The delete button of a row also stands in the grid's menu, which the
    // Menu key opens on the focused row.
    tbViewWord->setContextMenuPolicy(Qt::ActionsContextMenu);
    tbViewWord->addAction(actDelete);
    ConnectGuarded(actDelete, &QAction::triggered, this, [this](bool) {
        if (tbViewWord->currentIndex().isValid())
            actDeleteExecute(tbViewWord->currentIndex().row());
    });

    btnAdd = new QPushButton(QStringLiteral("新增"), this);
    btnAdd->setObjectName(QStringLiteral("btnAdd"));
    btnOK = new QPushButton(QStringLiteral("保存"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(QStringLiteral("关闭"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // No button becomes the default, so Enter in the search box or the grid never presses Save or
    // Close.
    for (QPushButton* button : {btnAdd, btnOK, btnCancel})
        button->setAutoDefault(false);
    connect(btnAdd, &QPushButton::clicked, actAdd, &QAction::trigger);
    connect(btnOK, &QPushButton::clicked, actSave, &QAction::trigger);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    ConnectGuarded(actSearch, &QAction::triggered, this, [this](bool) { actSearchExecute(); });
    ConnectGuarded(actSave, &QAction::triggered, this, [this](bool) { actSaveExecute(); });
    ConnectGuarded(actAdd, &QAction::triggered, this, [this](bool) { actAddExecute(); });

    auto* top = new QHBoxLayout;
    top->addWidget(lbl1);
    top->addWidget(btnEdtSearch, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(btnAdd);
    bottom->addStretch(1);
    bottom->addWidget(btnOK);
    bottom->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(tbViewWord, 1);
    layout->addLayout(bottom);

    btnEdtSearch->clear();
    btnEdtSearch->setFocus();
    placeColumns();

    // Esc closes the window, also from a cell being edited (whose text is
    // posted on the way out).
    new TKeyPreview(this, [this](QKeyEvent* key) {
        if (key->key() != Qt::Key_Escape)
            return false;
        reject();
        return true;
    });
}

int TfrmEditBasicWords::columnOf(const QString& field) const
{
    for (int c = 0; c < m_model->columnCount(); ++c) {
        // Field names are compared case-insensitively, and -1 is returned when none matches.
        if (static_cast<BasicWordsModel*>(m_model)->fieldOf(c).compare(field, Qt::CaseInsensitive) == 0)
            return c;
    }
    return -1;
}

void TfrmEditBasicWords::placeColumns()
{
    for (int c = 0; c < m_model->columnCount(); ++c) {
        const QString field = static_cast<BasicWordsModel*>(m_model)->fieldOf(c).toLower();
        // id and glText stay in the model but are hidden, and NextCell skips them.
        tbViewWord->setColumnHidden(c, field == QLatin1String("id") || field == QLatin1String("gltext"));
        if (field == QLatin1String("otext") || field == QLatin1String("ttext"))
            tbViewWord->setColumnWidth(c, 180);
        else if (field == QLatin1String(DeleteColumn))
            tbViewWord->setColumnWidth(c, 32);
    }
}

void TfrmEditBasicWords::GetData(const QString& isql, const QVariantList& params)
{
    ReOpenQuery(*dmMain->qryBasicWords, isql, params);
}

void TfrmEditBasicWords::actSearchExecute()
{
    const TBoundSql search = BasicWordSearch(btnEdtSearch->text());
    // The computed column holds the grid's delete button.
    QString sql = search.sql;
    // The computed column is added only when the search SQL contains the literal "select * from".
    // Otherwise the grid has no delete column and columnOf returns -1 for it.
    sql.replace(QStringLiteral("select * from"), QStringLiteral("select *, null as %1 from").arg(QLatin1String(DeleteColumn)));
    GetData(sql, search.params);
}

void TfrmEditBasicWords::actDeleteExecute(int row)
{
    Dataset* words = dmMain->qryBasicWords;
    // A closed query or a row outside 0..recordCount-1 is ignored; for example, row 5 with 5
    // records does nothing.
    if (!words->isOpen() || row < 0 || row >= words->recordCount())
        return;
    // A pending edit is posted to its own row before the current record moves to the row being
    // deleted.
    PostIfEditing(*words);
    words->setRecNo(row);
    DeleteCurRecord(*words);
}

void TfrmEditBasicWords::actSaveExecute()
{
    // Text still open in a cell editor is committed to the model before the post, so Save also
    // keeps the cell being typed in.
    CommitCellEditor(tbViewWord);
    if (dmMain->qryBasicWords->isOpen())
        PostIfEditing(*dmMain->qryBasicWords);
}

void TfrmEditBasicWords::actAddExecute()
{
    // Opens modally with no starting text, and the grid is not queried again afterwards.
    TfrmAddWord dialog(this, QString());
    dialog.exec();
}

void TfrmEditBasicWords::done(int result)
{
    // done() is reached by accept and reject alike, so Esc, 关闭 and closing the window all save
    // first. The save runs through RunGuarded, then the query is closed and the dialog ends.
    RunGuarded([this] { actSaveExecute(); });
    dmMain->qryBasicWords->close();
    QDialog::done(result);
}

void TfrmEditBasicWords::NextCell()
{
    const QModelIndex current = tbViewWord->currentIndex();
    if (!current.isValid())
        return;
    int row = current.row();
    int column = current.column();
    do {
        // Moving right past the last column wraps to column 0 of the next row, and past the last
        // row back to row 0. rowCount is at least 1 here because the current index is valid.
        if (++column >= m_model->columnCount()) {
            column = 0;
            row = (row + 1) % m_model->rowCount();
        }
    } while (tbViewWord->isColumnHidden(column) || column == columnOf(QString::fromLatin1(DeleteColumn)));
    tbViewWord->setCurrentIndex(m_model->index(row, column));
}

bool TfrmEditBasicWords::eventFilter(QObject* watched, QEvent* event)
{
    // Enter goes on to the next cell, from the last cell of a row to the next row.
    if (watched == tbViewWord && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter on the grid itself, with no cell editor open, moves to the next cell and is
        // consumed here.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            NextCell();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
