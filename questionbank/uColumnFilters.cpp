/*
 * Builds a value menu for one grid column from the dataset and turns the choices into one record
 * predicate. The header's filterClicked signal opens showMenu, which collects the column's
 * distinct texts and stores the pick in m_filters, keyed by grid column. apply then maps each
 * column to its field through fieldOf and marks the header buttons. It hands the caller a
 * predicate that every chosen field must pass, then emits changed.
 */
#include "questionbank/uColumnFilters.h"

#include "platform/db/Dataset.h"
#include "questionbank/uGridHeader.h"

#include <QMenu>
#include <map>

TColumnFilters::TColumnFilters(TGridHeader* header, Dataset* dataset, FieldOf fieldOf,
                               std::function<void(RecordFilter)> apply, QObject* parent)
    : QObject(parent)
    , m_header(header)
    , m_dataset(dataset)
    , m_fieldOf(std::move(fieldOf))
    , m_apply(std::move(apply))
{
    connect(header, &TGridHeader::filterClicked, this, &TColumnFilters::showMenu);
}

void TColumnFilters::showMenu(int column, const QPoint& pos)
{
    const QString field = m_fieldOf(column);
    // The int values are never read. The std::map keys give each text once, in QString order, so
    // values "b", "a", "b" list as a, b.
    std::map<QString, int> texts; // sorted, each once
    for (int record = 0; record < m_dataset->recordCount(); ++record)
        texts.emplace(m_dataset->valueAt(record, field).toString(), 0);
    QMenu menu(m_header);
    QAction* all = menu.addAction(QStringLiteral("（全部）"));
    menu.addSeparator();
    int shown = 0;
    for (const auto& [text, unused] : texts) {
        // The count rises before the test, so the menu stops after the 300th text. Later texts
        // cannot be picked from this menu.
        if (++shown > 300)
            break;
        QAction* action = menu.addAction(text.isEmpty() ? QStringLiteral("（空白）") : text);
        action->setData(text);
        action->setCheckable(true);
        // The check mark shows only the text stored for this column, so at most one entry is
        // checked.
        action->setChecked(m_filters.contains(column) && m_filters.value(column) == text);
    }
    QAction* chosen = menu.exec(pos);
    if (!chosen)
        return;
    // A blank cell may hold NULL, whose text is the null string: "（全部）"
    // is told apart by its action, never by its text.
    if (chosen == all)
        m_filters.remove(column);
    else
        m_filters.insert(column, chosen->data().toString());
    apply();
}

void TColumnFilters::apply()
{
    QHash<QString, QString> byField;
    for (auto it = m_filters.cbegin(); it != m_filters.cend(); ++it)
        byField.insert(m_fieldOf(it.key()), it.value());
    for (int column = 0; column < m_header->count(); ++column)
        m_header->setFiltered(column, m_filters.contains(column));
    Dataset* dataset = m_dataset;
    // With no choice left, an empty std::function is passed, which the caller can tell apart from
    // a filter that passes every record.
    m_apply(byField.isEmpty() ? RecordFilter() : [dataset, byField](int record) {
        for (auto it = byField.cbegin(); it != byField.cend(); ++it) {
            // Comparing by text matches the menu, which listed values by their toString.
            if (dataset->valueAt(record, it.key()).toString() != it.value())
                return false;
        }
        return true;
    });
    emit changed();
}
