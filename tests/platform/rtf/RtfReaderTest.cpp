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
        FixtureCase{"associated_control.rtf", u"中xyz\t|q\n"}));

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
