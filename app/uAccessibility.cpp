#include "app/uAccessibility.h"

#include "app/uTileItem.h"

#include <QAccessibleWidget>

namespace {

// A tile's texts live in child labels, which may change after the tile is made,
// so its name is read from them each time it is asked for.
class TileAccessible : public QAccessibleWidget {
public:
    explicit TileAccessible(TTileItem* tile)
        : QAccessibleWidget(tile, QAccessible::Button)
    {
        addControllingSignal(QStringLiteral("clicked(bool)"));
    }

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name || !widget()->accessibleName().isEmpty())
            return QAccessibleWidget::text(t);
        return tile()->readingText();
    }

    QStringList actionNames() const override { return { pressAction() }; }

    void doAction(const QString& name) override
    {
        if (name == pressAction() && tile()->isEnabled())
            tile()->click();
    }

private:
    TTileItem* tile() const { return static_cast<TTileItem*>(widget()); }
};

QAccessibleInterface* LauncherFactory(const QString& className, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    if (className == QLatin1String("TTileItem"))
        return new TileAccessible(static_cast<TTileItem*>(object));
    // The launcher is a frameless top-level QWidget, which Qt would read as a
    // plain container.
    if (className == QLatin1String("TfrmTolvarnMain"))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    return nullptr;
}

} // namespace

void InstallLauncherAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(&LauncherFactory);
        return true;
    }();
    (void)installed;
}
