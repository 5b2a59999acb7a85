/*
 * Remembers the size of one pane of a two-pane splitter. The size is updated whenever the user
 * drags the splitter. It is applied at construction, on setValue and on the splitter's first Show
 * event, and the other pane gets the rest of the splitter but never less than MinimumRest pixels.
 * addTo hands the property store a getter and a setter, so loaded values pass through setValue's
 * check.
 */
#include "questionbank/uPaneSize.h"

#include "core/uPropertyStore.h"

#include <QEvent>
#include <QJsonValue>
#include <QSplitter>

namespace {
// The other pane never gets less than this, even if the splitter is smaller than the stored value
// plus this.
constexpr int MinimumRest = 200;
}

TPaneSize::TPaneSize(QSplitter* splitter, QWidget* pane, int initial)
    : QObject(splitter)
    , m_splitter(splitter)
    , m_pane(pane)
    , m_value(initial)
{
    splitter->installEventFilter(this);
    connect(splitter, &QSplitter::splitterMoved, this, [this] {
        // If the pane is no longer in the splitter, the stored value is kept.
        const int index = m_splitter->indexOf(m_pane);
        if (index >= 0)
            m_value = m_splitter->sizes().value(index, m_value);
    });
    apply();
}

void TPaneSize::setValue(int value)
{
    if (value <= 0)
        return;
    m_value = value;
    apply();
}

void TPaneSize::addTo(TPropertyStore* store, const QString& name)
{
    store->addValue(
        name, [this] { return QJsonValue(m_value); }, [this](const QJsonValue& value) { setValue(value.toInt()); });
}

bool TPaneSize::eventFilter(QObject* watched, QEvent* event)
{
    // Only the first show applies the value; later shows keep whatever the user left.
    if (watched == m_splitter && event->type() == QEvent::Show && !m_shown) {
        m_shown = true;
        apply();
    }
    return QObject::eventFilter(watched, event);
}

void TPaneSize::apply()
{
    if (!m_splitter || m_splitter->count() != 2)
        return;
    const int index = m_splitter->indexOf(m_pane);
    if (index < 0)
        return;
    const int total = m_splitter->orientation() == Qt::Horizontal ? m_splitter->width() : m_splitter->height();
    // Example: width 800 and value 300 give rest 500; width 400 and value 300 give max(100, 200) =
    // 200.
    const int rest = qMax(total - m_value, MinimumRest);
    m_splitter->setSizes(index == 0 ? QList<int>{m_value, rest} : QList<int>{rest, m_value});
}
