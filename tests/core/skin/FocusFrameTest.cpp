/*
 * Checks that a push button reached by Tab draws a frame close to the palette's highlight colour.
 * The check runs under TProgramStyle with the dark skin, the light skin and an empty sheet. In
 * each pass, a pixel on the button's left edge is read before and after the Tab. The frame must
 * change that pixel and lie within a summed channel distance of the highlight colour.
 */
#include "core/uSkin.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QHBoxLayout>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The colour at the middle of a button's left edge, two pixels in.
QRgb edge(QPushButton* button)
{
    // grab() renders the button into a pixmap, so the pixel read is what the style paints at x =
    // 1, halfway down.
    const QImage image = button->grab().toImage();
    return image.pixel(1, image.height() / 2);
}

} // namespace

// A dialog's push button reached by Tab shows a frame in the highlight colour,
// in both skins and without one.
TEST(FocusFrame, PushButtonReachedByTabShowsAFrameInTheHighlightColour)
{
    QApplication::setStyle(new TProgramStyle);
    // The trailing nullptr runs one pass with an empty sheet, meaning no skin.
    const char* skins[] = { "MetropolisDark.skinres", "Metropolis.skinres", nullptr };
    for (const char* skin : skins) {
        SCOPED_TRACE(skin ? skin : "no skin");
        QString sheet;
        if (skin) {
            QFile file(QStringLiteral(TOLVARN_SOURCE_DIR "/resources/custom/") + QString::fromLatin1(skin));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            sheet = QString::fromUtf8(file.readAll());
        }
        // The sheet is applied before the dialog is built, so its buttons are polished with it.
        SetApplicationSkin(*qApp, sheet);
        QDialog dialog;
        auto* layout = new QHBoxLayout(&dialog);
        auto* first = new QPushButton(QStringLiteral("恢复默认"));
        auto* ok = new QPushButton(QStringLiteral("确定"));
        layout->addWidget(first);
        layout->addWidget(ok);
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        first->setFocus(Qt::OtherFocusReason);
        // The colour is read while the first button holds focus, so a change after Tab shows the
        // frame.
        const QRgb before = edge(ok);
        QTest::keyClick(first, Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), ok);
        const QColor framed = QColor(edge(ok));
        const QColor highlight = ok->palette().color(QPalette::Highlight);
        EXPECT_NE(framed.rgb(), before);
        // The distance is the sum of the red, green and blue differences. For example, #3a7bd5
        // against #3d80d0 gives 3+5+5 = 13, which passes the limit of 30.
        EXPECT_LE(std::abs(framed.red() - highlight.red()) + std::abs(framed.green() - highlight.green())
                + std::abs(framed.blue() - highlight.blue()), 30)
            << framed.name().toStdString() << " against " << highlight.name().toStdString();
    }
    // The skin is cleared so that later tests start with no sheet.
    SetApplicationSkin(*qApp, QString());
}
