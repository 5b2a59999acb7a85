#include "core/uPropertyStore.h"

#include <QEvent>
#include <QFile>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSplitter>
#include <QTableView>
#include <QWidget>
#include <algorithm>
#include <memory>
#include <stdexcept>

namespace {

const char* const kWasShown = "tolvarnLayoutWasShown";

// Marks a widget once it has been shown: only then do its sizes come from a
// layout (a pane on a page never opened still has the size it was made with).
class ShownMarker : public QObject {
public:
    static void watch(QWidget* widget)
    {
        for (QObject* child : widget->children())
            if (dynamic_cast<ShownMarker*>(child))
                return;
        widget->installEventFilter(new ShownMarker(widget));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            watched->setProperty(kWasShown, true);
        return false;
    }

private:
    explicit ShownMarker(QObject* parent)
        : QObject(parent)
    {
    }
};

bool wasShown(const QWidget* widget)
{
    return widget && (widget->isVisible() || widget->property(kWasShown).toBool());
}

// The least extent that keeps a pane usable: its own minimum, and for a list
// or grid a header and a few rows.
int minimumPaneExtent(const QWidget* pane, Qt::Orientation orientation)
{
    const QSize least = pane->minimumSizeHint().expandedTo(pane->minimumSize());
    if (orientation == Qt::Horizontal)
        return std::max(least.width(), 8 * pane->fontMetrics().averageCharWidth());
    int rows = 3 * (pane->fontMetrics().lineSpacing() + 8);
    if (const auto* view = qobject_cast<const QTableView*>(pane)) {
        if (view->verticalHeader()->isVisible() || view->model())
            rows = 3 * std::max(view->verticalHeader()->defaultSectionSize(), pane->fontMetrics().lineSpacing() + 8);
        if (view->horizontalHeader()->isVisible())
            rows += view->horizontalHeader()->sizeHint().height();
        rows += 2 * view->frameWidth();
    }
    return std::max(least.height(), rows);
}

// Sets the extent of one pane of a splitter, taking the difference from its
// neighbour. A splitter that has not been laid out yet gets the value when it
// first has a size, since sizes set earlier are redistributed proportionally.
class SplitterPaneSizer : public QObject {
public:
    SplitterPaneSizer(QSplitter* splitter, QWidget* pane, int extent, int space)
        : QObject(splitter), m_splitter(splitter), m_pane(pane), m_extent(extent), m_space(space)
    {
    }

    // space: the splitter's extent when the value was stored (0: unknown); a
    // splitter of another size gets the pane in proportion.
    static void apply(QSplitter* splitter, QWidget* pane, int extent, int space)
    {
        // A newer value replaces one still waiting.
        for (QObject* child : splitter->children())
            if (auto* waiting = dynamic_cast<SplitterPaneSizer*>(child); waiting && waiting->m_pane == pane)
                delete waiting;
        if (tryApply(splitter, pane, extent, space))
            return;
        splitter->installEventFilter(new SplitterPaneSizer(splitter, pane, extent, space));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show || event->type() == QEvent::LayoutRequest) {
            if (m_pane && tryApply(m_splitter, m_pane, m_extent, m_space))
                deleteLater();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static bool tryApply(QSplitter* splitter, QWidget* pane, int extent, int storedSpace)
    {
        const int index = splitter->indexOf(pane);
        if (index < 0)
            return true; // no longer a pane: nothing to do
        QList<int> sizes = splitter->sizes();
        int total = 0;
        for (int s : sizes)
            total += s;
        const int space = splitter->orientation() == Qt::Horizontal ? splitter->width() : splitter->height();
        if (total <= 0 || !splitter->isVisible() || space <= 0)
            return false;
        if (storedSpace > 0 && storedSpace != space)
            extent = int(qint64(extent) * space / storedSpace);
        if (sizes.size() < 2) {
            sizes[index] = extent;
        } else {
            const int neighbour = index + 1 < sizes.size() ? index + 1 : index - 1;
            const int pool = sizes[index] + sizes[neighbour];
            // Both panes keep room to work in; where the pool is too small for
            // both, they share it.
            const Qt::Orientation o = splitter->orientation();
            int least = minimumPaneExtent(pane, o);
            int neighbourLeast = minimumPaneExtent(splitter->widget(neighbour), o);
            if (least + neighbourLeast > pool) {
                least = pool * least / std::max(1, least + neighbourLeast);
                neighbourLeast = pool - least;
            }
            const int wanted = qBound(least, extent, pool - neighbourLeast);
            sizes[neighbour] = pool - wanted;
            sizes[index] = wanted;
        }
        splitter->setSizes(sizes);
        return true;
    }

    QPointer<QSplitter> m_splitter;
    QPointer<QWidget> m_pane;
    int m_extent;
    int m_space;
};

QSplitter* splitterAlong(QWidget* widget, Qt::Orientation orientation)
{
    auto* splitter = qobject_cast<QSplitter*>(widget->parentWidget());
    return splitter && splitter->orientation() == orientation ? splitter : nullptr;
}

void setExtent(QWidget* widget, Qt::Orientation orientation, int extent, int space)
{
    if (extent <= 0)
        return;
    if (QSplitter* splitter = splitterAlong(widget, orientation)) {
        SplitterPaneSizer::apply(splitter, widget, extent, space);
        return;
    }
    if (orientation == Qt::Horizontal)
        widget->resize(extent, widget->height());
    else
        widget->resize(widget->width(), extent);
}

} // namespace

TPropertyStore::TPropertyStore(const QString& name, QObject* parent)
    : QObject(parent)
{
    setObjectName(name);
}

void TPropertyStore::addWidth(const QString& name, QWidget* widget)
{
    addExtent(name + QStringLiteral(".Width"), widget, Qt::Horizontal);
}

void TPropertyStore::addHeight(const QString& name, QWidget* widget)
{
    addExtent(name + QStringLiteral(".Height"), widget, Qt::Vertical);
}

void TPropertyStore::addExtent(const QString& key, QWidget* widget, Qt::Orientation orientation)
{
    ShownMarker::watch(widget);
    QPointer<QWidget> w(widget);
    auto extent = [w, orientation]() { return orientation == Qt::Horizontal ? w->width() : w->height(); };
    // The splitter's extent at the time, so that another window size gets the
    // pane in proportion; read before the pane's own value is applied.
    auto space = std::make_shared<int>(0);
    addValue(
        key + QStringLiteral("Of"),
        [w, orientation]() {
            QSplitter* splitter = w && wasShown(w) ? splitterAlong(w, orientation) : nullptr;
            if (!splitter)
                return QJsonValue(QJsonValue::Undefined);
            return QJsonValue(orientation == Qt::Horizontal ? splitter->width() : splitter->height());
        },
        [space](const QJsonValue& v) { *space = v.toInt(); });
    addValue(
        key, [w, extent]() { return w && wasShown(w) ? QJsonValue(extent()) : QJsonValue(QJsonValue::Undefined); },
        [w, orientation, space](const QJsonValue& v) {
            if (w && v.isDouble())
                setExtent(w, orientation, v.toInt(), *space);
        });
}

void TPropertyStore::addSplitter(const QString& name, QSplitter* splitter)
{
    ShownMarker::watch(splitter);
    QPointer<QSplitter> s(splitter);
    addValue(
        name + QStringLiteral(".State"),
        [s]() {
            return s && wasShown(s) ? QJsonValue(QString::fromLatin1(s->saveState().toBase64()))
                                    : QJsonValue(QJsonValue::Undefined);
        },
        [s](const QJsonValue& v) {
            if (s && v.isString())
                s->restoreState(QByteArray::fromBase64(v.toString().toLatin1()));
        });
}

void TPropertyStore::addColumns(const QString& name, QHeaderView* header)
{
    // What the file says about each column, kept up to date with the user's
    // changes, so that columns appearing later (or coming back after the model
    // is reset) get their values, and a hidden column keeps its width.
    struct Columns {
        QPointer<QHeaderView> header;
        QJsonArray values;
        bool applying = false;

        void applyFrom(int first)
        {
            if (!header)
                return;
            applying = true;
            for (int i = first; i < header->count() && i < values.size(); ++i) {
                const QJsonObject column = values.at(i).toObject();
                const int width = column.value(QStringLiteral("Width")).toInt();
                if (width > 0)
                    header->resizeSection(i, width);
                header->setSectionHidden(i, !column.value(QStringLiteral("Visible")).toBool(true));
            }
            applying = false;
        }
        void remember(int i)
        {
            if (applying || !header || i < 0 || i >= header->count())
                return;
            while (values.size() <= i)
                values.append(QJsonObject());
            QJsonObject column = values.at(i).toObject();
            // Hiding resizes the section to 0 before it is flagged hidden;
            // a shown section is never 0 wide.
            const bool hidden = header->isSectionHidden(i) || header->sectionSize(i) == 0;
            column.insert(QStringLiteral("Visible"), !hidden);
            // A section being hidden passes through width 0 first.
            if (!hidden && header->sectionSize(i) > 0)
                column.insert(QStringLiteral("Width"), header->sectionSize(i));
            values.replace(i, column);
        }
        QJsonValue current()
        {
            // Sections of a grid never shown were never laid out.
            if (header && wasShown(header))
                for (int i = 0; i < header->count(); ++i)
                    remember(i);
            return values.isEmpty() ? QJsonValue(QJsonValue::Undefined) : QJsonValue(values);
        }
    };
    ShownMarker::watch(header);
    auto columns = std::make_shared<Columns>();
    columns->header = header;
    connect(header, &QHeaderView::sectionCountChanged, this, [columns](int oldCount, int newCount) {
        if (newCount > oldCount)
            columns->applyFrom(oldCount);
    });
    connect(header, &QHeaderView::sectionResized, this, [columns](int logical, int, int) { columns->remember(logical); });
    addValue(
        name + QStringLiteral(".Columns"), [columns]() { return columns->current(); },
        [columns](const QJsonValue& v) {
            if (!v.isArray())
                return;
            columns->values = v.toArray();
            columns->applyFrom(0);
        });
}

void TPropertyStore::addValue(const QString& name, std::function<QJsonValue()> get,
                              std::function<void(const QJsonValue&)> set)
{
    m_entries.append({name, std::move(get), std::move(set)});
}

bool TPropertyStore::restore()
{
    if (!m_active || m_storageName.isEmpty())
        return false;
    QFile file(m_storageName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    const QJsonObject values = doc.object();
    for (const Entry& entry : m_entries)
        if (values.contains(entry.name))
            entry.set(values.value(entry.name));
    return true;
}

void TPropertyStore::store()
{
    if (!m_active || m_storageName.isEmpty())
        return;
    // An entry with nothing to say now (a pane never shown) keeps what the
    // file holds for it.
    QJsonObject previous;
    QFile old(m_storageName);
    if (old.open(QIODevice::ReadOnly))
        previous = QJsonDocument::fromJson(old.readAll()).object();
    QJsonObject values;
    for (const Entry& entry : m_entries) {
        const QJsonValue v = entry.get();
        if (!v.isUndefined() && !v.isNull())
            values.insert(entry.name, v);
        else if (previous.contains(entry.name))
            values.insert(entry.name, previous.value(entry.name));
    }
    QSaveFile file(m_storageName);
    if (!file.open(QIODevice::WriteOnly)
        || file.write(QJsonDocument(values).toJson(QJsonDocument::Indented)) < 0 || !file.commit())
        throw std::runtime_error(QStringLiteral("无法写入布局文件：%1").arg(m_storageName).toStdString());
}
