#pragma once

#include <QColor>
#include <QList>
#include <QString>

// Legibility of a skin's texts: the contrast ratio of a text colour against
// the colour it stands on, as WCAG 2 defines it (1 to 21; body text needs 4.5).
double RelativeLuminance(const QColor& colour);
double ContrastRatio(const QColor& a, const QColor& b);

struct SkinContrastPair {
    QString selector; // the rule, or "palette: text/base" for the palette line
    QColor text;
    QColor background;
    double ratio = 1.0;
};

// Every text/background pair a skin sheet sets:
// - a rule's colour and its opaque background; a state rule (":hover" ...) that
//   sets only one of them takes the other from its plain rule; disabled states
//   are left out (inactive controls need no contrast);
// - a text on a transparent background against each stop of the window ground
//   (#frmTolvarnMain), except inside a tile;
// - each tile colour (TTileItem#name) against every tile text colour
//   (TTileItem QLabel ...);
// - selection-color against selection-background-color;
// - the text roles of the palette line against the roles they stand on.
// Translucent colours are left out: what shows through is not known here.
QList<SkinContrastPair> SkinContrastPairs(const QString& sheet);

// The boundary of every tick box, radio button and tab a skin styles, against
// the grounds such a control stands on (the palette's window and base): a
// control needs 3 to 1 to be seen. A boundary in the border colour, or, where
// there is none, in the control's own background; disabled states are left out.
QList<SkinContrastPair> SkinBoundaryPairs(const QString& sheet);

// A colour of the same hue as `colour`, made lighter or darker (away from
// `against`) just enough to reach `ratio` against it.
QColor WithContrast(const QColor& colour, const QColor& against, double ratio);
