#include "platform/imaging/Strokes.h"
#include "platform/ocr/OcrEngine.h"
#include "tests/support/TextPicture.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QPainter>
#include <QTemporaryDir>

namespace {

const QStringList kSentences = {
    QStringLiteral("The children were playing in the park when it began to rain."),
    QStringLiteral("She has lived in Beijing for three years."),
    QStringLiteral("Which of the following words is spelled correctly?"),
};

QString tessdata()
{
    for (const char* d : {"/usr/share/tesseract-ocr/5/tessdata", "/usr/share/tesseract-ocr/4.00/tessdata"})
        if (QFileInfo::exists(OcrEngine::LanguageFile(QLatin1String(d), QStringLiteral("eng"))))
            return QLatin1String(d);
    return {};
}

// A capture of rendered text, as it would come from the screen.
QImage renderedText()
{
    return TextPicture({900, 40 + 36 * int(kSentences.size())}, QColor(246, 246, 240), QColor(20, 20, 30), 20,
        kSentences, {20, 40}, 36);
}

QStringList words(const QString& text)
{
    return text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

} // namespace

TEST(OcrEngine, LanguageNamesAndFiles)
{
    EXPECT_EQ(OcrEngine::LanguageCode(QStringLiteral("English")), QStringLiteral("eng"));
    EXPECT_EQ(OcrEngine::LanguageCode(QStringLiteral("ENGLISH")), QStringLiteral("eng"));
    EXPECT_EQ(OcrEngine::LanguageCode(QStringLiteral("Klingon")), QString());
    EXPECT_EQ(OcrEngine::LanguageFile(QStringLiteral("/a/ocrlangs"), QStringLiteral("eng")),
              QStringLiteral("/a/ocrlangs/eng.traineddata"));
}

TEST(OcrEngine, RecognisesRenderedSentencesWordForWord)
{
    const QString folder = tessdata();
    ASSERT_FALSE(folder.isEmpty()) << "tesseract-ocr-eng is not installed";
    OcrEngine engine;
    const QString text = engine.Recognize(PrepareForRecognition(renderedText()), folder, QStringLiteral("eng"));
    EXPECT_EQ(words(text), words(kSentences.join(QLatin1Char(' ')))) << text.toStdString();
    // Warm engine, a part of the picture only.
    const QImage first = renderedText().copy(0, 0, 900, 50);
    EXPECT_EQ(words(engine.Recognize(PrepareForRecognition(first), folder, QStringLiteral("eng"))),
              words(kSentences[0]));
}

TEST(OcrEngine, MissingLanguageFileIsAnError)
{
    QTemporaryDir empty;
    OcrEngine engine;
    EXPECT_THROW(engine.Recognize(renderedText(), empty.path(), QStringLiteral("eng")), OcrError);
}
