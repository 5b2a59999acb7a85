/*
 * Checks that module pages are built only when first needed. The first suite takes one module tile
 * at a time: one window opens every other tile and must leave this tile's page unbuilt and its
 * stored layout file byte for byte unchanged. A second window opens the tile by clicking, expects
 * the page to be reused on reopening, and expects the layout file to be rewritten once the window
 * is gone. The second suite brings a question to the question input in each possible way and
 * checks that the page and the global fraModuleQuestionInput appear, holding the expected number
 * of questions.
 */
#include "app/uModules.h"
#include "tests/app/LauncherFixture.h"
#include "tests/support/FileBytes.h"

#include "app/uTileControl.h"
#include "app/uTolvarnMain.h"
#include "core/uDMMain.h"
#include "core/uFraModuleBase.h"
#include "questionbank/uFraModuleQuestionInput.h"

#include <QFile>
#include <QImage>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

struct Case {
    const char* tile;
    const char* layoutFile; // one of the files its page stores at the end
};

// Each tile is paired with one layout file its page writes, so one case covers both the building
// and the storing.
const Case Cases[] = {
    {"tileItemNoteMgr", "LayoutNoteMgr"},
    {"tileItemChi2Eng", "LayoutQuickChi2Eng"},
    {"tileItemShortEssay", "LayoutShortEssay"},
    {"tileItemQuestionBank", "LayoutQuestionBank"},
};

// Known content to compare against: if the file still holds exactly these bytes after a window is
// destroyed, nothing rewrote it.
const QByteArray StoredBefore = "{\"kept\": true}\n";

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
            // Only tiles with a detail page are opened, so command tiles are left alone, and the
            // tile under test is skipped.
            if (item->detailPage() && item->objectName() != QLatin1String(c.tile))
                window.tileCtrlMain->ActivateDetail(item);
        }
        window.tileCtrlMain->CloseDetail();
        // qobject_cast gives null both when there is no page and when the page is a plain widget
        // rather than a built module, so either passes.
        EXPECT_EQ(qobject_cast<TfraModuleBase*>(tileNamed(window, c.tile)->detailPage()), nullptr);
    }
    // Checked only after the window's scope has ended, because layouts are stored when the window
    // goes away.
    EXPECT_EQ(fileBytes(layout), StoredBefore);

    // Written again so the second half starts from the same known bytes, whatever the first window
    // did.
    writeStored();
    {
        TfrmTolvarnMain window;
        CreateModules(window);
        window.show();
        TTileItem* tile = tileNamed(window, c.tile);
        QTest::mouseClick(tile, Qt::LeftButton);
        // The click must make this tile the active detail before its page can be looked at.
        ASSERT_EQ(window.tileCtrlMain->activeDetail(), tile);
        auto* module = qobject_cast<TfraModuleBase*>(tile->detailPage());
        ASSERT_NE(module, nullptr);
        EXPECT_TRUE(module->isVisible());
        // Opened again, it is the same page.
        window.tileCtrlMain->CloseDetail();
        QTest::mouseClick(tile, Qt::LeftButton);
        // Reopening must give back the very same page object, not build a new one.
        EXPECT_EQ(tile->detailPage(), module);
    }
    // The bytes can differ from StoredBefore only if the page built by the click stored its layout
    // when the second window was destroyed.
    EXPECT_NE(fileBytes(layout), StoredBefore);
    // No message may be shown while pages are built or stored.
    EXPECT_TRUE(env.dialogs.messages.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(EachModuleTile, LazyPagesTest, ::testing::ValuesIn(Cases),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.tile); });

namespace {

// The ways a question first reaches the question input, each of which must
// find the page built.
struct InputCase {
    const char* name;
    std::function<void(TfrmTolvarnMain&)> arrive;
    int questions;
};

// Opening the tile by click expects an empty input with 0 questions. A capture of an 8 x 6 red
// picture, or editing q1 from the bank, must each build the page first and then add one question
// to it.
const InputCase InputCases[] = {
    {"TileOpened", [](TfrmTolvarnMain& w) { QTest::mouseClick(w.tileItemQuestionInput, Qt::LeftButton); }, 0},
    {"Capture",
        [](TfrmTolvarnMain& w) {
            QImage picture(8, 6, QImage::Format_RGB32);
            picture.fill(Qt::red);
            w.capture.CaptureBMP(picture, 0);
        },
        1},
    {"EditedFromTheBank", [](TfrmTolvarnMain& w) { w.EditQuestions({QStringLiteral("q1")}); }, 1},
};

class LazyQuestionInputTest : public ::testing::TestWithParam<InputCase> { };

} // namespace

TEST_P(LazyQuestionInputTest, TheQuestionInputIsBuiltWhenAQuestionFirstReachesIt)
{
    ComposedEnvironment env;
    // q1 has to exist in the database for the EditedFromTheBank case; its question column is left
    // NULL.
    dmMain->conMain.exec(QStringLiteral("insert into tb_question (id, question) values ('q1', NULL)"));
    TfrmTolvarnMain window;
    CreateModules(window);
    window.show();
    // Checked before any arrival: CreateModules alone must create neither the global module nor a
    // built page.
    EXPECT_EQ(fraModuleQuestionInput, nullptr);
    EXPECT_EQ(qobject_cast<TfraModuleBase*>(window.tileItemQuestionInput->detailPage()), nullptr);
    // Nothing is being entered yet: closing asks nothing.
    EXPECT_TRUE(window.FormCloseQuery());

    GetParam().arrive(window);
    auto* module = qobject_cast<TfraModuleQuestionInput*>(window.tileItemQuestionInput->detailPage());
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(fraModuleQuestionInput, module);
    // The count comes from the case, so the tile case expects 0 questions and the other two expect
    // 1.
    EXPECT_EQ(module->ItemCount(), GetParam().questions);
    EXPECT_TRUE(env.dialogs.messages.isEmpty()) << env.dialogs.messages.value(0).text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(EachWayIn, LazyQuestionInputTest, ::testing::ValuesIn(InputCases),
    [](const ::testing::TestParamInfo<InputCase>& info) { return std::string(info.param.name); });
