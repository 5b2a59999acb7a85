/*
 * Tests for TPropertyStore, which writes pane widths and heights, header column sizes and hidden
 * flags, and values reached through getter/setter pairs to the JSON file set by setStorageName,
 * and reads them back. It does this only while it is active. Layout builds a window of two nested
 * splitters and registers its panes, header and one int under fixed keys. restore is called before
 * show, and the stored sizes take effect once the window is laid out. The tests cover a round
 * trip, columns that arrive after the layout, missing or damaged files, an unwritable path, panes
 * never shown, and fitting stored sizes into a smaller window.
 */
#include "tests/support/TempAppPath.h"
#include "core/uPropertyStore.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

namespace {

// A window as a module lays it out: a navigation pane beside a grid and a
// detail pane under it.
struct Layout {
    // Members are destroyed in reverse order, so store goes first, while the widgets it was given
    // still exist.
    QWidget window;
    // Created without a parent; each becomes owned by window through the layout or a splitter's
    // addWidget, and window deletes them.
    QSplitter* across = new QSplitter(Qt::Horizontal);
    QWidget* pcNav = new QWidget;
    QSplitter* down = new QSplitter(Qt::Vertical);
    QTableView* grid = new QTableView;
    QWidget* rveAttach = new QWidget;
    // Three rows and four columns, so the header has sections 0 to 3.
    QStandardItemModel model{3, 4};
    int option = 0;
    TPropertyStore store{QStringLiteral("propertiesStoreModule")};

    // With withModel false the grid has no columns at restore time; the model is set later to test
    // columns that appear after restore.
    explicit Layout(const QString& file, bool withModel = true)
    {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(across);
        across->addWidget(pcNav);
        across->addWidget(down);
        down->addWidget(grid);
        down->addWidget(rveAttach);
        if (withModel)
            grid->setModel(&model);
        store.setStorageName(file);
        // Without setActive the store neither reads nor writes, as the inactive case below shows.
        store.setActive(true);
        store.addWidth(QStringLiteral("pcNav"), pcNav);
        store.addHeight(QStringLiteral("rveAttach"), rveAttach);
        // The header is stored under the key prefix "tbViewNoteList", which appears in the file as
        // "tbViewNoteList.Columns".
        store.addColumns(QStringLiteral("tbViewNoteList"), grid->horizontalHeader());
        // The getter and setter capture this, so the store reads and writes option directly.
        store.addValue(
            QStringLiteral("cbbOption.EditValue"), [this]() { return QJsonValue(option); },
            [this](const QJsonValue& v) { option = v.toInt(); });
        window.resize(900, 600);
    }
    void show()
    {
        window.show();
        QApplication::processEvents();
    }
};

} // namespace

TEST(PropertyStore, KeepsPaneSizesColumnsAndValuesInItsFile)
{
    TempAppPath app;
    const QString file = app.file(QStringLiteral("LayoutNoteMgr"));
    int navWidth = 0;
    int attachHeight = 0;
    {
        Layout first(file);
        first.show();
        // Sizes are requested, but the splitter handle takes a few pixels, hence the tolerance of
        // 3 below.
        first.across->setSizes({250, 650});
        first.down->setSizes({400, 200});
        first.grid->horizontalHeader()->resizeSection(1, 140);
        first.grid->horizontalHeader()->resizeSection(2, 77);
        // Column 2 is set to 77 px before hiding, so the test can check that its width survives
        // while it is hidden.
        first.grid->horizontalHeader()->setSectionHidden(2, true);
        first.option = 2;
        navWidth = first.pcNav->width();
        attachHeight = first.rveAttach->height();
        ASSERT_NEAR(navWidth, 250, 3);
        ASSERT_NEAR(attachHeight, 200, 3);
        first.store.store();
    }
    ASSERT_TRUE(QFile::exists(file));

    Layout second(file);
    // restore runs before show; the checks after show prove the sizes were applied at layout time.
    ASSERT_TRUE(second.store.restore());
    second.show();
    EXPECT_EQ(second.pcNav->width(), navWidth);
    EXPECT_EQ(second.rveAttach->height(), attachHeight);
    QHeaderView* header = second.grid->horizontalHeader();
    EXPECT_EQ(header->sectionSize(1), 140);
    EXPECT_TRUE(header->isSectionHidden(2));
    EXPECT_FALSE(header->isSectionHidden(1));
    EXPECT_EQ(second.option, 2);
    // A hidden column keeps its width for when it is shown again.
    header->setSectionHidden(2, false);
    // Unhiding must give back the 77 px stored with the hidden column.
    EXPECT_EQ(header->sectionSize(2), 77);
}

TEST(PropertyStore, ColumnsLoadedAfterTheLayoutTakeTheirValues)
{
    TempAppPath app;
    const QString file = app.file(QStringLiteral("LayoutQuestions"));
    {
        Layout first(file);
        first.show();
        first.grid->horizontalHeader()->resizeSection(3, 123);
        first.store.store();
    }
    Layout second(file, false);
    ASSERT_TRUE(second.store.restore());
    second.show();
    // The model arrives only after restore and show, so the stored 123 px must be applied when the
    // columns appear.
    second.grid->setModel(&second.model);
    EXPECT_EQ(second.grid->horizontalHeader()->sectionSize(3), 123);

    // Reloading the data keeps what the user chose since.
    second.grid->horizontalHeader()->resizeSection(3, 90);
    // Dropping and re-adding the columns stands for a reload of the data; the user's 90 px must
    // win over the 123 px from the file.
    second.model.setColumnCount(0);
    second.model.setColumnCount(4);
    EXPECT_EQ(second.grid->horizontalHeader()->sectionSize(3), 90);
    second.store.store();
    Layout third(file);
    third.store.restore();
    third.show();
    // The 90 px written by the second store is what a fresh window reads back.
    EXPECT_EQ(third.grid->horizontalHeader()->sectionSize(3), 90);
}

TEST(PropertyStore, DamagedMissingOrInactiveFilesChangeNothing)
{
    TempAppPath app;
    const QString file = app.file(QStringLiteral("LayoutShortEssay"));

    Layout missing(file);
    EXPECT_FALSE(missing.store.restore());

    QFile damaged(file);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // Truncated JSON: restore must return false and leave option at 5.
    damaged.write("{\"pcNav.Width\": 3");
    damaged.close();
    Layout layout(file);
    layout.option = 5;
    EXPECT_FALSE(layout.store.restore());
    EXPECT_EQ(layout.option, 5);
    // The next store replaces it with a good file.
    layout.store.store();
    Layout again(file);
    EXPECT_TRUE(again.store.restore());
    EXPECT_EQ(again.option, 5);

    // The base frame's store is inactive: it neither reads nor writes.
    const QString inactiveFile = app.file(QStringLiteral("propertiesStoreModule"));
    // This store never has setActive(true) called, so store() creates no file.
    TPropertyStore inactive(QStringLiteral("propertiesStoreModule"));
    inactive.setStorageName(inactiveFile);
    inactive.addValue(QStringLiteral("x"), []() { return QJsonValue(1); }, [](const QJsonValue&) {});
    inactive.store();
    EXPECT_FALSE(QFile::exists(inactiveFile));
}

TEST(PropertyStore, AFileThatCannotBeWrittenIsReported)
{
    TempAppPath app;
    Layout layout(app.file(QStringLiteral("no-such-folder/LayoutX")));
    // The parent folder does not exist, so opening the file fails and store throws
    // std::runtime_error.
    EXPECT_THROW(layout.store.store(), std::runtime_error);
}

namespace {

void writeFile(const QString& file, const QByteArray& text)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// Returns an empty object when the file cannot be opened or its content is not a JSON object, so
// missing keys simply read as undefined.
QJsonObject readFile(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

} // namespace

// A window closed before its panes were ever laid out (a page never opened)
// must not replace the user's layout with the sizes the panes were made with.
TEST(PropertyStore, PanesNeverShownKeepTheirStoredValues)
{
    TempAppPath app;
    const QString file = app.file(QStringLiteral("LayoutEditNote"));
    {
        Layout first(file);
        first.show();
        first.down->setSizes({380, 220});
        first.grid->horizontalHeader()->resizeSection(1, 140);
        first.store.store();
    }
    const QJsonObject stored = readFile(file);
    ASSERT_TRUE(stored.contains(QStringLiteral("rveAttach.Height")));
    {
        // This window is restored but never shown, so its panes are never laid out; only option
        // changes before store.
        Layout hidden(file);
        ASSERT_TRUE(hidden.store.restore());
        hidden.option = 7;
        hidden.store.store();
    }
    const QJsonObject after = readFile(file);
    // The pane and column entries must match the earlier file exactly, while the value entry takes
    // the new 7.
    for (const char* key : {"pcNav.Width", "rveAttach.Height", "tbViewNoteList.Columns"})
        EXPECT_EQ(after.value(QLatin1String(key)), stored.value(QLatin1String(key))) << key;
    EXPECT_EQ(after.value(QStringLiteral("cbbOption.EditValue")).toInt(), 7);

    // Nothing stored and nothing shown: nothing is written for the panes.
    const QString fresh = app.file(QStringLiteral("LayoutFresh"));
    {
        // With no file and no showing, only the value entry is written; no pane height or column
        // entry appears.
        Layout never(fresh);
        never.store.store();
    }
    const QJsonObject none = readFile(fresh);
    EXPECT_FALSE(none.contains(QStringLiteral("rveAttach.Height")));
    EXPECT_FALSE(none.contains(QStringLiteral("tbViewNoteList.Columns")));
    EXPECT_TRUE(none.contains(QStringLiteral("cbbOption.EditValue")));
}

// Pane sizes stored in a larger window come back in proportion, and no pane is
// squeezed below a few rows, whatever the file says.
TEST(PropertyStore, PanesFitTheWindowTheyAreRestoredInto)
{
    TempAppPath app;
    const QString file = app.file(QStringLiteral("LayoutNoteMgr"));
    int storedNav = 0;
    {
        // Sizes are stored from a window 1600 px wide, then restored into one 1024 px wide.
        Layout big(file);
        big.window.resize(1600, 1000);
        big.show();
        big.across->setSizes({650, 950});
        storedNav = big.pcNav->width();
        big.store.store();
    }
    Layout small(file);
    small.window.resize(1024, 700);
    ASSERT_TRUE(small.store.restore());
    small.show();
    const int space = small.across->width();
    // The navigation width scales with the splitter's width: a stored 650 px in a 1024 px splitter
    // gives about 650 · 1024 / 1600 = 416.
    EXPECT_NEAR(small.pcNav->width(), storedNav * space / 1600, 4);

    struct Case {
        const char* file;
        const char* name;
    };
    // Least grid height: the header plus three rows of the default row height.
    const int rowsHigh = [&] {
        QTableView probe;
        probe.setModel(&small.model);
        return probe.horizontalHeader()->sizeHint().height() + 3 * probe.verticalHeader()->defaultSectionSize();
    }();
    // Each file asks for an attach pane that leaves one pane too small: 5 px, more than the
    // window, or 590 of a stored 600 px. Both panes must still get their minimum.
    for (const Case& c : {Case{"{\"rveAttach.Height\": 5}", "a pane of 5 px"},
             Case{"{\"rveAttach.Height\": 5000}", "a pane taller than the window"},
             Case{"{\"rveAttach.Height\": 590, \"rveAttach.HeightOf\": 600}", "the grid left 6 px"}}) {
        SCOPED_TRACE(c.name);
        const QString squeezed = app.file(QStringLiteral("LayoutSqueezed"));
        writeFile(squeezed, c.file);
        Layout layout(squeezed);
        layout.window.resize(900, 600);
        ASSERT_TRUE(layout.store.restore());
        layout.show();
        EXPECT_GE(layout.grid->height(), rowsHigh);
        // The attach pane keeps at least three lines of its own font.
        EXPECT_GE(layout.rveAttach->height(), 3 * layout.rveAttach->fontMetrics().lineSpacing());
    }
}
