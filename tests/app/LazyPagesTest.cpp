#include "app/uModules.h"
#include "tests/app/LauncherFixture.h"

#include "app/uTileControl.h"
#include "app/uTolvarnMain.h"
#include "core/uFraModuleBase.h"

#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

namespace {

struct Case {
    const char* tile;
    const char* layoutFile; // one of the files its page stores at the end
};

const Case Cases[] = {
    {"tileItemNoteMgr", "LayoutNoteMgr"},
    {"tileItemChi2Eng", "LayoutQuickChi2Eng"},
    {"tileItemShortEssay", "LayoutShortEssay"},
    {"tileItemQuestionBank", "LayoutQuestionBank"},
};

const QByteArray StoredBefore = "{\"kept\": true}\n";

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

TTileItem* tileNamed(TfrmTolvarnMain& window, const char* name)
{
    return window.tileCtrlMain->findChild<TTileItem*>(QLatin1String(name));
}

class LazyPagesTest : public ::testing::TestWithParam<Case> { };

} // namespace

// A page is made when its tile first opens; one never opened leaves the
// layout stored by an earlier run as it was.
TEST_P(LazyPagesTest, APageIsBuiltOnItsFirstOpeningAndOnlyThenStoresItsLayout)
{
    const Case& c = GetParam();
    ComposedEnvironment env;
    const QString layout = env.appPath.file(QLatin1String(c.layoutFile));
    auto writeStored = [&] {
        QFile file(layout);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(StoredBefore);
    };

    writeStored();
    {
        TfrmTolvarnMain window;
        CreateModules(window);
        window.show();
        // Every other tile is opened: only this one stays unbuilt.
        for (TTileItem* item : window.tileCtrlMain->items()) {
            if (item->detailPage() && item->objectName() != QLatin1String(c.tile))
                window.tileCtrlMain->ActivateDetail(item);
        }
        window.tileCtrlMain->CloseDetail();
        EXPECT_EQ(qobject_cast<TfraModuleBase*>(tileNamed(window, c.tile)->detailPage()), nullptr);
    }
    EXPECT_EQ(fileBytes(layout), StoredBefore);

    writeStored();
    {
        TfrmTolvarnMain window;
        CreateModules(window);
        window.show();
        TTileItem* tile = tileNamed(window, c.tile);
        QTest::mouseClick(tile, Qt::LeftButton);
        ASSERT_EQ(window.tileCtrlMain->activeDetail(), tile);
        auto* module = qobject_cast<TfraModuleBase*>(tile->detailPage());
        ASSERT_NE(module, nullptr);
        EXPECT_TRUE(module->isVisible());
        // Opened again, it is the same page.
        window.tileCtrlMain->CloseDetail();
        QTest::mouseClick(tile, Qt::LeftButton);
        EXPECT_EQ(tile->detailPage(), module);
    }
    EXPECT_NE(fileBytes(layout), StoredBefore);
    EXPECT_TRUE(env.dialogs.messages.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(EachModuleTile, LazyPagesTest, ::testing::ValuesIn(Cases),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.tile); });
