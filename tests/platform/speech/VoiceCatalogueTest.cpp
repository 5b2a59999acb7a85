/*
 * Tests the built-in voice catalogue and the loading of a replacement catalogue from voices.json
 * in the program folder. A broken file falls back to the built-in list and is reported. The
 * helpers that turn voice tokens into display names and choose a stored voice index are tested
 * too. The file tests run in a TempAppPath folder.
 */
#include "platform/speech/SpeechError.h"
#include "tests/support/TempAppPath.h"
#include "platform/speech/VoiceCatalogue.h"
#include "core/uVoiceNames.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// ASSERT_TRUE in a void helper returns only from the helper, so the test carries on even when the
// file could not be opened.
void writeFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

SpObjectToken token(const QString& name, const QString& gender, const QString& language)
{
    return SpObjectToken({ { QStringLiteral("Name"), name }, { QStringLiteral("Gender"), gender }, { QStringLiteral("Language"), language } });
}

} // namespace

TEST(VoiceCatalogue, BuiltInCatalogueHoldsTheVoicesTheDefaultIndexesNeed)
{
    const SpObjectTokens tokens = VoiceCatalogue::builtIn();
    ASSERT_GE(tokens.Count(), 5);
    const SpObjectToken bilingual = tokens.Item(0);
    // Item 0 must list both 804 and 409 and have an English engine voice plus a pinyin HanVoice.
    // Items 3 and 4 are the single-language voices the speech tests rely on.
    EXPECT_TRUE(bilingual.GetAttribute(QStringLiteral("Language")).contains(QLatin1String("804")));
    EXPECT_TRUE(bilingual.GetAttribute(QStringLiteral("Language")).contains(QLatin1String("409")));
    EXPECT_TRUE(bilingual.GetAttribute(QStringLiteral("HanVoice")).startsWith(QLatin1String("cmn-latn-pinyin")));
    EXPECT_TRUE(bilingual.GetAttribute(QStringLiteral("Voice")).startsWith(QLatin1String("en")));
    EXPECT_EQ(tokens.Item(3).GetAttribute(QStringLiteral("Language")), QStringLiteral("804"));
    EXPECT_TRUE(tokens.Item(3).GetAttribute(QStringLiteral("Voice")).startsWith(QLatin1String("cmn-latn-pinyin")));
    EXPECT_EQ(tokens.Item(4).GetAttribute(QStringLiteral("Language")), QStringLiteral("409"));
    EXPECT_TRUE(tokens.Item(4).GetAttribute(QStringLiteral("Voice")).startsWith(QLatin1String("en")));
    for (int i = 0; i < tokens.Count(); ++i) {
        const QString gender = tokens.Item(i).GetAttribute(QStringLiteral("Gender"));
        EXPECT_TRUE(gender == QLatin1String("Female") || gender == QLatin1String("Male")) << i;
    }
    // Indexes outside 0..Count-1 throw rather than being clamped.
    EXPECT_THROW(tokens.Item(-1), SpeechError);
    EXPECT_THROW(tokens.Item(tokens.Count()), SpeechError);
}

TEST(VoiceCatalogue, TheProgramFoldersOwnCatalogueWinsAndABrokenOneIsReported)
{
    TempAppPath app;
    QString error;
    // With no catalogue file in the folder, load returns the built-in list and leaves error empty.
    EXPECT_EQ(VoiceCatalogue::load(app.path(), &error).Count(), VoiceCatalogue::builtIn().Count());
    EXPECT_TRUE(error.isEmpty());

    // The folder may be spelt "Custom" as well.
    QDir(app.path()).rename(QStringLiteral("custom"), QStringLiteral("Custom"));
    writeFile(app.file(QStringLiteral("Custom/voices.json")),
        R"({"voices":[{"Name":"A","Gender":"Male","Language":"411","Voice":"ja"},{"Name":"B","Gender":"Female","Language":"409","Voice":"en"}]})");
    const SpObjectTokens own = VoiceCatalogue::load(app.path(), &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    ASSERT_EQ(own.Count(), 2);
    EXPECT_EQ(own.Item(0).GetAttribute(QStringLiteral("Language")), QStringLiteral("411"));
    EXPECT_EQ(own.Item(1).GetAttribute(QStringLiteral("Name")), QStringLiteral("B"));

    // The cases are truncated JSON, an empty voice list and a voice with no Voice key. Each must
    // make load fall back to the built-in list, with error naming both the file and the built-in
    // list.
    const QByteArray broken[] = {
        "{\"voices\": [",
        "{\"voices\": []}",
        R"({"voices":[{"Name":"A","Gender":"Male","Language":"409"}]})", // no engine voice
    };
    for (const QByteArray& data : broken) {
        writeFile(app.file(QStringLiteral("Custom/voices.json")), data);
        const SpObjectTokens fallback = VoiceCatalogue::load(app.path(), &error);
        EXPECT_EQ(fallback.Count(), VoiceCatalogue::builtIn().Count()) << data.constData();
        EXPECT_TRUE(error.contains(QLatin1String("voices.json"))) << error.toStdString();
        EXPECT_TRUE(error.contains(QStringLiteral("内置语音列表"))) << error.toStdString();
    }
}

TEST(VoiceNames, FormatsNameGenderAndLanguage)
{
    // A name is Name, then the gender in full-width parentheses, a space, the language label and a
    // space. 804 anywhere in Language gives 中文, even after 409, while 409 alone gives 英文 and other
    // values appear as they stand. Male and Female inside Name are replaced as well.
    const struct {
        SpObjectToken token;
        QString name;
    } cases[] = {
        { token(QStringLiteral("VoiceA"), QStringLiteral("Male"), QStringLiteral("409")), QStringLiteral("VoiceA（男） 英文 ") },
        { token(QStringLiteral("Lin"), QStringLiteral("Female"), QStringLiteral("804")), QStringLiteral("Lin（女） 中文 ") },
        { token(QStringLiteral("Both"), QStringLiteral("Female"), QStringLiteral("804;409")), QStringLiteral("Both（女） 中文 ") },
        { token(QStringLiteral("Eng"), QStringLiteral("Male"), QStringLiteral("409;804")), QStringLiteral("Eng（男） 中文 ") },
        { token(QStringLiteral("Ja"), QStringLiteral("Female"), QStringLiteral("411")), QStringLiteral("Ja（女） 411 ") },
        { token(QStringLiteral("Male Voice Female"), QStringLiteral("Male"), QStringLiteral("409")), QStringLiteral("男 Voice 女（男） 英文 ") },
        { token(QStringLiteral("x"), QString(), QString()), QStringLiteral("x（）  ") },
    };
    for (const auto& c : cases)
        EXPECT_EQ(VoiceName(c.token), c.name);

    // BuildVoiceNames keeps the token order and gives one name per token.
    const SpObjectTokens tokens(QList<SpObjectToken> { cases[0].token, cases[4].token });
    EXPECT_EQ(BuildVoiceNames(tokens), QStringList({ cases[0].name, cases[4].name }));
    EXPECT_EQ(BuildVoiceNames(VoiceCatalogue::builtIn()).size(), VoiceCatalogue::builtIn().Count());
}

TEST(VoiceNames, StoredIndexOutsideTheListSelectsTheFirstVoice)
{
    // A stored index below 0, or at or past count, gives 0, even for an empty list. In-range
    // values pass through unchanged.
    const struct {
        int stored, count, index;
    } cases[] = { { 4, 3, 0 }, { 3, 3, 0 }, { 2, 3, 2 }, { 1, 3, 1 }, { 0, 3, 0 }, { -1, 3, 0 }, { 0, 0, 0 }, { 4, 6, 4 } };
    for (const auto& c : cases)
        EXPECT_EQ(SpeechVoiceIndex(c.stored, c.count), c.index) << c.stored << " of " << c.count;
}
