#include "core/uSkin.h"

#include <QApplication>
#include <QHash>
#include <QIcon>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QPointer>
#include <QRegularExpression>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTimer>
#include <QWidget>

namespace {

QString paletteLine(const QString& sheet)
{
    static const QRegularExpression line(QStringLiteral(R"(palette:([^*]*)\*/)"));
    return line.match(sheet).captured(1);
}

// The skin's field frame, for the controls whose frame the style draws.
QColor fieldFrame;

} // namespace

QColor SkinFieldFrame(const QString& sheet)
{
    for (const QString& entry : paletteLine(sheet).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        if (entry.section(QLatin1Char('='), 0, 0).trimmed() == QLatin1String("fieldFrame"))
            return QColor(entry.section(QLatin1Char('='), 1).trimmed());
    }
    return {};
}

QPalette SkinPalette(const QString& sheet, const QPalette& standard)
{
    const QString line = paletteLine(sheet);
    QPalette palette = standard;
    if (line.isEmpty())
        return palette;
    static const QHash<QString, QPalette::ColorRole> roles{
        {QStringLiteral("window"), QPalette::Window},
        {QStringLiteral("windowText"), QPalette::WindowText},
        {QStringLiteral("base"), QPalette::Base},
        {QStringLiteral("alternateBase"), QPalette::AlternateBase},
        {QStringLiteral("text"), QPalette::Text},
        {QStringLiteral("button"), QPalette::Button},
        {QStringLiteral("buttonText"), QPalette::ButtonText},
        {QStringLiteral("brightText"), QPalette::BrightText},
        {QStringLiteral("highlight"), QPalette::Highlight},
        {QStringLiteral("highlightedText"), QPalette::HighlightedText},
        {QStringLiteral("toolTipBase"), QPalette::ToolTipBase},
        {QStringLiteral("toolTipText"), QPalette::ToolTipText},
        {QStringLiteral("placeholderText"), QPalette::PlaceholderText},
        {QStringLiteral("link"), QPalette::Link},
        {QStringLiteral("light"), QPalette::Light},
        {QStringLiteral("midlight"), QPalette::Midlight},
        {QStringLiteral("mid"), QPalette::Mid},
        {QStringLiteral("dark"), QPalette::Dark},
        {QStringLiteral("shadow"), QPalette::Shadow},
    };
    for (const QString& entry : line.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString name = entry.section(QLatin1Char('='), 0, 0).trimmed();
        const QColor colour(entry.section(QLatin1Char('='), 1).trimmed());
        if (!colour.isValid())
            continue;
        if (name == QLatin1String("disabledText")) {
            for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
                palette.setColor(QPalette::Disabled, role, colour);
        } else if (roles.contains(name)) {
            const QPalette::ColorRole role = roles.value(name);
            palette.setColor(QPalette::Active, role, colour);
            palette.setColor(QPalette::Inactive, role, colour);
            if (role != QPalette::WindowText && role != QPalette::Text && role != QPalette::ButtonText)
                palette.setColor(QPalette::Disabled, role, colour);
        }
    }
    return palette;
}

namespace {

void collect(QWidget* widget, QList<QPair<QPointer<QWidget>, QFont>>& fonts)
{
    if (!widget->isWindow())
        fonts.append({widget, widget->font()});
    for (QObject* child : widget->children()) {
        if (auto* w = qobject_cast<QWidget*>(child))
            collect(w, fonts);
    }
}

} // namespace

void SetApplicationSkin(QApplication& app, const QString& sheet)
{
    const bool replacing = !app.styleSheet().isEmpty();
    // Parents before children, so a restored font reaches a child as it did.
    QList<QPair<QPointer<QWidget>, QFont>> fonts;
    if (replacing) {
        for (QWidget* top : QApplication::topLevelWidgets())
            collect(top, fonts);
    }
    app.setPalette(SkinPalette(sheet, app.style()->standardPalette()));
    fieldFrame = SkinFieldFrame(sheet);
    app.setStyleSheet(sheet);
    if (!replacing)
        return;
    // The new sheet reaches the widgets through posted events, which reset the
    // fonts once more: restore them now and again once those have run.
    const auto restore = [fonts] {
        for (const auto& [widget, font] : fonts) {
            if (widget && widget->font() != font)
                widget->setFont(font);
        }
    };
    restore();
    QTimer::singleShot(0, &app, restore);
}

namespace {

// A round badge in a tile colour with a white sign, as the tiles draw theirs.
QPixmap badge(const QColor& colour, const QString& sign, int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(QRectF(0.5, 0.5, size - 1, size - 1));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(qRound(size * 0.62));
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, sign);
    return pixmap;
}

QIcon badgeIcon(const QColor& colour, const QString& sign)
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64})
        icon.addPixmap(badge(colour, sign, size));
    return icon;
}

// The speech bar's play, stop and pause signs in the tiles' blue: the style's
// own are black and vanish on the dark skin's bars.
QIcon mediaIcon(QStyle::StandardPixmap sign)
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x2d, 0x89, 0xef));
        const qreal m = size * 0.2;
        const qreal e = size - 2 * m;
        if (sign == QStyle::SP_MediaPlay) {
            p.drawPolygon(QPolygonF{QPointF(m, m), QPointF(size - m, size / 2.0), QPointF(m, size - m)});
        } else if (sign == QStyle::SP_MediaStop) {
            p.drawRect(QRectF(m, m, e, e));
        } else {
            p.drawRect(QRectF(m, m, e * 0.36, e));
            p.drawRect(QRectF(size - m - e * 0.36, m, e * 0.36, e));
        }
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace

TProgramStyle::TProgramStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{
}

QIcon TProgramStyle::standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const
{
    switch (icon) {
    case SP_MessageBoxInformation:
        return badgeIcon(QColor(0x2d, 0x89, 0xef), QStringLiteral("i"));
    case SP_MessageBoxWarning:
        return badgeIcon(QColor(0xe3, 0xa2, 0x1a), QStringLiteral("!"));
    case SP_MessageBoxCritical:
        return badgeIcon(QColor(0xc4, 0x2b, 0x1c), QStringLiteral("×"));
    case SP_MessageBoxQuestion:
        return badgeIcon(QColor(0x00, 0xab, 0xa9), QStringLiteral("?"));
    case SP_MediaPlay:
    case SP_MediaStop:
    case SP_MediaPause:
        return mediaIcon(icon);
    default:
        return QProxyStyle::standardIcon(icon, option, widget);
    }
}

int TProgramStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
    QStyleHintReturn* returnData) const
{
    if (hint == SH_DialogButtonBox_ButtonsHaveIcons)
        return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

void TProgramStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
    QPainter* painter, const QWidget* widget) const
{
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    // The base style draws a spin box's frame in a shade of the window colour,
    // which hardly shows on the skins' grounds: it takes the fields' frame,
    // faded when the box is disabled; the focus frame stays the style's.
    const auto* spin = qstyleoption_cast<const QStyleOptionSpinBox*>(option);
    if (control != CC_SpinBox || !spin || !spin->frame || !fieldFrame.isValid() || (option->state & State_HasFocus))
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    if (!(option->state & State_Enabled))
        painter->setOpacity(0.4);
    painter->setPen(fieldFrame);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
    painter->restore();
}

void TProgramStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
    const QWidget* widget) const
{
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    // The base style marks a focused button with a one-pixel line in a shade
    // of its border, which a pupil working by keyboard hardly sees.
    constexpr QStyle::State keyboardFocus = State_HasFocus | State_KeyboardFocusChange;
    if (element != PE_PanelButtonCommand || (option->state & keyboardFocus) != keyboardFocus)
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(option->palette.color(QPalette::Highlight), 2));
    painter->setBrush(Qt::NoBrush);
    painter->drawRoundedRect(QRectF(option->rect).adjusted(1, 1, -1, -1), 2, 2);
    painter->restore();
}

QSize TProgramStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
    const QWidget* widget) const
{
    QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
    switch (type) {
    case CT_PushButton:
    case CT_ToolButton:
    case CT_CheckBox:
    case CT_RadioButton:
    case CT_ComboBox:
    case CT_LineEdit:
    case CT_SpinBox:
        // Every control is a target a pupil can hit: 24 pixels at least.
        return result.expandedTo(QSize(MinimumTarget, MinimumTarget));
    default:
        return result;
    }
}

int TProgramStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    // A field sizes its picture buttons (search, clear) from its small icons,
    // two pixels higher than the icon.
    if (metric == PM_SmallIconSize && qobject_cast<const QLineEdit*>(widget))
        return MinimumTarget - 2;
    return QProxyStyle::pixelMetric(metric, option, widget);
}
