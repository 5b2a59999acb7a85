#include "platform/rtf/CodePage.h"
#include "platform/rtf/RtfReader.h"
#include "tests/support/TempAppPath.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <gtest/gtest.h>

namespace {

QByteArray fixture(const QString& name)
{
    QFile file(fixturePath(QStringLiteral("rtf/") + name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

struct FixtureCase {
    const char* file;
    const char16_t* text;
};

class RtfFixtures : public ::testing::TestWithParam<FixtureCase> { };

TEST_P(RtfFixtures, ReadsTheDocumentText)
{
    const RtfReader::Result result = RtfReader::read(fixture(QString::fromLatin1(GetParam().file)));
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.text, QString::fromUtf16(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(Files, RtfFixtures,
    ::testing::Values(
        // Written by pandoc: \uN with a one-character fallback, \bullet, \tab.
        FixtureCase{"pandoc_essay.rtf",
            u"My Summer\nLast summer I went to Qingdao with my family.\nThe sea was blue \u2014 大海很蓝。\n"
            u"\u2022\tWe swam.\n\u2022\tWe ate \u201Cseafood\u201D.\n"},
        // Written by our own writer: \uN with \'3f fallbacks, a picture, a
        // table, the page-number header.
        FixtureCase{"ourwriter_essay.rtf",
            u"我的暑假 My Summer\n去年夏天我去了青岛。Last summer I went to Qingdao.\n {braces} and \\backslash\n\n"
            u"海\tsea\n沙\tsand\n完。\n"},
        // As WordPad writes Chinese: \ansicpg936, a font name in GBK bytes, colours.
        FixtureCase{"gbk_ansicpg936.rtf", u"你好, world\n我们爱\n"},
        // A Western document whose fonts carry their own character sets.
        FixtureCase{"codepage_fonts.rtf", u"café €5\n中文é\nДа\n"},
        // \ucN fallbacks of bytes, of nothing and of a control word; surrogate
        // pairs; a group end cutting a fallback short.
        FixtureCase{"unicode_fallback.rtf", u"A你B\n好C\n啊D\n\U0001F600E\n€F\n日G\n"},
        // Tables, pictures (hex and \bin with braces inside), \* groups,
        // fields, \upr/\ud, headers, objects, footnotes, escapes; text after
        // the closing brace is not read.
        FixtureCase{"destinations.rtf",
            u"BeforeAfter\nlink\nunicode € text\na\\b{c}d\u00A0e\tf\ng\u2014hij\n"},
        // As LibreOffice writes Chinese: \dbch runs with associated properties.
        FixtureCase{"libreoffice_chinese.rtf", u"中文粗体 plain 斜体 大字 bold\n"},
        // Associated properties, and control characters that are no text.
        FixtureCase{"associated_control.rtf", u"中xyz\t|q\n"},
        // Fonts named in GBK bytes and \uN, paragraph formatting, a picture,
        // a nested table.
        FixtureCase{"fonts_tabs_picture.rtf", u"Title\t中\nxy\tz\n\n"}));

// Associated properties act as their plain words for the text that follows,
// except where \rtlch says they describe right-to-left text.
TEST(RtfReader, AssociatedPropertiesFormatTheText)
{
    using F = RtfReader::CharFormat;
    const auto format = [](bool bold, bool italic, bool underline, bool strike, int halfPoints) {
        F f;
        f.bold = bold;
        f.italic = italic;
        f.underline = underline;
        f.strikeOut = strike;
        f.halfPoints = halfPoints;
        return f;
    };
    struct Case {
        QByteArray rtf;
        F format;
    } cases[] = {
        {"{\\rtf1 {\\dbch\\ab\\dbch x}}", format(true, false, false, false, 0)},
        {"{\\rtf1 {\\dbch\\afs40\\dbch x}}", format(false, false, false, false, 40)},
        {"{\\rtf1 {\\ai\\aul\\astrike x}}", format(false, true, true, true, 0)},
        {"{\\rtf1 {\\ab\\ab0 x}}", format(false, false, false, false, 0)},
        // As Word writes: the associated part for right-to-left text, then the run's own.
        {"{\\rtf1 {\\rtlch\\ab\\afs40 \\ltrch\\fs21\\dbch x}}", format(false, false, false, false, 21)},
        {"{\\rtf1 {\\rtlch\\ab \\ltrch\\b\\i x}}", format(true, true, false, false, 0)},
        // \plain ends the right-to-left part too.
        {"{\\rtf1 {\\rtlch\\plain\\ab x}}", format(true, false, false, false, 0)},
    };
    for (const Case& c : cases) {
        const RtfReader::Result result = RtfReader::read(c.rtf);
        ASSERT_TRUE(result.ok());
        ASSERT_EQ(result.runs.size(), 1) << c.rtf.constData();
        EXPECT_EQ(result.runs[0].text, QStringLiteral("x"));
        EXPECT_TRUE(result.runs[0].format == c.format) << c.rtf.constData();
    }
    // The LibreOffice file: the Chinese bold and large runs keep their look.
    const RtfReader::Result lo = RtfReader::read(fixture(QStringLiteral("libreoffice_chinese.rtf")));
    ASSERT_TRUE(lo.ok());
    QHash<QString, F> byText;
    for (const RtfReader::Run& run : lo.runs)
        byText.insert(run.text.trimmed(), run.format);
    EXPECT_TRUE(byText.value(QStringLiteral("中文粗体")).bold);
    EXPECT_TRUE(byText.value(QStringLiteral("斜体")).italic);
    EXPECT_EQ(byText.value(QStringLiteral("大字")).halfPoints, 40);
    EXPECT_TRUE(byText.value(QStringLiteral("bold")).bold);
    EXPECT_FALSE(byText.value(QStringLiteral("plain")).bold);
}

TEST(RtfReader, RunsCarryTheCharacterFormatting)
{
    const QByteArray rtf = "{\\rtf1\\ansi{\\colortbl;\\red255\\green0\\blue0;\\red0\\green128\\blue255;}"
                           "a{\\b b}{\\i\\ul c\\ulnone d}\\cf2 e\\cf0 f{\\fs36\\strike g\\plain h}\\b i\\b0 j\\cf9 k"
                           "{\\b\\'e9}\\'e9}";
    const RtfReader::Result result = RtfReader::read(rtf);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.text, QString::fromUtf16(u"abcdefghijkéé"));
    using F = RtfReader::CharFormat;
    F bold;
    bold.bold = true;
    F italicUnderline;
    italicUnderline.italic = true;
    italicUnderline.underline = true;
    F italic;
    italic.italic = true;
    F blue;
    blue.hasColor = true;
    blue.rgb = 0x0080FF;
    F bigStruck;
    bigStruck.halfPoints = 36;
    bigStruck.strikeOut = true;
    const QList<std::pair<QString, F>> expected = {{"a", F()}, {"b", bold}, {"c", italicUnderline}, {"d", italic},
        {"e", blue}, {"f", F()}, {"g", bigStruck}, {"h", F()}, {"i", bold}, {"jk", F()},
        {QString::fromUtf16(u"é"), bold}, {QString::fromUtf16(u"é"), F()}};
    ASSERT_EQ(result.runs.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(result.runs.at(i).text, expected.at(i).first) << i;
        EXPECT_TRUE(result.runs.at(i).format == expected.at(i).second) << i;
    }
}

// Every line of the text has the formatting of its paragraph: alignment,
// indents and tab stops, as they stand when the paragraph ends; \pard starts
// over and a group keeps its own.
TEST(RtfReader, ParagraphsCarryAlignmentIndentsAndTabStops)
{
    using P = RtfReader::ParaFormat;
    using A = P::Align;
    using K = RtfReader::TabStop::Kind;
    const auto para = [](A align, int left = 0, int right = 0, int first = 0, QList<RtfReader::TabStop> tabs = {}) {
        P p;
        p.align = align;
        p.leftIndentTwips = left;
        p.rightIndentTwips = right;
        p.firstLineIndentTwips = first;
        p.tabs = tabs;
        return p;
    };
    const struct {
        QByteArray rtf;
        QList<P> paragraphs;
    } cases[] = {
        {"{\\rtf1 a}", {P()}},
        {"{\\rtf1 \\qc a\\par b\\par\\pard c}", {para(A::Center), para(A::Center), P()}},
        {"{\\rtf1 \\qr a\\par\\pard\\qj b\\par\\pard\\qd c\\par\\pard\\qc\\ql d}",
            {para(A::Right), para(A::Justify), para(A::Justify), P()}},
        // The format at the end of the paragraph counts; \line stays in it.
        {"{\\rtf1 a\\line b\\qc\\par c}", {para(A::Center), para(A::Center), para(A::Center)}},
        {"{\\rtf1 \\li720\\ri360\\fi-360 a\\par\\pard\\lin1440\\rin720 b}",
            {para(A::Left, 720, 360, -360), para(A::Left, 1440, 720)}},
        {"{\\rtf1 \\tx1000\\tqr\\tx2000\\tqc\\tx3000\\tqdec\\tx4000\\tb5000\\tx6000 a}",
            {para(A::Left, 0, 0, 0,
                {{1000, K::Left}, {2000, K::Right}, {3000, K::Center}, {4000, K::Decimal}, {6000, K::Left}})}},
        // A group's paragraph formatting ends with it.
        {"{\\rtf1 {\\qc a\\par}b}", {para(A::Center), P()}},
        // Out-of-range lengths are bounded; a tab before the margin is none.
        {"{\\rtf1 \\li99999999\\fi-99999999\\tx-5 a}",
            {para(A::Left, RtfReader::MaxTwips, 0, -RtfReader::MaxTwips)}},
        // Table rows end their line; a nested table's cells and rows too.
        {"{\\rtf1 \\trowd\\cellx100\\intbl\\qc a\\cell\\row\\pard b}", {para(A::Center), P()}},
        {"{\\rtf1 \\intbl x\\par\\itap2 y\\nestcell z\\nestcell{\\*\\nesttableprops\\trowd\\cellx10\\cellx20\\nestrow}"
         "{\\nonesttables\\par}\\pard\\intbl\\cell\\row}",
            {P(), P(), P(), P()}},
    };
    for (const auto& c : cases) {
        const RtfReader::Result result = RtfReader::read(c.rtf);
        ASSERT_TRUE(result.ok());
        ASSERT_EQ(result.paragraphs.size(), result.text.count(QLatin1Char('\n')) + 1) << c.rtf.constData();
        EXPECT_TRUE(result.paragraphs == c.paragraphs) << c.rtf.constData();
    }
    // Tab stops are capped.
    const RtfReader::Result many = RtfReader::read("{\\rtf1 " + QByteArray("\\tx100").repeated(1000) + " a}");
    ASSERT_EQ(many.paragraphs.size(), 1);
    EXPECT_EQ(many.paragraphs[0].tabs.size(), RtfReader::MaxTabStops);
    // The nested table's text: its cells apart by tabs, its row a line; the
    // outer cell's empty last paragraph a line of its own.
    EXPECT_EQ(RtfReader::read(cases[9].rtf).text, QStringLiteral("x\ny\tz\n\n"));
}

// Runs name their font from the font table: the Western font by \f (or \af
// after \loch or \hich), the font of Chinese text by \af after \dbch; names
// in the fonts' code pages or as \uN; text in no font is in the default one.
TEST(RtfReader, RunsNameTheirFonts)
{
    const QByteArray table = "{\\rtf1\\ansi\\deff1{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}"
                             "{\\f1\\froman Times New Roman{\\*\\falt Times};}{\\f2\\fnil \\uc1\\u40657?\\u20307?;}"
                             "{\\f3\\fmodern\\fcharset0 Courier New;}}";
    const struct {
        QByteArray body;
        QString latin, chinese;
    } cases[] = {
        {"x}", QStringLiteral("Times New Roman"), {}},
        {"\\f3 x}", QStringLiteral("Courier New"), {}},
        {"\\f3\\dbch\\af0 x}", QStringLiteral("Courier New"), QStringLiteral("宋体")},
        {"\\loch\\f3\\hich\\af3\\dbch\\af2\\loch x}", QStringLiteral("Courier New"), QStringLiteral("黑体")},
        {"\\dbch\\f0 x}", QStringLiteral("Times New Roman"), QStringLiteral("宋体")},
        {"\\f0 x}", QStringLiteral("宋体"), {}},
        // \plain is back to the default font; a font the table lacks is the default.
        {"\\f3\\dbch\\af0\\plain x}", QStringLiteral("Times New Roman"), {}},
        {"\\f3\\f77 x}", QStringLiteral("Times New Roman"), {}},
        // Right-to-left associated fonts are not the run's.
        {"\\rtlch\\af3\\ltrch x}", QStringLiteral("Times New Roman"), {}},
    };
    for (const auto& c : cases) {
        const RtfReader::Result result = RtfReader::read(table + c.body);
        ASSERT_TRUE(result.ok());
        ASSERT_EQ(result.runs.size(), 1) << c.body.constData();
        EXPECT_EQ(result.runs[0].text, QStringLiteral("x")) << c.body.constData();
        EXPECT_EQ(result.runs[0].format.fontFamily, c.latin) << c.body.constData();
        EXPECT_EQ(result.runs[0].format.eastAsianFontFamily, c.chinese) << c.body.constData();
    }
    // A font table without groups, as TextEdit writes it.
    const RtfReader::Result mac = RtfReader::read("{\\rtf1\\mac{\\fonttbl\\f0\\fswiss Helvetica;\\f1\\fnil Menlo;}\\f1 x}");
    ASSERT_EQ(mac.runs.size(), 1);
    EXPECT_EQ(mac.runs[0].format.fontFamily, QStringLiteral("Menlo"));
}

// As LibreOffice writes paragraphs: each line with its alignment, indents,
// tab stops and fonts.
TEST(RtfReader, ReadsLibreOfficeParagraphs)
{
    using A = RtfReader::ParaFormat::Align;
    using K = RtfReader::TabStop::Kind;
    const RtfReader::Result lo = RtfReader::read(fixture(QStringLiteral("libreoffice_paragraphs.rtf")));
    ASSERT_TRUE(lo.ok());
    EXPECT_EQ(lo.text, QStringLiteral("Centered title\nHanging indent\nRight aligned\na\tb\tc\nMixed 中文 end\n"));
    ASSERT_EQ(lo.paragraphs.size(), 6);
    EXPECT_EQ(lo.paragraphs[0].align, A::Center);
    EXPECT_EQ(lo.paragraphs[1].leftIndentTwips, 1440);
    EXPECT_EQ(lo.paragraphs[1].firstLineIndentTwips, -720);
    EXPECT_EQ(lo.paragraphs[2].align, A::Right);
    EXPECT_EQ(lo.paragraphs[2].rightIndentTwips, 720);
    EXPECT_TRUE(lo.paragraphs[3].tabs
        == (QList<RtfReader::TabStop> {{2880, K::Left}, {5760, K::Right}, {7200, K::Center}}));
    EXPECT_EQ(lo.paragraphs[4].align, A::Justify);
    QHash<QString, RtfReader::CharFormat> byText;
    for (const RtfReader::Run& run : lo.runs)
        byText.insert(run.text.trimmed(), run.format);
    EXPECT_EQ(byText.value(QStringLiteral("Centered title")).fontFamily, QStringLiteral("Courier New"));
    EXPECT_EQ(byText.value(QStringLiteral("Centered title")).halfPoints, 28);
    EXPECT_EQ(byText.value(QStringLiteral("Hanging indent")).fontFamily, QStringLiteral("Times New Roman"));
    EXPECT_EQ(byText.value(QStringLiteral("中文")).eastAsianFontFamily, QStringLiteral("宋体"));
}

TEST(RtfReader, RefusesWhatIsNotRtfOrTooLarge)
{
    EXPECT_EQ(RtfReader::read("plain text").status, RtfReader::Status::NotRtf);
    EXPECT_EQ(RtfReader::read("").status, RtfReader::Status::NotRtf);
    EXPECT_EQ(RtfReader::read("{\\rt").status, RtfReader::Status::NotRtf);

    QByteArray big("{\\rtf1 ");
    big.append(QByteArray(RtfReader::MaxInputSize - big.size(), 'a'));
    EXPECT_TRUE(RtfReader::read(big).ok());
    big.append('a');
    EXPECT_EQ(RtfReader::read(big).status, RtfReader::Status::TooLarge);
}

TEST(RtfReader, NestingIsCappedWithoutRecursion)
{
    const auto nested = [](int depth) {
        return "{\\rtf1 " + QByteArray(depth, '{') + "x" + QByteArray(depth, '}') + "}";
    };
    const RtfReader::Result deep = RtfReader::read(nested(RtfReader::MaxGroupDepth - 2));
    ASSERT_TRUE(deep.ok());
    EXPECT_EQ(deep.text, QStringLiteral("x"));
    EXPECT_EQ(RtfReader::read(nested(RtfReader::MaxGroupDepth)).status, RtfReader::Status::TooDeep);
    // Far deeper than any stack would take if the reader recursed.
    EXPECT_EQ(RtfReader::read(nested(2'000'000)).status, RtfReader::Status::TooDeep);
    // Many groups one after the other are no nesting.
    QByteArray flat("{\\rtf1 ");
    for (int i = 0; i < 10000; ++i)
        flat += "{y}";
    EXPECT_EQ(RtfReader::read(flat + "}").text.size(), 10000);
}

TEST(RtfReader, CutOffAndBrokenInputStillGivesTheTextSoFar)
{
    struct Case {
        QByteArray rtf;
        QString text;
    } cases[] = {
        {"{\\rtf1 abc\\par de", QStringLiteral("abc\nde")},
        {"{\\rtf1 a\\'c4", QString::fromUtf16(u"a\u00C4")},             // a byte at the very end
        {"{\\rtf1\\ansicpg936 a\\'c4", QString::fromUtf16(u"a\uFFFD")},  // half a GBK character
        {"{\\rtf1 a\\'zz b}", QStringLiteral("azz b")},      // a broken escape is dropped
        {"{\\rtf1 a\\'4x b}", QStringLiteral("ax b")},       // with the one digit it has
        {"{\\rtf1 a\\'4", QStringLiteral("a")},
        // Control characters are no text, however they are written.
        {"{\\rtf1 a\\u1?b\\u31?c\\u127?d\\u0?e}", QStringLiteral("abcde")},
        {"{\\rtf1 a\\'01b\\'1fc\x02" "d\\u9?e}", QStringLiteral("abcd\te")},
        {"{\\rtf1 a\\bin999999999 bcd}", QStringLiteral("a")}, // \bin beyond the end
        {"{\\rtf1 a\\u-99999999999?b}", QStringLiteral("ab")},  // out-of-range \u
        {"{\\rtf1 a\\uc99999 \\u20320 bcdefghijklmnopqr}", QString::fromUtf16(u"a你r")}, // fallback capped at 16
        {"{\\rtf1 x\\", QStringLiteral("x")},
        {"{\\rtf1 a}}}}b", QStringLiteral("a")},
    };
    for (const Case& c : cases) {
        const RtfReader::Result result = RtfReader::read(c.rtf);
        ASSERT_TRUE(result.ok()) << c.rtf.constData();
        EXPECT_EQ(result.text, c.text) << c.rtf.constData();
    }
}

// Inputs that once broke the reader under the fuzzer, and the hand-written
// fixtures: each must read without a fault (the sanitizer build finds the
// faults; here they must at least end).
TEST(RtfReader, ReplaysFuzzerFindings)
{
    for (const char* folder : {"rtf", "rtf/crashers"}) {
        const QDir dir(fixturePath(QString::fromLatin1(folder)));
        for (const QFileInfo& info : dir.entryInfoList(QDir::Files)) {
            QFile file(info.filePath());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const RtfReader::Result result = RtfReader::read(file.readAll());
            EXPECT_LE(result.text.size(), info.size()) << info.fileName().toStdString();
        }
    }
}

TEST(CodePage, DecodesAndReplacesWhatTheCodePageLacks)
{
    EXPECT_EQ(CodePage::decode(QByteArray("\xc4\xe3\xba\xc3"), 936), QStringLiteral("你好"));
    EXPECT_EQ(CodePage::decode(QByteArray("\x81\x30\x81\x30"), CodePage::Gb18030), QString(QChar(0x0080)));
    EXPECT_EQ(CodePage::decode(QByteArray("\x80\xe9"), 1252), QString::fromUtf16(u"€é"));
    EXPECT_EQ(CodePage::decode(QByteArray("\x80\xe9"), 4242), QString::fromUtf16(u"€é")); // unknown: 1252
    EXPECT_EQ(CodePage::decode(QByteArray("a\xff" "b"), 936), QString::fromUtf16(u"a\uFFFDb"));
    EXPECT_EQ(CodePage::ofCharset(134), 936);
    EXPECT_EQ(CodePage::ofCharset(0), 0);
}

} // namespace
