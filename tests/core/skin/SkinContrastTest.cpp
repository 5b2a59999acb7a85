// Every text the skins colour must be legible on what it stands on: a contrast
// ratio of at least 4.5 to 1, the level for normal-sized text.
#include "core/uFraModuleBase.h"
#include "core/uSkin.h"
#include "core/uSkinContrast.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QFormLayout>
#include <QLineEdit>
#include <QSpinBox>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QPalette>
#include <QSet>
#include <QStringList>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr double kMinimumRatio = 4.5;

// The light and the dark skin the program ships.
const QStringList& Skins()
{
    static const QStringList skins{QStringLiteral("Metropolis.skinres"), QStringLiteral("MetropolisDark.skinres")};
    return skins;
}

// A module page to hold controls as the modules do.
class ModulePage : public TfraModuleBase {
public:
    void InitModuleLayout() override {}
};

QString skinSheet(const QString& name)
{
    QFile file(QStringLiteral(TOLVARN_SOURCE_DIR "/resources/custom/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

std::string describe(const SkinContrastPair& pair)
{
    return QStringLiteral("%1: %2 on %3 is %4:1")
        .arg(pair.selector, pair.text.name(), pair.background.name())
        .arg(pair.ratio, 0, 'f', 2)
        .toStdString();
}

// The line a control draws at its edge, against what lies 2 px outside, on
// each side of r (where shot shows it): top and bottom are probed at probeX.
// With oneIn, the pixel one further in counts too, for a frame the style
// draws one pixel inside the control.
void ExpectEdgeStandsOut(const QImage& shot, const QRect& r, int probeX, double least, bool oneIn, const std::string& what)
{
    const int midY = r.center().y();
    const struct {
        const char* side;
        QPoint edge, outside, inward;
    } sides[] = {
        {"left", {r.left(), midY}, {r.left() - 2, midY}, {1, 0}},
        {"right", {r.right(), midY}, {r.right() + 2, midY}, {-1, 0}},
        {"top", {probeX, r.top()}, {probeX, r.top() - 2}, {0, 1}},
        {"bottom", {probeX, r.bottom()}, {probeX, r.bottom() + 2}, {0, -1}},
    };
    for (const auto& s : sides) {
        const QColor outside = shot.pixelColor(s.outside);
        QColor edge = shot.pixelColor(s.edge);
        if (oneIn && ContrastRatio(shot.pixelColor(s.edge + s.inward), outside) > ContrastRatio(edge, outside))
            edge = shot.pixelColor(s.edge + s.inward);
        EXPECT_GE(ContrastRatio(edge, outside), least)
            << what << ", " << s.side << ": " << edge.name().toStdString() << " on " << outside.name().toStdString();
    }
}

TEST(SkinContrast, RatioFollowsTheWcagFormula)
{
    EXPECT_NEAR(ContrastRatio(Qt::black, Qt::white), 21.0, 1e-9);
    EXPECT_NEAR(ContrastRatio(Qt::white, Qt::black), 21.0, 1e-9);
    EXPECT_NEAR(ContrastRatio(QColor("#3a7bd5"), QColor("#3a7bd5")), 1.0, 1e-9);
    // The usual reference points: #767676 is the lightest grey that passes on
    // white, #777777 the darkest that fails.
    EXPECT_NEAR(ContrastRatio(QColor("#767676"), Qt::white), 4.54, 0.005);
    EXPECT_NEAR(ContrastRatio(QColor("#777777"), Qt::white), 4.48, 0.005);
    // Below the knee of the sRGB curve the luminance is linear.
    EXPECT_NEAR(RelativeLuminance(QColor(10, 10, 10)), 10 / 255.0 / 12.92, 1e-9);
}

TEST(SkinContrast, FindsThePairsASheetSets)
{
    const QString sheet = QStringLiteral(R"(
/* palette: window=#101010; windowText=#202020; highlight=#303030; highlightedText=#404040 */
#frmTolvarnMain { background-color: qlineargradient(x1: 0, y1: 0, x2: 1, y2: 1, stop: 0 #111111, stop: 1 #222222); }
QLabel#caption { color: #aaaaaa; font-size: 20px; }
#bar QToolButton { color: #333333; background: transparent; }
#bar QToolButton:hover { background: #dddddd; }
#bar QToolButton:pressed:hover { color: #000000; }
#bar QToolButton:disabled { color: #eeeeee; background: #ffffff; }
QToolButton#close:hover, QLabel#tab { color: #ffffff; background-color: #e81123; }
#list { color: #1f1f1f; background: #ffffff; selection-color: #fefefe; selection-background-color: #2b7fe0; }
#shade { color: #ffffff; background: rgba(0, 0, 0, 60); }
TTileItem { border: 2px solid transparent; }
TTileItem QLabel { color: #ffffff; background: transparent; }
TTileItem QLabel[role="text"] { color: #f0f0f0; }
TTileItem#tileA { background-color: #00aba9; }
TTileItem#tileB { background-color: rgb(43, 87, 151); }
)");
    QStringList found;
    for (const SkinContrastPair& pair : SkinContrastPairs(sheet))
        found.append(pair.selector + QLatin1Char(' ') + pair.text.name() + QLatin1Char('/') + pair.background.name());
    QStringList expected{
        // transparent or no background: the window ground, each stop
        QStringLiteral("QLabel#caption #aaaaaa/#111111"),
        QStringLiteral("QLabel#caption #aaaaaa/#222222"),
        QStringLiteral("#bar QToolButton #333333/#111111"),
        QStringLiteral("#bar QToolButton #333333/#222222"),
        // a state rule borrows what it leaves out from its plain rule
        QStringLiteral("#bar QToolButton:hover #333333/#dddddd"),
        QStringLiteral("#bar QToolButton:pressed:hover #000000/#111111"),
        QStringLiteral("#bar QToolButton:pressed:hover #000000/#222222"),
        // one rule, two selectors
        QStringLiteral("QToolButton#close:hover #ffffff/#e81123"),
        QStringLiteral("QLabel#tab #ffffff/#e81123"),
        QStringLiteral("#list #1f1f1f/#ffffff"),
        QStringLiteral("#list (selection) #fefefe/#2b7fe0"),
        // every tile text on every tile colour
        QStringLiteral("TTileItem#tileA #ffffff/#00aba9"),
        QStringLiteral("TTileItem#tileA #f0f0f0/#00aba9"),
        QStringLiteral("TTileItem#tileB #ffffff/#2b5797"),
        QStringLiteral("TTileItem#tileB #f0f0f0/#2b5797"),
        QStringLiteral("palette: windowText/window #202020/#101010"),
        QStringLiteral("palette: highlightedText/highlight #404040/#303030"),
    };
    found.sort();
    expected.sort();
    EXPECT_EQ(found.join(QLatin1Char('\n')).toStdString(), expected.join(QLatin1Char('\n')).toStdString());
}

// The colours of both skins, read from the files the program installs.
TEST(SkinContrast, EverySkinTextIsLegible)
{
    // Pairs the check must see, so that a sheet it misreads cannot pass.
    const QStringList required{
        QStringLiteral("QLabel#tileTitle"),
        QStringLiteral("QLabel#tileGroupCaption"),
        QStringLiteral("#tileActionBar QToolButton"),
        QStringLiteral("#tileActionBar QToolButton:hover"),
        QStringLiteral("#tileActionBar QToolButton:pressed"),
        QStringLiteral("QToolButton#tileDetailBack"),
        QStringLiteral("QToolButton#tileDetailBack:hover"),
        QStringLiteral("QLabel#tileDetailTab"),
        QStringLiteral("QToolButton#btnClose:hover"),
        QStringLiteral("TTileItem#tileItemNoteMgr"),
        QStringLiteral("TTileItem#tileItemChi2Eng"),
        QStringLiteral("TTileItem#tileItemShortEssay"),
        QStringLiteral("TTileItem#tileItemBasicWordMgr"),
        QStringLiteral("TTileItem#tileItemDictionary"),
        QStringLiteral("TTileItem#tileItemQuestionInput"),
        QStringLiteral("TTileItem#tileItemQuestionBank"),
        QStringLiteral("TTileItem#tileItemBackup"),
        QStringLiteral("TTileItem#tileItemRestore"),
        QStringLiteral("TTileItem#tileItemHotKey"),
        QStringLiteral("TTileItem#tileItemParam"),
        QStringLiteral("TTileItem#tileItemPast"),
    };
    for (const QString& skin : Skins()) {
        SCOPED_TRACE(skin.toStdString());
        const QString sheet = skinSheet(skin);
        ASSERT_FALSE(sheet.isEmpty());
        const QList<SkinContrastPair> pairs = SkinContrastPairs(sheet);
        QSet<QString> seen;
        for (const SkinContrastPair& pair : pairs) {
            seen.insert(pair.selector);
            EXPECT_GE(pair.ratio, kMinimumRatio) << describe(pair);
        }
        for (const QString& selector : required)
            EXPECT_TRUE(seen.contains(selector)) << "no text/background pair for " << selector.toStdString();
    }
}

// Tick boxes, radio buttons and tabs must be seen where they stand: their
// boundary at 3 to 1 against the window and the field grounds.
TEST(SkinContrast, EveryControlBoundaryIsSeen)
{
    const QStringList required{
        QStringLiteral("QCheckBox::indicator"),
        QStringLiteral("QRadioButton::indicator"),
        QStringLiteral("QAbstractItemView::indicator"),
        QStringLiteral("#pcQuestionItem > QTabBar::tab"),
    };
    for (const QString& skin : Skins()) {
        SCOPED_TRACE(skin.toStdString());
        const QString sheet = skinSheet(skin);
        ASSERT_FALSE(sheet.isEmpty());
        QSet<QString> seen;
        for (const SkinContrastPair& pair : SkinBoundaryPairs(sheet)) {
            seen.insert(pair.selector.section(QStringLiteral(" (edge on "), 0, 0));
            EXPECT_GE(pair.ratio, 3.0) << describe(pair);
        }
        if (skin.contains(QLatin1String("Dark"))) {
            for (const QString& selector : required)
                EXPECT_TRUE(seen.contains(selector)) << "no boundary for " << selector.toStdString();
        }
    }
}

// The text editors of the listening pages lie on the page's own ground: the
// line drawn at their edge must stand 3 to 1 against what lies just outside,
// on every side, as the skin draws them (the dictation page and the essay page
// with its own ground; the dictation help beside them).
TEST(SkinContrast, ListeningEditorsShowTheirEdge)
{
    QApplication::setStyle(new TProgramStyle);
    for (const QString& skin : Skins()) {
        SCOPED_TRACE(skin.toStdString());
        SetApplicationSkin(*qApp, skinSheet(skin));
        ModulePage frame;
        auto* row = new QHBoxLayout;
        frame.moduleLayout()->addLayout(row, 1);
        QList<QTextEdit*> editors;
        const auto editor = [&](QWidget* parent, const QString& name) {
            auto* edit = new QTextEdit(parent);
            edit->setObjectName(name);
            auto* layout = new QVBoxLayout(parent);
            layout->addWidget(edit);
            editors.append(edit);
        };
        for (const QString& pageName : {QString(), QStringLiteral("tsInput")}) {
            auto* tabs = new QTabWidget(&frame);
            tabs->setObjectName(QStringLiteral("pcInput"));
            auto* page = new QWidget(tabs);
            page->setObjectName(pageName);
            editor(page, QStringLiteral("richEdtInput"));
            tabs->addTab(page, QStringLiteral("录入"));
            row->addWidget(tabs);
        }
        auto* group = new QGroupBox(QStringLiteral("听写设置与说明"), &frame);
        editor(group, QStringLiteral("richEdtDescriptionQuick"));
        editors.last()->setReadOnly(true);
        row->addWidget(group);
        frame.resize(900, 400);
        frame.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
        const QImage shot = frame.grab().toImage();
        for (QTextEdit* edit : editors) {
            const QRect r(edit->mapTo(&frame, QPoint()), edit->size());
            ExpectEdgeStandsOut(shot, r, r.center().x(), 3.0, false,
                edit->objectName().toStdString() + " in " + edit->parentWidget()->objectName().toStdString());
        }
    }
    SetApplicationSkin(*qApp, QString());
}

// Where the pupil types or picks: one-line fields, lists to pick from, spin
// boxes and date fields, on a module page and in the dialogs the pages and the
// launcher open. Each shows its frame 3 to 1 against what lies just outside,
// on every side, as the skin draws it.
TEST(SkinContrast, InputFramesAreSeen)
{
    const struct {
        const char* kind;
        std::function<QWidget*(QWidget*)> make;
    } kinds[] = {
        {"line edit", [](QWidget* p) { return new QLineEdit(QStringLiteral("apple"), p); }},
        {"combo box",
            [](QWidget* p) {
                auto* box = new QComboBox(p);
                box->addItems({QStringLiteral("单词"), QStringLiteral("短语")});
                return box;
            }},
        {"editable combo box",
            [](QWidget* p) {
                auto* box = new QComboBox(p);
                box->setEditable(true);
                box->addItem(QStringLiteral("unit 1"));
                return box;
            }},
        {"spin box", [](QWidget* p) { return new QSpinBox(p); }},
        {"double spin box", [](QWidget* p) { return new QDoubleSpinBox(p); }},
        {"date edit", [](QWidget* p) { return new QDateEdit(QDate(2026, 9, 1), p); }},
    };
    QApplication::setStyle(new TProgramStyle);
    for (const QString& skin : Skins()) {
        SCOPED_TRACE(skin.toStdString());
        SetApplicationSkin(*qApp, skinSheet(skin));
        ModulePage frame;
        QDialog inner(&frame); // a dialog a module page opens
        QDialog outer; // a dialog the launcher opens
        const struct {
            const char* place;
            QWidget* window;
            QFormLayout* form;
        } places[] = {
            {"module page", &frame, new QFormLayout},
            {"module dialog", &inner, new QFormLayout(&inner)},
            {"launcher dialog", &outer, new QFormLayout(&outer)},
        };
        for (const auto& place : places) {
            place.form->setContentsMargins(8, 8, 8, 8);
            place.form->setVerticalSpacing(8);
        }
        frame.moduleLayout()->addLayout(places[0].form);
        frame.moduleLayout()->addStretch(1);
        for (const auto& place : places) {
            QList<QWidget*> inputs;
            for (const auto& kind : kinds) {
                inputs.append(kind.make(place.window));
                place.form->addRow(QString::fromUtf8(kind.kind), inputs.last());
            }
            place.window->resize(420, 320);
            place.window->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(place.window));
            // A focused input shows the focus colour instead of its frame.
            for (QWidget* input : inputs)
                input->clearFocus();
            // A disabled input still shows where it is and what it holds,
            // fainter: such controls need no 3 to 1.
            QList<double> enabledText;
            for (const bool enabled : {true, false}) {
                for (QWidget* input : inputs)
                    input->setEnabled(enabled);
                const QImage shot = place.window->grab().toImage();
                for (int i = 0; i < inputs.size(); ++i) {
                    const QRect r(inputs[i]->mapTo(place.window, QPoint()), inputs[i]->size());
                    const std::string what = std::string(enabled ? "" : "disabled ") + kinds[i].kind + " on a " + place.place;
                    // Top and bottom are probed left of a drop-down or spin button.
                    ExpectEdgeStandsOut(shot, r, r.center().x() - r.width() / 4, enabled ? 3.0 : 1.3, true, what);
                    // The text: the strongest pixel of the left half against the
                    // field's own ground.
                    const QRect inside = r.adjusted(3, 3, -r.width() / 2, -3);
                    const QColor ground = shot.pixelColor(inside.topLeft());
                    double text = 1.0;
                    for (int y = inside.top(); y <= inside.bottom(); ++y)
                        for (int x = inside.left(); x <= inside.right(); ++x)
                            text = std::max(text, ContrastRatio(shot.pixelColor(x, y), ground));
                    EXPECT_GE(text, enabled ? 4.5 : 2.5) << what << ": text " << text << ":1 on " << ground.name().toStdString();
                    if (enabled)
                        enabledText.append(text);
                    else
                        EXPECT_LT(text, enabledText[i] * 0.8)
                            << what << " looks enabled: text " << text << ":1, enabled " << enabledText[i] << ":1";
                }
            }
            place.window->hide();
        }
    }
    SetApplicationSkin(*qApp, QString());
}

// Marked words in the detail views: the skin's tooltip-ground colour on its
// grey-text colour, brought to 4.5 to 1 with the hue kept.
TEST(SkinContrast, MarkedWordsAreLegibleInBothSkins)
{
    for (const QString& skin : Skins()) {
        SCOPED_TRACE(skin.toStdString());
        const QPalette palette = SkinPalette(skinSheet(skin), QPalette(QColor(0xefefef)));
        const QColor text = palette.color(QPalette::Active, QPalette::ToolTipBase);
        const QColor grey = palette.color(QPalette::Disabled, QPalette::WindowText);
        const QColor ground = WithContrast(grey, text, kMinimumRatio);
        EXPECT_GE(ContrastRatio(text, ground), kMinimumRatio) << ground.name().toStdString();
        EXPECT_EQ(ground.hslHue(), grey.hslHue());
        EXPECT_NEAR(ground.hslSaturationF(), grey.hslSaturationF(), 0.05);
    }
    // The figures the white skin had: #ffffdc on #bebebe.
    const QColor ground = WithContrast(QColor(0xbebebe), QColor(0xffffdc), kMinimumRatio);
    EXPECT_GE(ContrastRatio(ground, QColor(0xffffdc)), kMinimumRatio);
    EXPECT_LT(ContrastRatio(ground, QColor(0xffffdc)), 5.0) << "darker than it needs to be";
    EXPECT_EQ(WithContrast(QColor(Qt::black), QColor(Qt::white), kMinimumRatio), QColor(Qt::black));
}

} // namespace
