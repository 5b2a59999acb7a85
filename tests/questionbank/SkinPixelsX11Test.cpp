#include "QuestionBankFixture.h"

#include "core/uFraModuleBase.h"
#include "core/uQtDialogs.h"
#include "core/uSkin.h"
#include "core/uSkinContrast.h"
#include "questionbank/uBatch_ChangeProperties.h"

#include <QCheckBox>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

// The dark skin read by its pixels on a real X display with the machine's
// fonts: what the pupil sees, not what the sheet says.
namespace {

void putDarkSkin()
{
    QFile sheet(sourceDir() + QStringLiteral("/resources/custom/MetropolisDark.skinres"));
    ASSERT_TRUE(sheet.open(QIODevice::ReadOnly));
    qApp->setStyle(new TProgramStyle);
    SetApplicationSkin(*qApp, QString::fromUtf8(sheet.readAll()));
}

QImage onScreen(QWidget* w)
{
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w->window()));
    QTest::qWait(150);
    const QPoint at = w->mapToGlobal(QPoint(0, 0));
    return w->screen()->grabWindow(0, at.x(), at.y(), w->width(), w->height()).toImage();
}

// Light text on a button whose ground may be a gradient: the text's
// brightest pixel against the lightest ground beside it, in the rows the text
// takes (the ground left and right of the text, inside the frame).
double textContrast(const QImage& image)
{
    const QRect inner = image.rect().adjusted(4, 4, -4, -4);
    const auto luminance = [&](int x, int y) { return RelativeLuminance(QColor(image.pixel(x, y))); };
    QColor ink;
    double brightest = -1;
    int top = inner.bottom(), bottom = inner.top();
    const int middle = inner.center().x();
    for (int y = inner.top(); y <= inner.bottom(); ++y) {
        for (int x = middle - 12; x <= middle + 12; ++x) {
            if (luminance(x, y) > brightest) {
                brightest = luminance(x, y);
                ink = QColor(image.pixel(x, y));
            }
            if (ContrastRatio(QColor(image.pixel(x, y)), QColor(image.pixel(inner.left(), y))) > 1.5) {
                top = qMin(top, y);
                bottom = qMax(bottom, y);
            }
        }
    }
    QColor ground;
    double lightest = -1;
    for (int y = top; y <= bottom; ++y) {
        for (const int x : {inner.left(), inner.right()}) {
            if (luminance(x, y) > lightest) {
                lightest = luminance(x, y);
                ground = QColor(image.pixel(x, y));
            }
        }
    }
    return top <= bottom ? ContrastRatio(ink, ground) : 1.0;
}

// The rightmost column holding ink of the text's colour family.
int lastInkColumn(const QImage& image, const QColor& ground)
{
    for (int x = image.width() - 1; x >= 0; --x)
        for (int y = 0; y < image.height(); ++y)
            if (ContrastRatio(QColor(image.pixel(x, y)), ground) > 1.5)
                return x;
    return -1;
}

class SkinPixels : public QuestionBankFixture {};

class Page : public TfraModuleBase {
public:
    void InitModuleLayout() override {}
};

} // namespace

TEST_F(SkinPixels, MessageBoxButtonsAreLegibleInTheDarkSkin)
{
    putDarkSkin();
    double yes = 0;
    double no = 0;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        QPushButton* yesButton = qobject_cast<QPushButton*>(box->button(QMessageBox::Yes));
        QPushButton* noButton = qobject_cast<QPushButton*>(box->button(QMessageBox::No));
        yes = textContrast(onScreen(yesButton));
        no = textContrast(onScreen(noButton));
        noButton->click();
    });
    QtDialogService().messageBox(QStringLiteral("提示"), QStringLiteral("是否确定要删除当前分类？"),
        DialogService::Icon::Warning, true);
    EXPECT_GE(yes, 4.5);
    EXPECT_GE(no, 4.5);
}

TEST_F(SkinPixels, BatchPropertyCaptionsAreWhole)
{
    putDarkSkin();
    // Opened from the bank's page, whose rules reach the dialog's captions.
    Page page;
    TfrmBatch_ChangeProperties dialog(&page);
    dialog.show();
    for (QCheckBox* check : {dialog.chkLevel, dialog.chkDescription, dialog.chkChuCuoYY, dialog.chkTiXing}) {
        SCOPED_TRACE(check->text().toStdString());
        const QImage laidOut = onScreen(check);
        const QColor ground(laidOut.pixel(laidOut.width() - 1, 0));
        const int last = lastInkColumn(laidOut, ground);
        // The last glyph ends before the caption's edge.
        EXPECT_LT(last, laidOut.width() - 1);
        EXPECT_GE(check->width(), check->sizeHint().width());
    }
}
