// Every module page works in a 1024x768 window: with no stored layout, and
// with a layout the pupil stored in a 1600x1000 window (wide lists, wide
// columns). Every control of the page lies whole inside the window and inside
// the panes that hold it, and grids that fit their columns to the width show
// every column.
#include "app/uModules.h"
#include "tests/app/LauncherFixture.h"
#include "tests/support/WindowWalk.h"

#include "app/uTileControl.h"
#include "app/uTileItem.h"
#include "app/uTolvarnMain.h"
#include "core/uSkin.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QHeaderView>
#include <QSplitter>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The listening modules are laid out by their own pages.
bool checkedHere(const TTileItem* tile)
{
    return tile->objectName() != QLatin1String("tileItemChi2Eng")
        && tile->objectName() != QLatin1String("tileItemShortEssay");
}

std::unique_ptr<TfrmTolvarnMain> openMainWindow(const QSize& size)
{
    auto window = std::make_unique<TfrmTolvarnMain>();
    CreateModules(*window);
    window->show();
    window->setWindowState(Qt::WindowNoState);
    window->setGeometry(QRect(QPoint(0, 0), size));
    QApplication::processEvents();
    return window;
}

// The part of a widget that shows: its rectangle cut by every parent's, in
// the window's coordinates.
QRect shownPart(const QWidget* widget, const QWidget* window)
{
    QRect shown(widget->mapTo(window, QPoint(0, 0)), widget->size());
    for (const QWidget* p = widget->parentWidget(); p && p != window; p = p->parentWidget())
        shown &= QRect(p->mapTo(window, QPoint(0, 0)), p->size());
    return shown & window->rect();
}

QStringList cutControls(QWidget* window)
{
    QStringList problems;
    for (QWidget* w : AccessAudit::Controls(window)) {
        const QRect whole(w->mapTo(window, QPoint(0, 0)), w->size());
        if (shownPart(w, window) != whole)
            problems << QStringLiteral("%1 at %2,%3 %4x%5 is cut (shows %6x%7)")
                            .arg(AccessAudit::Describe(w))
                            .arg(whole.x())
                            .arg(whole.y())
                            .arg(whole.width())
                            .arg(whole.height())
                            .arg(shownPart(w, window).width())
                            .arg(shownPart(w, window).height());
    }
    // The lists whose columns fit their width.
    for (QTableView* grid : window->findChildren<QTableView*>()) {
        if (!grid->isVisible()
            || (grid->objectName() != QLatin1String("grdNoteList") && grid->objectName() != QLatin1String("grdTiMuList")))
            continue;
        const QHeaderView* header = grid->horizontalHeader();
        const int used = header->length();
        if (used > grid->viewport()->width())
            problems << QStringLiteral("%1 needs %2 px for its columns, has %3")
                            .arg(AccessAudit::Describe(grid))
                            .arg(used)
                            .arg(grid->viewport()->width());
    }
    return problems;
}

// What a pupil does at 1600x1000: narrow lists and wide columns.
void widenEverything(QWidget* window)
{
    for (QSplitter* splitter : window->findChildren<QSplitter*>()) {
        if (!splitter->isVisible() || splitter->count() < 2)
            continue;
        QList<int> sizes = splitter->sizes();
        int total = 0;
        for (int s : sizes)
            total += s;
        // Lists made narrow and views made wide.
        sizes[0] = total / 5;
        for (int i = 1; i < sizes.size(); ++i)
            sizes[i] = (total - sizes[0]) / (int(sizes.size()) - 1);
        splitter->setSizes(sizes);
    }
    QApplication::processEvents();
    for (QTableView* grid : window->findChildren<QTableView*>()) {
        if (!grid->isVisible())
            continue;
        QHeaderView* header = grid->horizontalHeader();
        for (int i = 0; i < header->count(); ++i)
            if (!header->isSectionHidden(i) && header->sectionResizeMode(i) != QHeaderView::Fixed)
                header->resizeSection(i, header->sectionSize(i) * 3 / 2);
    }
    QApplication::processEvents();
}

class ModuleFitTest : public ComposedSkinTest {
protected:
    // Opens every page checked here in turn and collects what is cut.
    static void eachPage(TfrmTolvarnMain& window, const std::function<void(const QString&)>& onPage)
    {
        for (TTileItem* tile : window.tileCtrlMain->items()) {
            if (!checkedHere(tile))
                continue;
            window.tileCtrlMain->ActivateDetail(tile);
            if (window.tileCtrlMain->activeDetail() != tile)
                continue; // a dialog, not a page
            QApplication::processEvents();
            const QString dir = qEnvironmentVariable("TOLVARN_SCREENSHOT_DIR");
            if (!dir.isEmpty())
                window.grab().save(QStringLiteral("%1/%2-%3x%4.png")
                                       .arg(dir, tile->objectName())
                                       .arg(window.width())
                                       .arg(window.height()));
            onPage(tile->objectName());
            window.tileCtrlMain->CloseDetail();
        }
    }
};

} // namespace

TEST_P(ModuleFitTest, EveryPageFitsA1024x768WindowWithAndWithoutAStoredLayout)
{
    const QSize small(1024, 768);
    int pages = 0;
    {
        SCOPED_TRACE("no stored layout");
        auto window = openMainWindow(small);
        eachPage(*window, [&](const QString& page) {
            ++pages;
            const QStringList cut = cutControls(window.get());
            EXPECT_TRUE(cut.isEmpty()) << page.toStdString() << ":\n" << cut.join(QLatin1Char('\n')).toStdString();
        });
    }
    ASSERT_GE(pages, 3);
    {
        auto window = openMainWindow(QSize(1600, 1000));
        eachPage(*window, [&](const QString&) { widenEverything(window.get()); });
    } // the window stores the layouts as it goes
    SCOPED_TRACE("layout stored at 1600x1000");
    auto window = openMainWindow(small);
    eachPage(*window, [&](const QString& page) {
        const QStringList cut = cutControls(window.get());
        EXPECT_TRUE(cut.isEmpty()) << page.toStdString() << ":\n" << cut.join(QLatin1Char('\n')).toStdString();
    });
}

INSTANTIATE_TEST_SUITE_P(BothSkins, ModuleFitTest, ::testing::Values(0, 1));
