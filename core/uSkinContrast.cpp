/*
 * Measures the contrast of a skin's colours with the WCAG relative-luminance formula and lists
 * text-on-ground and edge-on-ground pairs for checking. Both listing functions parse the style
 * sheet into properties per selector with parseSheet, read colour values with parsePaint and
 * measure pairs with ContrastRatio. Text pairs also take the palette comment line through
 * SkinPalette. WithContrast uses the same ratio to shift a colour's lightness until it reaches a
 * target against another colour.
 */
#include "core/uSkinContrast.h"

#include "core/uSkin.h"

#include <QHash>
#include <QPalette>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

double RelativeLuminance(const QColor& colour)
{
    // Converts an sRGB channel to linear light: a channel of 0.5 gives pow(0.555/1.055, 2.4) ≈
    // 0.214. Black has luminance 0 and white has 1.
    const auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

double ContrastRatio(const QColor& a, const QColor& b)
{
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    // At least 1 in either argument order; white on black gives (1 + 0.05) / (0 + 0.05) = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

namespace {

using Properties = QHash<QString, QString>;

// A property value as colours: one for a plain colour, the stops of a
// gradient; none for an unset value or "transparent". A translucent or
// unreadable colour makes the value unknown.
struct Paint {
    // Unset means the value is absent. Unknown means its colours cannot be judged, and callers
    // skip pairing such a value.
    enum Kind { Unset, Transparent, Opaque, Unknown };
    Kind kind = Unset;
    QList<QColor> colours;
};

QColor parseFunction(const QString& text)
{
    // Numbers are taken in order; a percentage is scaled by 2.55, so 50% becomes 127.5 and rounds
    // to 128. A fourth number is rounded into the alpha, and any alpha other than 255 later makes
    // the paint Unknown.
    static const QRegularExpression number(QStringLiteral(R"([0-9.]+%?)"));
    QList<double> values;
    for (auto it = number.globalMatch(text); it.hasNext();) {
        const QString v = it.next().captured();
        values.append(v.endsWith(QLatin1Char('%')) ? v.chopped(1).toDouble() * 2.55 : v.toDouble());
    }
    // With fewer than three numbers the colour is invalid, which parsePaint treats as Unknown.
    if (values.size() < 3)
        return {};
    return QColor(qRound(values[0]), qRound(values[1]), qRound(values[2]), values.size() > 3 ? qRound(values[3]) : 255);
}

Paint parsePaint(const QString& value)
{
    const QString v = value.trimmed();
    if (v.isEmpty())
        return {};
    if (v.compare(QLatin1String("transparent"), Qt::CaseInsensitive) == 0 || v == QLatin1String("none"))
        return {Paint::Transparent, {}};
    // Hex colours and rgb()/rgba() calls anywhere in the value, so every stop of a gradient is
    // collected: two hex stops give two colours.
    static const QRegularExpression token(QStringLiteral(R"(#[0-9a-fA-F]{3,8}\b|rgba?\([^)]*\))"));
    QList<QColor> found;
    for (auto it = token.globalMatch(v); it.hasNext();) {
        const QString t = it.next().captured();
        found.append(t.startsWith(QLatin1Char('#')) ? QColor(t) : parseFunction(t));
    }
    // A bare colour name such as "white" is tried only when no token was found.
    if (found.isEmpty() && QColor::isValidColorName(v))
        found.append(QColor(v));
    for (const QColor& c : found) {
        if (!c.isValid() || c.alpha() != 255)
            return {Paint::Unknown, {}};
    }
    // A value with no recognisable colour, such as a url(), counts as Unknown.
    return {found.isEmpty() ? Paint::Unknown : Paint::Opaque, found};
}

QString background(const Properties& p)
{
    // background-color wins over the background shorthand when both are set.
    return p.value(QStringLiteral("background-color"), p.value(QStringLiteral("background")));
}

// The sheet's rules by selector, in the order of first appearance; a selector
// that appears again adds to (and overrides) what it set before.
struct Sheet {
    QStringList order;
    QHash<QString, Properties> rules;
};

Sheet parseSheet(const QString& text)
{
    // Comments are removed first, so the palette line and commented-out rules are not read as
    // rules.
    static const QRegularExpression comment(QStringLiteral(R"(/\*.*?\*/)"),
        QRegularExpression::DotMatchesEverythingOption);
    // Only flat rules match. A declaration without a colon, or starting with one, is dropped;
    // property names are lower-cased and values are kept as written.
    static const QRegularExpression rule(QStringLiteral(R"(([^{}]+)\{([^{}]*)\})"));
    static const QRegularExpression space(QStringLiteral(R"(\s+)"));
    Sheet sheet;
    QString plain = text;
    plain.remove(comment);
    for (auto it = rule.globalMatch(plain); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        Properties props;
        for (const QString& declaration : m.captured(2).split(QLatin1Char(';'))) {
            const int colon = declaration.indexOf(QLatin1Char(':'));
            if (colon > 0)
                props.insert(declaration.left(colon).trimmed().toLower(), declaration.mid(colon + 1).trimmed());
        }
        for (QString selector : m.captured(1).split(QLatin1Char(','))) {
            // Runs of whitespace become one space, so "QMenu   QLabel" and "QMenu QLabel" share a
            // rule.
            selector = selector.trimmed().replace(space, QStringLiteral(" "));
            if (selector.isEmpty())
                continue;
            if (!sheet.rules.contains(selector))
                sheet.order.append(selector);
            Properties& into = sheet.rules[selector];
            for (auto p = props.cbegin(); p != props.cend(); ++p)
                into.insert(p.key(), p.value());
        }
    }
    return sheet;
}

void addPairs(QList<SkinContrastPair>& pairs, const QString& selector, const Paint& text, const Paint& ground)
{
    // Every text colour is paired with every ground colour: two text stops on a two-stop gradient
    // give four pairs.
    for (const QColor& t : text.colours) {
        for (const QColor& g : ground.colours)
            pairs.append({selector, t, g, ContrastRatio(t, g)});
    }
}

void addPalettePairs(QList<SkinContrastPair>& pairs, const QString& sheet)
{
    // A role the palette line names differs from this marker (skin colours are opaque).
    const QColor marker(1, 2, 3, 4);
    QPalette unset;
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        if (role != QPalette::NoRole)
            unset.setColor(QPalette::ColorRole(role), marker);
    }
    const QPalette palette = SkinPalette(sheet, unset);
    static const struct {
        QPalette::ColorRole text, ground;
        const char* name;
    } roles[] = {
        {QPalette::WindowText, QPalette::Window, "windowText/window"},
        {QPalette::Text, QPalette::Base, "text/base"},
        {QPalette::Text, QPalette::AlternateBase, "text/alternateBase"},
        {QPalette::PlaceholderText, QPalette::Base, "placeholderText/base"},
        {QPalette::ButtonText, QPalette::Button, "buttonText/button"},
        {QPalette::HighlightedText, QPalette::Highlight, "highlightedText/highlight"},
        {QPalette::ToolTipText, QPalette::ToolTipBase, "toolTipText/toolTipBase"},
    };
    for (const auto& r : roles) {
        const QColor text = palette.color(QPalette::Active, r.text);
        const QColor ground = palette.color(QPalette::Active, r.ground);
        // A role the palette line leaves unnamed still holds the marker, so its pair is dropped
        // instead of being measured against default colours.
        if (text != marker && ground != marker)
            pairs.append({QStringLiteral("palette: ") + QLatin1String(r.name), text, ground, ContrastRatio(text, ground)});
    }
}

} // namespace

QList<SkinContrastPair> SkinContrastPairs(const QString& text)
{
    // Single-colon pseudo-states are removed and "::" sub-controls kept:
    // "QComboBox::item:selected" reduces to "QComboBox::item".
    static const QRegularExpression state(QStringLiteral(R"((?<!:):(?!:)[A-Za-z-]+)"));
    // A tile's own colour rule, "TTileItem#" plus a name; its ground is paired with the text
    // colours gathered from "TTileItem " descendant rules.
    static const QRegularExpression tileColour(QStringLiteral(R"(^TTileItem#\w+$)"));
    const QString tile = QStringLiteral("TTileItem");
    const QString color = QStringLiteral("color");
    const Sheet sheet = parseSheet(text);
    // Stands in for the ground of rules whose own ground is unset or transparent; if this is not
    // opaque, such rules give no pairs.
    const Paint windowGround = parsePaint(background(sheet.rules.value(QStringLiteral("#frmTolvarnMain"))));

    QList<SkinContrastPair> pairs;
    Paint tileTexts;
    QStringList tiles;
    for (const QString& selector : sheet.order) {
        const Properties& p = sheet.rules[selector];
        if (selector.contains(QLatin1String(":disabled")))
            continue;
        if (tileColour.match(selector).hasMatch()) {
            tiles.append(selector);
            continue;
        }
        // Selection pairs are counted only when the rule itself sets both selection colours.
        if (p.contains(QStringLiteral("selection-color")) && p.contains(QStringLiteral("selection-background-color")))
            addPairs(pairs, selector + QStringLiteral(" (selection)"),
                parsePaint(p.value(QStringLiteral("selection-color"))),
                parsePaint(p.value(QStringLiteral("selection-background-color"))));

        Paint fore = parsePaint(p.value(color));
        Paint back = parsePaint(background(p));
        QString plain = selector;
        plain.remove(state);
        // A state rule that sets only one side borrows the other from its plain rule:
        // "QPushButton:hover" with only a background takes QPushButton's color.
        if (plain != selector && sheet.rules.contains(plain)) {
            const Properties& base = sheet.rules[plain];
            if (fore.kind == Paint::Unset && back.kind != Paint::Unset)
                fore = parsePaint(base.value(color));
            else if (fore.kind != Paint::Unset && back.kind == Paint::Unset)
                back = parsePaint(background(base));
        }
        if (fore.colours.isEmpty() || back.kind == Paint::Unknown)
            continue;
        // Texts inside tiles are measured later against every tile colour, not against their own
        // rule's ground.
        if (selector.startsWith(tile + QLatin1Char(' '))) {
            tileTexts.colours.append(fore.colours);
            continue;
        }
        addPairs(pairs, selector, fore, back.kind == Paint::Opaque ? back : windowGround);
    }
    // Pairing waits until the loop ends, so tile rules that come before the text rules still meet
    // every tile text.
    for (const QString& selector : tiles)
        addPairs(pairs, selector, tileTexts, parsePaint(background(sheet.rules[selector])));
    addPalettePairs(pairs, text);
    return pairs;
}

QList<SkinContrastPair> SkinBoundaryPairs(const QString& text)
{
    // Only sub-controls named "::indicator" and QTabBar tabs are checked for a visible edge.
    static const QRegularExpression control(QStringLiteral(R"(::indicator|QTabBar::tab)"));
    static const QRegularExpression state(QStringLiteral(R"((?<!:):(?!:)[A-Za-z-]+)"));
    static const QRegularExpression borderColour(QStringLiteral(R"(#[0-9a-fA-F]{3,8}\b|rgba?\([^)]*\)|transparent|none)"));
    const Sheet sheet = parseSheet(text);
    // A skin without a palette line runs on the standard light palette.
    const QPalette palette = SkinPalette(text, QPalette(QColor(0xef, 0xef, 0xef)));
    // Each edge colour gives two pairs, one against the window ground and one against the field
    // ground.
    const QList<QPair<QString, QColor>> grounds{{QStringLiteral("window"), palette.color(QPalette::Window)},
        {QStringLiteral("base"), palette.color(QPalette::Base)}};
    QList<SkinContrastPair> pairs;
    for (const QString& selector : sheet.order) {
        if (!control.match(selector).hasMatch() || selector.contains(QLatin1String(":disabled")))
            continue;
        // The edge drawn: border-color, else the colour in a border
        // shorthand; a state rule that sets none keeps its plain rule's.
        const auto edgeOf = [&](const Properties& p) {
            Paint edge = parsePaint(p.value(QStringLiteral("border-color")));
            // border-color is tried first, then the sides in this order, then the shorthand; the
            // first one that is set wins, so "border: 1px solid #888" gives #888.
            for (const char* side : {"border-bottom", "border-left", "border-top", "border-right", "border"}) {
                if (edge.kind != Paint::Unset)
                    break;
                // Only the colour token is cut from the shorthand, so widths and line styles do
                // not reach parsePaint.
                const auto m = borderColour.match(p.value(QLatin1String(side)));
                if (m.hasMatch())
                    edge = parsePaint(m.captured());
            }
            return edge;
        };
        Paint edge = edgeOf(sheet.rules[selector]);
        QString plain = selector;
        plain.remove(state);
        if (edge.kind == Paint::Unset && plain != selector && sheet.rules.contains(plain))
            edge = edgeOf(sheet.rules[plain]);
        // A control drawn without a border shows no boundary of its own.
        if (edge.kind != Paint::Opaque)
            continue;
        for (const QColor& c : edge.colours)
            for (const auto& [name, ground] : grounds)
                pairs.append({selector + QStringLiteral(" (edge on ") + name + QLatin1Char(')'), c, ground,
                    ContrastRatio(c, ground)});
    }
    return pairs;
}

QColor WithContrast(const QColor& colour, const QColor& against, double ratio)
{
    if (ContrastRatio(colour, against) >= ratio)
        return colour;
    // Grounds above 0.18 luminance make the colour darker and the rest make it lighter; near 0.18,
    // black and white give equal contrast.
    const bool darker = RelativeLuminance(against) > 0.18;
    float h = 0, s = 0, l = 0, a = 0;
    colour.getHslF(&h, &s, &l, &a);
    // Step the lightness; the hue and saturation stay.
    QColor best = darker ? QColor(Qt::black) : QColor(Qt::white);
    for (int step = 1; step <= 100; ++step) {
        // Each step covers 1% of the way to black or white: from lightness 0.6, step 10 gives 0.54
        // going darker and 0.64 going lighter.
        const float next = darker ? l * (1.0f - step / 100.0f) : l + (1.0f - l) * step / 100.0f;
        const QColor candidate = QColor::fromHslF(h, s, next, a);
        // The first step that reaches the ratio is kept, so the colour changes only as far as the
        // ratio needs.
        if (ContrastRatio(candidate, against) >= ratio) {
            best = candidate;
            break;
        }
    }
    return best;
}
