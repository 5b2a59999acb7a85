// The note views, the note editor's inputs and detail views and the bank's
// preview are drawn on the skin's active-border paper: the pixels on screen
// in each skin, with the modules composed as at start-up.
#include "app/uModules.h"
#include "tests/app/LauncherFixture.h"
#include "tests/support/WindowWalk.h"

#include "app/uTileControl.h"
#include "app/uTileItem.h"
#include "app/uTolvarnMain.h"
#include "core/uSkin.h"
#include "notes/uEditNote.h"
#include "platform/richtext/RichEditor.h"

#include <QApplication>
#include <QImage>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

const QColor ActiveBorder(0xb4, 0xb4, 0xb4);

class PaperTest : public ComposedSkinTest { };

// The colour of an empty corner of the view's paper, as drawn.
QColor paperOf(RichEditor* view)
{
    const QImage shot = view->viewport()->grab().toImage();
    return shot.pixelColor(shot.width() - 3, shot.height() - 3);
}

void expectPaper(QWidget* window, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        SCOPED_TRACE(name);
        auto* view = window->findChild<RichEditor*>(QLatin1String(name));
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(view->isVisible());
        EXPECT_EQ(paperOf(view).name(), ActiveBorder.name());
    }
}

} // namespace

TEST_P(PaperTest, ViewsAndInputsAreOnTheActiveBorderPaper)
{
    TfrmTolvarnMain window;
    CreateModules(window);
    ASSERT_TRUE(ShowActive(&window));
    for (TTileItem* tile : window.tileCtrlMain->items()) {
        const QString name = tile->objectName();
        if (name != QLatin1String("tileItemNoteMgr") && name != QLatin1String("tileItemQuestionBank"))
            continue;
        window.tileCtrlMain->ActivateDetail(tile);
        QApplication::processEvents();
        SCOPED_TRACE(name.toStdString());
        if (name == QLatin1String("tileItemNoteMgr"))
            expectPaper(&window, {"rvDisplay"});
        else
            expectPaper(&window, {"rveQuestion"});
        window.tileCtrlMain->CloseDetail();
    }

    TfrmEditNote editor(&window);
    editor.LoadData(QStringLiteral("n1"));
    ASSERT_TRUE(ShowActive(&editor));
    expectPaper(&editor, {"rveWord"});
    editor.pcMain->setCurrentIndex(1);
    QApplication::processEvents();
    expectPaper(&editor, {"rvePhrase", "rveInputPhrase"});
}

INSTANTIATE_TEST_SUITE_P(BothSkins, PaperTest, ::testing::Values(0, 1));
