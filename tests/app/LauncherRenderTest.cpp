// The launcher drawn on a real X display in both skins: every text of the
// tiles, captions, title and action items shows whole, nothing overlaps, and
// the skin's ground and font are the ones in use. Set TOLVARN_SCREENSHOT_DIR to
// keep the pictures for a look.

#include "tests/app/LauncherFixture.h"
#include "core/uConst.h"
#include "core/uDMMain.h"
#include "app/uTileControl.h"
#include "app/uTolvarnMain.h"

#include <QCursor>
#include <QDir>
#include <QFontInfo>
#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// A label whose whole text is inside its own rectangle and its parent's.
void expectWhole(const QLabel* label, const QString& where)
{
    SCOPED_TRACE((where + QStringLiteral(" ") + label->text()).toStdString());
    const QFontMetrics metrics(label->font());
    const QRect text = metrics.boundingRect(label->text());
    EXPECT_GE(label->contentsRect().width(), metrics.horizontalAdvance(label->text()));
    EXPECT_GE(label->contentsRect().height(), text.height());
    EXPECT_TRUE(label->parentWidget()->rect().contains(label->geometry()))
        << label->geometry().x() << "," << label->geometry().y() << " " << label->width() << "x" << label->height();
}

void expectCjkFont(const QWidget* widget)
{
    const QString family = QFontInfo(widget->font()).family();
    EXPECT_TRUE(family.contains(QStringLiteral("WenQuanYi")) || family.contains(QStringLiteral("YaHei"))
        || family.contains(QStringLiteral("CJK")))
        << widget->objectName().toStdString() << ": " << family.toStdString();
}

// Everything of the launcher shows whole and apart; the ground is dark or light.
QImage checkLauncher(TfrmTolvarnMain& window, bool dark)
{
    TTileControl* tiles = window.tileCtrlMain;
    for (TTileItem* item : tiles->items()) {
        SCOPED_TRACE(item->objectName().toStdString());
        EXPECT_FALSE(item->texts().isEmpty());
        const QList<QLabel*> texts = item->texts();
        for (QLabel* label : texts) {
            expectWhole(label, item->objectName());
            expectCjkFont(label);
            if (item->hasGlyph())
                EXPECT_FALSE(item->glyphRect().intersects(label->geometry())) << label->text().toStdString();
        }
        for (int i = 0; i < texts.size(); ++i)
            for (int j = i + 1; j < texts.size(); ++j)
                EXPECT_FALSE(texts[i]->geometry().intersects(texts[j]->geometry()))
                    << texts[i]->text().toStdString() << " / " << texts[j]->text().toStdString();
        // Tiles lie apart from each other.
        for (TTileItem* other : tiles->items())
            if (other != item)
                EXPECT_FALSE(item->geometry().intersects(other->geometry())) << other->objectName().toStdString();
    }
    // The sizes the texts were given stay whatever the skin says.
    QLabel* heng = window.tileItemQuestionBank->texts().at(2);
    EXPECT_EQ(heng->font().pixelSize(), 75);
    EXPECT_TRUE(heng->font().bold());
    EXPECT_EQ(window.tileItemShortEssay->texts().at(2)->font().pixelSize(), 24);

    for (TTileGroup* group : tiles->groups())
        expectWhole(group->captionLabel(), group->objectName());
    expectWhole(tiles->titleLabel(), QStringLiteral("title"));
    expectCjkFont(tiles->titleLabel());
    for (QToolButton* action : tiles->actionItems()) {
        if (action->isHidden())
            continue;
        SCOPED_TRACE(action->text().toStdString());
        EXPECT_GE(action->width(), action->sizeHint().width());
        EXPECT_GE(action->height(), action->sizeHint().height());
        // Clear of the corner buttons.
        const QRect onWindow(action->mapTo(&window, QPoint(0, 0)), action->size());
        EXPECT_FALSE(onWindow.intersects(window.btnMinimize->geometry()));
    }
    EXPECT_GE(window.btnMinimize->x() + 2 * window.btnMinimize->width(), window.width());
    EXPECT_EQ(window.btnClose->geometry().topRight(), QPoint(window.width() - 1, 0));

    // The ground is the skin's: dark or light.
    const QImage picture = window.grab().toImage();
    const int ground = qGray(picture.pixel(picture.width() - 4, picture.height() - 4));
    if (dark)
        EXPECT_LT(ground, 80);
    else
        EXPECT_GT(ground, 200);

    return picture;
}

struct Case {
    int skin;
    QSize size; // empty: the whole work area, as the program opens
};

class LauncherRender : public ::testing::TestWithParam<Case> { };

TEST_P(LauncherRender, EveryTextShowsWholeAndNothingOverlaps)
{
    const Case c = GetParam();
    LauncherEnvironment env;
    ApplySkin(QString::fromLatin1(SkinFiles[c.skin]));
    TfrmTolvarnMain window;
    window.show();
    if (!c.size.isEmpty())
        window.setGeometry(QRect(window.geometry().topLeft(), c.size));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    QTest::qWait(50);
    window.FormActivate();
    // The pointer off the tiles, so that none is drawn hovered.
    QCursor::setPos(window.mapToGlobal(QPoint(2, window.height() - 2)));
    QTest::qWait(50);

    const QImage picture = checkLauncher(window, c.skin == 0);

    const QString dir = qEnvironmentVariable("TOLVARN_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        QDir().mkpath(dir);
        const QString name = QStringLiteral("%1/launcher-%2-%3x%4.png")
                                 .arg(dir, c.skin == 0 ? QStringLiteral("dark") : QStringLiteral("white"))
                                 .arg(window.width())
                                 .arg(window.height());
        picture.save(name);
        // The same window with a module page open.
        window.tileCtrlMain->ActivateDetail(window.tileItemQuestionBank);
        QCoreApplication::processEvents();
        window.grab().save(QString(name).replace(QStringLiteral(".png"), QStringLiteral("-detail.png")));
    }
}

INSTANTIATE_TEST_SUITE_P(Skins, LauncherRender,
    ::testing::Values(Case{0, {}}, Case{1, {}}, Case{0, {980, 680}}, Case{1, {980, 680}}, Case{0, {1366, 728}}, Case{1, {900, 600}}),
    [](const ::testing::TestParamInfo<Case>& info) {
        return std::string(info.param.skin == 0 ? "Dark" : "White")
            + (info.param.size.isEmpty() ? std::string("WorkArea")
                                         : std::to_string(info.param.size.width()) + "x"
                       + std::to_string(info.param.size.height()));
    });

TEST(LauncherRenderSwitch, SkinChosenWhileShownRedrawsEverythingWhole)
{
    LauncherEnvironment env;
    ApplySkin(QString::fromLatin1(SkinFiles[0]));
    TfrmTolvarnMain window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.FormActivate();
    QCursor::setPos(window.mapToGlobal(QPoint(2, window.height() - 2)));
    QTest::qWait(50);
    checkLauncher(window, true);

    QTest::mouseClick(window.tcaItemWhiteSkin, Qt::LeftButton);
    QTest::qWait(50);
    EXPECT_FALSE(window.IsDarkSkin());
    checkLauncher(window, false);
    QTest::mouseClick(window.tcaItemBlackSkin, Qt::LeftButton);
    QTest::qWait(50);
    checkLauncher(window, true);
}

} // namespace
