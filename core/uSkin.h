#pragma once

#include <QPalette>
#include <QProxyStyle>
#include <QString>

class QApplication;

// The colours a skin gives every window, dialogs and message boxes included,
// read from the skin's comment line
//   /* palette: window=#2b2f35; windowText=#e6e6e6; ... */
// (roles named as in QPalette, first letter lower case; "disabledText" for the
// text of disabled controls). Roles the line does not name keep the style's
// standard colours; a skin without the line is the standard palette.
QPalette SkinPalette(const QString& sheet, const QPalette& standard);

// The frame colour of the one-line fields, "fieldFrame" on the palette line;
// invalid where the skin names none.
QColor SkinFieldFrame(const QString& sheet);

// Puts a skin on the running program: its palette and its style sheet on every
// window. The fonts the windows chose for themselves stay as they are (Qt resets
// inherited fonts to the application's when a style sheet replaces another).
void SetApplicationSkin(QApplication& app, const QString& sheet);

// The program's style: message boxes show the program's own flat icons (no icon
// theme needed), drawn in the colours of the tiles; buttons carry text only;
// buttons and fields, the picture buttons inside fields too, are never
// smaller than a 24-pixel click target.
class TProgramStyle : public QProxyStyle {
    Q_OBJECT
public:
    static constexpr int MinimumTarget = 24;

    TProgramStyle();
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
        const QWidget* widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
        QStyleHintReturn* returnData = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
        const QWidget* widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
        const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
        const QWidget* widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
        const QWidget* widget = nullptr) const override;
};
