#include "platform/imaging/Strokes.h"
#include "platform/ocr/OcrEngine.h"
#include "tests/support/ExamPagePicture.h"
#include "tests/support/TextPicture.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>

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
    const QString text = engine.Recognize(PrepareForRecognition(renderedText()), folder, QStringLiteral("eng"), RecognitionDpi());
    EXPECT_EQ(words(text), words(kSentences.join(QLatin1Char(' ')))) << text.toStdString();
    // Warm engine, a part of the picture only.
    const QImage first = renderedText().copy(0, 0, 900, 50);
    EXPECT_EQ(words(engine.Recognize(PrepareForRecognition(first), folder, QStringLiteral("eng"), RecognitionDpi())),
              words(kSentences[0]));
}

// More lines than the engine pool has engines, in two parts apart: the text
// comes back in reading order, a line break after each line and an empty line
// where a paragraph ends (the engine's own paragraphs: at least between the
// parts), as from a page read in one piece.
TEST(OcrEngine, ManyLinesComeBackInOrderWithTheirParagraphs)
{
    const QString folder = tessdata();
    ASSERT_FALSE(folder.isEmpty()) << "tesseract-ocr-eng is not installed";
    QStringList first, second;
    for (int i = 0; i < 9; ++i)
        first << QStringLiteral("Line %1 of the first part: %2").arg(i + 1).arg(kSentences[i % kSentences.size()]);
    for (int i = 0; i < 5; ++i)
        second << QStringLiteral("Line %1 of the second part: %2").arg(i + 1).arg(kSentences[i % kSentences.size()]);
    QImage page(1200, 40 + 34 * 9 + 90 + 34 * 5, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter p(&page);
        p.drawImage(0, 0, TextPicture({1200, 40 + 34 * 9}, Qt::white, Qt::black, 20, first, {30, 40}, 34));
        p.drawImage(0, 40 + 34 * 9 + 50, TextPicture({1200, 40 + 34 * 5}, Qt::white, Qt::black, 20, second, {30, 40}, 34));
    }
    OcrEngine engine;
    const QString text = engine.Recognize(PrepareForRecognition(page), folder, QStringLiteral("eng"), RecognitionDpi());
    EXPECT_EQ(text.split(QLatin1Char('\n'), Qt::SkipEmptyParts), first + second) << text.toStdString();
    EXPECT_TRUE(text.contains(first.last() + QStringLiteral("\n\n") + second.first() + QLatin1Char('\n')))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(second.last() + QStringLiteral("\n\n"))) << text.toStdString();
}

// A whole browser capture of an exam page, prepared as the image item does:
// every line of the justified passage (about 1,370 pixels long) comes back
// whole, on a line of its own and in reading order, and so do the questions
// below it; radio circles may come back as a sign in front of an option.
TEST(OcrEngine, ExamPageCaptureComesBackLineByLineInReadingOrder)
{
    const QString folder = tessdata();
    ASSERT_FALSE(folder.isEmpty()) << "tesseract-ocr-eng is not installed";
    const ExamPage exam = ExamPagePicture();
    OcrEngine engine;
    const QString text =
        engine.Recognize(PrepareGreyForRecognition(exam.picture), folder, QStringLiteral("eng"), RecognitionDpi());
    const QStringList got = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    qsizetype at = 0;
    for (const QString& want : exam.lines) {
        if (want.startsWith(QStringLiteral("Page ")))
            continue; // the small grey footer: read, but not always figure for figure
        const auto found = std::find_if(got.begin() + at, got.end(), [&](const QString& line) {
            return line == want || (line.endsWith(QLatin1Char(' ') + want) && line.size() <= want.size() + 2);
        });
        ASSERT_NE(found, got.end()) << want.toStdString() << "\n---\n" << text.toStdString();
        at = found - got.begin() + 1;
    }
}

TEST(OcrEngine, PicturesWithoutTextGiveNoText)
{
    const QString folder = tessdata();
    ASSERT_FALSE(folder.isEmpty()) << "tesseract-ocr-eng is not installed";
    OcrEngine engine;
    const struct {
        QSize size;
        QColor fill;
    } cases[] = {{{1, 1}, Qt::black}, {{2, 700}, Qt::white}, {{600, 300}, QColor(240, 240, 235)}};
    for (const auto& c : cases) {
        QImage img(c.size, QImage::Format_RGB32);
        img.fill(c.fill);
        EXPECT_EQ(engine.Recognize(PrepareForRecognition(img), folder, QStringLiteral("eng"), RecognitionDpi()).trimmed(),
                  QString())
            << c.size.width() << "x" << c.size.height();
    }
}

TEST(OcrEngine, MissingLanguageFileIsAnError)
{
    QTemporaryDir empty;
    OcrEngine engine;
    EXPECT_THROW(engine.Recognize(renderedText(), empty.path(), QStringLiteral("eng"), kRecordedDpi), OcrError);
}
