#pragma once

#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QHeaderView;
class QSplitter;
class QWidget;

// Keeps chosen sizes of a window (panel widths and heights, splitter
// positions, grid columns) in a file of its own, so a module opens as the
// user left it. The file is JSON: one entry per stored value, named after the
// component and its property ("pcNav.Width").
class TPropertyStore : public QObject {
    Q_OBJECT
public:
    explicit TPropertyStore(const QString& name, QObject* parent = nullptr);

    // The file the values go to (usually AppPath + "LayoutXxx").
    void setStorageName(const QString& fileName) { m_storageName = fileName; }
    QString storageName() const { return m_storageName; }
    // An inactive store neither reads nor writes its file.
    void setActive(bool active) { m_active = active; }
    bool isActive() const { return m_active; }

    // The entries, in the order they are added. A width or height of a pane
    // inside a splitter is applied through the splitter, in proportion to the
    // splitter's size then and now, and never below a few rows for either
    // pane; otherwise the widget is resized. A widget (or grid) never shown has
    // no layout of its own: store() keeps what the file held for it.
    void addWidth(const QString& name, QWidget* widget);
    void addHeight(const QString& name, QWidget* widget);
    void addSplitter(const QString& name, QSplitter* splitter);
    // Every column in column order with its Visible and Width. Columns that
    // appear later (a grid whose data is loaded after the layout) take their
    // stored values when they appear.
    void addColumns(const QString& name, QHeaderView* header);
    // Any other value (the current choice of an option box).
    void addValue(const QString& name, std::function<QJsonValue()> get, std::function<void(const QJsonValue&)> set);
    int entryCount() const { return int(m_entries.size()); }

    // Applies the stored values. A missing file changes nothing and is no
    // error; an unreadable or damaged file is ignored (the layout keeps its
    // defaults and the next store() writes a good file). False in both cases.
    bool restore();
    // Writes every entry's current value, replacing the file whole; throws
    // std::runtime_error when the file cannot be written (the old file stays).
    void store();

private:
    void addExtent(const QString& key, QWidget* widget, Qt::Orientation orientation);

    struct Entry {
        QString name;
        std::function<QJsonValue()> get;
        std::function<void(const QJsonValue&)> set;
    };
    QString m_storageName;
    bool m_active = false;
    QList<Entry> m_entries;
};
