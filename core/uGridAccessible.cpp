/*
 * Gives table views a screen-reader description in which each shown column's header and each cell
 * is an accessible object of its own. Columns follow the header's visual order, and hidden columns
 * are left out. UseGridAccessibility installs GridFactory once and replaces any interface Qt had
 * already made for the view, so table views are described by TGridAccessible. That table interface
 * counts the headers first, then the cells row by row across the shown columns. It makes
 * TGridItemAccessible objects on demand, registers them with QAccessible and caches their ids by
 * row and logical column. The cache is cleared when the model reports a change, so items are
 * rebuilt for the new rows and columns.
 */
#include "core/uGridAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QHeaderView>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QTableView>

namespace {

class TGridAccessible;

// A header that shows a picture names it for the screen reader.
QString HeaderName(const QAbstractItemModel* model, int column)
{
    // AccessibleTextRole takes precedence; when it is empty, the plain display text is read.
    const QString named = model->headerData(column, Qt::Horizontal, Qt::AccessibleTextRole).toString();
    return named.isEmpty() ? model->headerData(column, Qt::Horizontal).toString() : named;
}

// A shown column's header, or one cell.
class TGridItemAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    // row -1: the column's header.
    TGridItemAccessible(QTableView* view, int row, int column)
        : m_view(view)
        , m_index(row >= 0 && view->model() ? view->model()->index(row, column, view->rootIndex()) : QModelIndex())
        , m_column(column)
        , m_header(row < 0)
    {
    }

    bool isValid() const override
    {
        // An item becomes invalid once its view is gone, its model removed or its column hidden. A
        // cell also becomes invalid once its persistent index is lost through removal of its row
        // or column. The other methods check this first.
        return m_view && m_view->model() && !m_view->isColumnHidden(m_column) && (m_header || m_index.isValid());
    }
    // Items have no QObject of their own; they are reached only through the table's interface.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_view ? m_view->window()->windowHandle() : nullptr; }
    // The view's interface, which is the TGridAccessible once the factory is installed.
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_view.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessible::Role role() const override { return m_header ? QAccessible::ColumnHeader : QAccessible::Cell; }
    void setText(QAccessible::Text, const QString&) override {}

    // Cells answer Name from AccessibleTextRole or else DisplayRole, and Description from
    // AccessibleDescriptionRole. Headers answer Name only.
    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        QAbstractItemModel* model = m_view->model();
        if (m_header)
            return t == QAccessible::Name ? HeaderName(model, m_column) : QString();
        if (t == QAccessible::Description)
            return m_index.data(Qt::AccessibleDescriptionRole).toString();
        if (t != QAccessible::Name)
            return {};
        const QString named = m_index.data(Qt::AccessibleTextRole).toString();
        return named.isEmpty() ? m_index.data(Qt::DisplayRole).toString() : named;
    }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        if (m_header) {
            QHeaderView* header = m_view->horizontalHeader();
            // sectionViewportPosition follows horizontal scrolling and moved sections, so the
            // rectangle is mapped from the header's viewport to screen coordinates.
            const QRect section(header->sectionViewportPosition(m_column), 0, header->sectionSize(m_column), header->height());
            return QRect(header->viewport()->mapToGlobal(section.topLeft()), section.size());
        }
        const QRect cell = m_view->visualRect(m_index);
        return QRect(m_view->viewport()->mapToGlobal(cell.topLeft()), cell.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid() || m_header)
            return s;
        s.selectable = true;
        s.focusable = true;
        s.selected = isSelected();
        // A cell is focused only while the view has focus and its current index is this cell.
        s.focused = m_view->hasFocus() && m_view->currentIndex() == QModelIndex(m_index);
        const QVariant check = m_index.data(Qt::CheckStateRole);
        if (check.isValid()) {
            s.checkable = true;
            s.checked = check.toInt() == Qt::Checked;
        }
        // A cell counts as editable only when the model flags it so and the view has at least one
        // edit trigger.
        s.editable = (m_index.flags() & Qt::ItemIsEditable) && m_view->editTriggers() != QAbstractItemView::NoEditTriggers;
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // Headers do not offer the cell interface.
        return type == QAccessible::TableCellInterface && !m_header ? static_cast<QAccessibleTableCellInterface*>(this)
                                                                    : nullptr;
    }

    bool isSelected() const override
    {
        return isValid() && !m_header && m_view->selectionModel() && m_view->selectionModel()->isSelected(m_index);
    }
    QList<QAccessibleInterface*> columnHeaderCells() const override;
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override;
    // The row follows the persistent index, so it stays right after rows are inserted above it.
    int rowIndex() const override { return m_header ? -1 : m_index.row(); }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

    // The logical column, which the table turns into a shown position.
    int logicalColumn() const { return m_column; }

private:
    // Becomes null when the view is destroyed, which isValid checks.
    QPointer<QTableView> m_view;
    QPersistentModelIndex m_index;
    int m_column;
    bool m_header;
};

class TGridAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit TGridAccessible(QTableView* view)
        : QAccessibleWidget(view, QAccessible::Table)
    {
    }
    // Deletes the registered headers and cells that belong to this table.
    ~TGridAccessible() override { forget(); }

    QTableView* view() const { return static_cast<QTableView*>(widget()); }

    // Logical columns shown, in their shown order.
    QList<int> shownColumns() const
    {
        QList<int> columns;
        QAbstractItemModel* model = view()->model();
        QHeaderView* header = view()->horizontalHeader();
        if (!model)
            return columns;
        // For example, logical columns 0, 1 and 2, with 2 dragged first and 1 hidden, give [2, 0].
        for (int visual = 0; visual < header->count(); ++visual) {
            const int logical = header->logicalIndex(visual);
            if (logical >= 0 && logical < model->columnCount(view()->rootIndex()) && !view()->isColumnHidden(logical))
                columns.append(logical);
        }
        return columns;
    }
    // With the header hidden there are no header children, and child indices start at the cells.
    int headerCount() const { return view()->horizontalHeader()->isHidden() ? 0 : int(shownColumns().size()); }

    // The cached interface of a header (row -1) or cell.
    QAccessibleInterface* item(int row, int logical) const
    {
        // The key packs row + 1 into the high 32 bits, so header row -1 becomes 0, and the logical
        // column into the low 32 bits. For example, row 4, column 2 gives (5 << 32) | 2.
        const quint64 key = (quint64(quint32(row + 1)) << 32) | quint32(logical);
        if (const auto found = m_items.constFind(key); found != m_items.cend())
            return QAccessible::accessibleInterface(*found);
        auto* made = new TGridItemAccessible(view(), row, logical);
        // From here QAccessible owns the interface; the hash keeps only its id.
        m_items.insert(key, QAccessible::registerAccessibleInterface(made));
        return made;
    }

    // QAccessibleInterface
    int childCount() const override
    {
        return headerCount() + rowCount() * columnCount();
    }
    QAccessibleInterface* child(int index) const override
    {
        const QList<int> columns = shownColumns();
        if (index < 0 || columns.isEmpty())
            return nullptr;
        const int headers = headerCount();
        // For example, with 3 shown columns and headers shown, index 8 becomes 5 after the
        // headers, which is row 1 and the third shown column.
        if (index < headers)
            return item(-1, columns.at(index));
        index -= headers;
        const int row = index / int(columns.size());
        if (row >= rowCount())
            return nullptr;
        return item(row, columns.at(index % columns.size()));
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        auto* cell = dynamic_cast<const TGridItemAccessible*>(child);
        if (!cell || !cell->isValid())
            return -1;
        const int column = int(shownColumns().indexOf(cell->logicalColumn()));
        if (column < 0)
            return -1;
        if (cell->role() == QAccessible::ColumnHeader)
            return headerCount() ? column : -1;
        // The inverse of child(): headers first, then cells row by row.
        return headerCount() + cell->rowIndex() * columnCount() + column;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        // The screen point is mapped into the viewport before the view is asked which index lies
        // under it.
        const QPoint at = view()->viewport()->mapFromGlobal(QPoint(x, y));
        const QModelIndex index = view()->indexAt(at);
        if (!index.isValid() || view()->isColumnHidden(index.column()))
            return nullptr;
        return item(index.row(), index.column());
    }
    QAccessibleInterface* focusChild() const override
    {
        const QModelIndex current = view()->currentIndex();
        if (!view()->hasFocus() || !current.isValid() || view()->isColumnHidden(current.column()))
            return nullptr;
        return item(current.row(), current.column());
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // QAccessibleTableInterface
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override
    {
        const QList<int> columns = shownColumns();
        if (row < 0 || row >= rowCount() || column < 0 || column >= columns.size())
            return nullptr;
        return item(row, columns.at(column));
    }
    QString columnDescription(int column) const override
    {
        const QList<int> columns = shownColumns();
        return column >= 0 && column < columns.size() ? HeaderName(view()->model(), columns.at(column)) : QString();
    }
    QString rowDescription(int row) const override
    {
        // Rows are described by the model's vertical header data.
        return view()->model() ? view()->model()->headerData(row, Qt::Vertical).toString() : QString();
    }
    int columnCount() const override { return int(shownColumns().size()); }
    int rowCount() const override { return view()->model() ? view()->model()->rowCount(view()->rootIndex()) : 0; }
    QList<QAccessibleInterface*> selectedCells() const override
    {
        QList<QAccessibleInterface*> cells;
        if (!view()->selectionModel())
            return cells;
        // selectedIndexes also lists cells in hidden columns; those cells are skipped.
        for (const QModelIndex& index : view()->selectionModel()->selectedIndexes())
            if (!view()->isColumnHidden(index.column()))
                cells.append(item(index.row(), index.column()));
        return cells;
    }
    int selectedCellCount() const override { return int(selectedCells().size()); }
    // Returns shown positions, not logical columns.
    QList<int> selectedColumns() const override
    {
        QList<int> selected;
        const QList<int> columns = shownColumns();
        for (int c = 0; c < columns.size(); ++c)
            if (isColumnSelected(c))
                selected.append(c);
        return selected;
    }
    QList<int> selectedRows() const override
    {
        QList<int> selected;
        for (int row = 0; row < rowCount(); ++row)
            if (isRowSelected(row))
                selected.append(row);
        return selected;
    }
    int selectedColumnCount() const override { return int(selectedColumns().size()); }
    int selectedRowCount() const override { return int(selectedRows().size()); }
    bool isColumnSelected(int column) const override
    {
        const QList<int> columns = shownColumns();
        // The shown position is turned into its logical column before the selection model is
        // asked.
        return view()->selectionModel() && column >= 0 && column < columns.size()
            && view()->selectionModel()->isColumnSelected(columns.at(column), view()->rootIndex());
    }
    bool isRowSelected(int row) const override
    {
        return view()->selectionModel() && view()->selectionModel()->isRowSelected(row, view()->rootIndex());
    }
    bool selectRow(int row) override { return selectLine(row, -1, QItemSelectionModel::Select | QItemSelectionModel::Rows); }
    bool selectColumn(int column) override
    {
        return selectLine(-1, column, QItemSelectionModel::Select | QItemSelectionModel::Columns);
    }
    bool unselectRow(int row) override { return selectLine(row, -1, QItemSelectionModel::Deselect | QItemSelectionModel::Rows); }
    bool unselectColumn(int column) override
    {
        return selectLine(-1, column, QItemSelectionModel::Deselect | QItemSelectionModel::Columns);
    }
    // Any model change drops the cached items, so they are rebuilt for the new rows and columns.
    void modelChange(QAccessibleTableModelChangeEvent*) override { forget(); }

private:
    // Selects or clears a whole row or column through one of its indexes, with the Rows or Columns
    // flag extending the choice across the line. A row is reached through its first shown column
    // and a column through row 0. Returns false when the view allows no selection, shows no
    // column, or the index is invalid, as for a column of an empty model.
    bool selectLine(int row, int column, QItemSelectionModel::SelectionFlags flags)
    {
        QItemSelectionModel* selection = view()->selectionModel();
        const QList<int> columns = shownColumns();
        if (!selection || view()->selectionMode() == QAbstractItemView::NoSelection || columns.isEmpty())
            return false;
        const QModelIndex index = row >= 0 ? view()->model()->index(row, columns.first(), view()->rootIndex())
            : (column >= 0 && column < columns.size() ? view()->model()->index(0, columns.at(column), view()->rootIndex())
                                                      : QModelIndex());
        if (!index.isValid())
            return false;
        selection->select(index, flags);
        return true;
    }
    // Cells and headers are made again after the rows or columns changed.
    void forget()
    {
        // Each id is deleted through QAccessible, which owns the interfaces.
        for (const QAccessible::Id id : std::as_const(m_items))
            QAccessible::deleteAccessibleInterface(id);
        m_items.clear();
    }

    // Mutable because the const item() fills the cache.
    mutable QHash<quint64, QAccessible::Id> m_items;
};

QList<QAccessibleInterface*> TGridItemAccessible::columnHeaderCells() const
{
    auto* grid = dynamic_cast<TGridAccessible*>(parent());
    if (!isValid() || m_header || !grid || m_view->horizontalHeader()->isHidden())
        return {};
    // The header comes through the table's cache, so each call returns the same header object.
    return {grid->item(-1, m_column)};
}

int TGridItemAccessible::columnIndex() const
{
    // Returns the shown position; -1 when the view is gone or the view is not described by
    // TGridAccessible.
    auto* grid = m_view ? dynamic_cast<TGridAccessible*>(parent()) : nullptr;
    return grid ? int(grid->shownColumns().indexOf(m_column)) : -1;
}

QAccessibleInterface* GridFactory(const QString& className, QObject* object)
{
    // Once installed, the factory describes every QTableView, not only the views passed to
    // UseGridAccessibility.
    if (className == QLatin1String("QTableView") && object && object->isWidgetType())
        return new TGridAccessible(static_cast<QTableView*>(object));
    return nullptr;
}

} // namespace

void UseGridAccessibility(QTableView* view)
{
    // The factory is installed only on the first call.
    static bool installed = false;
    if (!installed) {
        installed = true;
        QAccessible::installFactory(&GridFactory);
    }
    // A view described before (by Qt's own description) is described again.
    QAccessibleInterface* described = QAccessible::queryAccessibleInterface(view);
    // Qt keeps one cached interface per object. One of Qt's own, made before the factory existed,
    // is deleted so that the next query goes through GridFactory.
    if (described && !dynamic_cast<TGridAccessible*>(described)) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(described));
        // Querying again creates and caches the TGridAccessible now.
        QAccessible::queryAccessibleInterface(view);
    }
}
