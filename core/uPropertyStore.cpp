#include "core/uPropertyStore.h"

#include <QEvent>
#include <QFile>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSplitter>
#include <QWidget>
#include <memory>
#include <stdexcept>

namespace {

// Sets the extent of one pane of a splitter, taking the difference from its
// neighbour. A splitter that has not been laid out yet gets the value when it
// first has a size, since sizes set earlier are redistributed proportionally.
class SplitterPaneSizer : public QObject {
public:
    SplitterPaneSizer(QSplitter* splitter, QWidget* pane, int extent)
        : QObject(splitter), m_splitter(splitter), m_pane(pane), m_extent(extent)
    {
    }

    static void apply(QSplitter* splitter, QWidget* pane, int extent)
    {
        // A newer value replaces one still waiting.
        for (QObject* child : splitter->children())
            if (auto* waiting = dynamic_cast<SplitterPaneSizer*>(child); waiting && waiting->m_pane == pane)
                delete waiting;
        if (tryApply(splitter, pane, extent))
            return;
        splitter->installEventFilter(new SplitterPaneSizer(splitter, pane, extent));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show || event->type() == QEvent::LayoutRequest) {
            if (m_pane && tryApply(m_splitter, m_pane, m_extent))
                deleteLater();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static bool tryApply(QSplitter* splitter, QWidget* pane, int extent)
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
        if (sizes.size() < 2) {
            sizes[index] = extent;
        } else {
            const int neighbour = index + 1 < sizes.size() ? index + 1 : index - 1;
            const int pool = sizes[index] + sizes[neighbour];
            const int wanted = qBound(0, extent, pool);
            sizes[neighbour] = pool - wanted;
            sizes[index] = wanted;
        }
        splitter->setSizes(sizes);
        return true;
    }

    QPointer<QSplitter> m_splitter;
    QPointer<QWidget> m_pane;
    int m_extent;
};

void setExtent(QWidget* widget, Qt::Orientation orientation, int extent)
{
    if (extent <= 0)
        return;
    if (auto* splitter = qobject_cast<QSplitter*>(widget->parentWidget());
        splitter && splitter->orientation() == orientation) {
        SplitterPaneSizer::apply(splitter, widget, extent);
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
    QPointer<QWidget> w(widget);
    addValue(
        name + QStringLiteral(".Width"), [w]() { return w ? QJsonValue(w->width()) : QJsonValue(); },
        [w](const QJsonValue& v) {
            if (w && v.isDouble())
                setExtent(w, Qt::Horizontal, v.toInt());
        });
}

void TPropertyStore::addHeight(const QString& name, QWidget* widget)
{
    QPointer<QWidget> w(widget);
    addValue(
        name + QStringLiteral(".Height"), [w]() { return w ? QJsonValue(w->height()) : QJsonValue(); },
        [w](const QJsonValue& v) {
            if (w && v.isDouble())
                setExtent(w, Qt::Vertical, v.toInt());
        });
}

void TPropertyStore::addSplitter(const QString& name, QSplitter* splitter)
{
    QPointer<QSplitter> s(splitter);
    addValue(
        name + QStringLiteral(".State"),
        [s]() { return s ? QJsonValue(QString::fromLatin1(s->saveState().toBase64())) : QJsonValue(); },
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
        QJsonArray current()
        {
            if (header)
                for (int i = 0; i < header->count(); ++i)
                    remember(i);
            return values;
        }
    };
    auto columns = std::make_shared<Columns>();
    columns->header = header;
    connect(header, &QHeaderView::sectionCountChanged, this, [columns](int oldCount, int newCount) {
        if (newCount > oldCount)
            columns->applyFrom(oldCount);
    });
    connect(header, &QHeaderView::sectionResized, this, [columns](int logical, int, int) { columns->remember(logical); });
    addValue(
        name + QStringLiteral(".Columns"), [columns]() { return QJsonValue(columns->current()); },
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
    QJsonObject values;
    for (const Entry& entry : m_entries) {
        const QJsonValue v = entry.get();
        if (!v.isUndefined() && !v.isNull())
            values.insert(entry.name, v);
    }
    QSaveFile file(m_storageName);
    if (!file.open(QIODevice::WriteOnly)
        || file.write(QJsonDocument(values).toJson(QJsonDocument::Indented)) < 0 || !file.commit())
        throw std::runtime_error(QStringLiteral("无法写入布局文件：%1").arg(m_storageName).toStdString());
}
