/*
 * Paints a fixed test picture of an exam page into a white 1920 x 1080 RGB image, recording every
 * string it draws in reading order. The helpers make fonts by pixel size and set the passage as
 * justified lines. ExamPagePicture lays the page out top to bottom at hard-coded coordinates,
 * adding each drawn string to page.lines as it goes. The passage's line breaks follow the metrics
 * of whatever fonts the system resolves for the named families.
 */
#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QStringList>

// A 1920 x 1080 capture of a browser window showing an exam page, the picture
// a pupil most often captures: a title bar, a blue header, a heading and an
// instruction, a bordered reading passage of justified serif lines about
// 1,370 pixels long, three multiple-choice questions with radio circles
// between thin rules, and a footer. `lines` holds the text drawn, in reading
// order.
struct ExamPage {
    QImage picture;
    QStringList lines;
};

namespace exam_page_detail {

inline QFont Font(const char* family, int pixelSize, bool bold = false, bool italic = false)
{
    QFont f{QString::fromLatin1(family)};
    // Pixel size rather than point size keeps glyph heights independent of the screen's dots per
    // inch.
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

// The words of `paragraph` set in lines of `width`, every line but the last
// stretched to the full width; returns the lines drawn.
inline QStringList DrawJustified(QPainter& p, const QString& paragraph, int x, int& baseline, int width, int lineStep)
{
    const QFontMetrics fm(p.font());
    // SkipEmptyParts makes a doubled space count once.
    const QStringList words = paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const int space = fm.horizontalAdvance(QLatin1Char(' '));
    QStringList drawn;
    for (qsizetype first = 0; first < words.size();) {
        qsizetype end = first + 1;
        int used = fm.horizontalAdvance(words[first]);
        // Greedy fill: a line takes words while the next one plus a normal space still fits; the
        // first word is taken even when wider than width, so each line holds at least one word.
        while (end < words.size() && used + space + fm.horizontalAdvance(words[end]) <= width)
            used += space + fm.horizontalAdvance(words[end++]);
        const bool last = end == words.size();
        const qsizetype gaps = end - first - 1;
        int inkWidth = 0;
        for (qsizetype i = first; i < end; ++i)
            inkWidth += fm.horizontalAdvance(words[i]);
        // Example: width 100, space 5, words 30, 30 and 50: 30+5+30=65 fits but adding the 50
        // gives 120, so the line holds two words with ink 60 and one gap of 40; the second word
        // starts at x+70 and ends at x+100.
        double at = x;
        for (qsizetype i = first; i < end; ++i) {
            p.drawText(QPointF(at, baseline), words[i]);
            at += fm.horizontalAdvance(words[i]) +
                  (last || gaps == 0 ? space : double(width - inkWidth) / double(gaps));
        }
        // Joined with single spaces, so the recorded text does not depend on the drawn gaps.
        drawn << words.mid(first, end - first).join(QLatin1Char(' '));
        baseline += lineStep;
        first = end;
    }
    return drawn;
}

} // namespace exam_page_detail

inline ExamPage ExamPagePicture()
{
    using namespace exam_page_detail;
    const QStringList passage = {
        QStringLiteral(
            "Last Friday the pupils of Class Three went on a trip to the science museum in the centre of the city. They "
            "left school at eight o'clock and arrived an hour later, after a slow ride through heavy traffic. Their "
            "teacher, Mrs. Green, asked them to stay together and to write down three things that surprised them. The "
            "museum was much larger than anyone had expected, so at first the children did not know where to begin."),
        QStringLiteral(
            "The first hall showed how people have measured time over thousands of years, from simple shadow clocks to "
            "the tiny machines inside modern phones. Li Ming stood for twenty minutes in front of a huge water clock, "
            "because he wanted to understand how the falling drops could move its hands so slowly and so exactly."),
        QStringLiteral(
            "After lunch the class watched a short film about the stars and the planets, and many pupils said later that "
            "it was the best part of the day. On the bus back to school everyone compared their notes, and Mrs. Green "
            "promised that the three most interesting reports would be shown on the classroom wall next week."),
    };
    const struct {
        const char* question;
        const char* options[4];
    } questions[] = {
        {"1. How long did the ride to the museum take?",
         {"A. About twenty minutes.", "B. About half an hour.", "C. About an hour.", "D. About three hours."}},
        {"2. What did Li Ming want to understand in the first hall?",
         {"A. How modern phones are made.", "B. How the water clock moved its hands.",
          "C. Why shadow clocks stop at night.", "D. Where the oldest clocks were kept."}},
        {"3. Which part of the day did many pupils like best?",
         {"A. The ride on the bus.", "B. The lunch in the garden.", "C. The film about the stars and planets.",
          "D. Writing notes for Mrs. Green."}},
    };

    ExamPage page{QImage(1920, 1080, QImage::Format_RGB32), {}};
    page.picture.fill(Qt::white);
    QPainter p(&page.picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Every heading, question, option and label goes through this lambda so page.lines keeps
    // drawing order; the passage lines are added from DrawJustified instead.
    auto text = [&](const QFont& font, QColor ink, int x, int baseline, const QString& s) {
        p.setFont(font);
        p.setPen(ink);
        p.drawText(x, baseline, s);
        page.lines << s;
    };

    p.fillRect(0, 0, 1920, 34, QColor(226, 226, 229));
    text(Font("DejaVu Sans", 13), QColor(60, 60, 66), 16, 22, QStringLiteral("Unit Five Reading Test - Online Exercise Book"));
    p.fillRect(0, 34, 1920, 60, QColor(33, 96, 176));
    text(Font("DejaVu Sans", 22, true), Qt::white, 40, 72, QStringLiteral("Grade Eight English Practice"));

    // The passage box starts at x 260 and is 1400 wide with 15 px padding, leaving 1370 px for
    // each line.
    const int left = 260, boxWidth = 1400, pad = 15;
    text(Font("DejaVu Sans", 28, true), QColor(30, 30, 36), left, 146,
         QStringLiteral("Reading Comprehension: A Visit to the Science Museum"));
    text(Font("DejaVu Sans", 16, false, true), QColor(80, 80, 88), left, 182,
         QStringLiteral("Read the passage carefully and choose the best answer to each question."));

    const int boxTop = 204;
    // First baseline 204+15+18 = 237, leaving room above it for the ascent of the 17 px serif
    // text.
    int baseline = boxTop + pad + 18;
    p.setFont(Font("DejaVu Serif", 17));
    p.setPen(QColor(28, 28, 32));
    for (const QString& paragraph : passage) {
        page.lines += DrawJustified(p, paragraph, left + pad, baseline, boxWidth - 2 * pad, 28);
        // Paragraphs get 10 px more on top of the 28 px line step.
        baseline += 10;
    }
    // After the loop baseline sits one line step and one paragraph gap past the last line drawn,
    // so both are taken back before adding the padding and 8 px for descenders.
    const int boxBottom = baseline - 28 - 10 + pad + 8;
    p.setPen(QPen(QColor(176, 180, 188), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(left, boxTop, boxWidth, boxBottom - boxTop);

    // Each question takes 32 + 4 x 28 + 8 + 36 = 188 px downward, 564 for all three.
    int y = boxBottom + 44;
    for (const auto& q : questions) {
        text(Font("DejaVu Sans", 17, true), QColor(30, 30, 36), left, y, QLatin1String(q.question));
        y += 32;
        for (const char* option : q.options) {
            p.setPen(QPen(QColor(120, 124, 132), 1.5));
            p.setBrush(Qt::white);
            // The radio circle, radius 7, is centred 6 px above the option's baseline and 18 px
            // left of its text.
            p.drawEllipse(QPointF(left + 24, y - 6), 7, 7);
            text(Font("DejaVu Sans", 16), QColor(40, 40, 46), left + 42, y, QLatin1String(option));
            y += 28;
        }
        y += 8;
        p.setPen(QPen(QColor(214, 216, 220), 1));
        p.drawLine(left, y, left + boxWidth, y);
        y += 36;
    }
    // The footer baseline is fixed at 1060, whatever height the questions end at.
    text(Font("DejaVu Sans", 13), QColor(119, 119, 119), left, 1060,
         QStringLiteral("Page 1 of 2    Time left: 24 minutes    Your answers are saved as you choose them."));
    return page;
}
