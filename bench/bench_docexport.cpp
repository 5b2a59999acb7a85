// bench-libs: tolvarn_docexport Qt6::PrintSupport
//
// Lays out and saves as RTF the two largest exports pupils make: a note of
// 500 items (200 words, 150 phrases, 150 sentences, both sides) and a list of
// 200 questions whose documents hold a 1000x400 screenshot each. Prints the
// median of five runs of each step, the RTF size and the page count.

#include "BenchDatabase.h"
#include "docexport/uRTFDocLayout.h"
#include "platform/db/SqlTransaction.h"
#include "platform/richtext/RtBlob.h"
#include "platform/richtext/RtDocument.h"
#include "platform/richtext/RtPagePrinter.h"
#include "platform/richtext/RtfWriter.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <functional>

namespace {

// An odd count gives medianMs a single middle value: with five runs, Runs / 2 is index 2 of the
// sorted times.
constexpr int Runs = 5;

// Runs the step Runs times and converts each time from nanoseconds to milliseconds. It sorts the
// times and returns the middle one, so a single slow or fast run, such as a cold first pass, does
// not move the figure. For example, times {3, 4, 5, 9, 12} give 5. Whatever the step changes
// carries over to the next run, so a step that builds into a document has to empty it itself.
double medianMs(const std::function<void()>& step)
{
    QList<double> times;
    for (int i = 0; i < Runs; ++i) {
        QElapsedTimer t;
        t.start();
        step();
        times.append(t.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[Runs / 2];
}

// Seeds 25 and 26 give hues 65 and 82, since seed * 17 % 360 keeps the hue inside 0..359. The
// drawn text also carries the seed, so the 200 pictures are not identical.
QByteArray screenshotPng(int seed)
{
    QImage img(1000, 400, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setPen(Qt::black);
    p.setFont(QFont(QStringLiteral("Sans"), 14));
    for (int line = 0; line < 12; ++line)
        p.drawText(20, 30 + line * 30, QStringLiteral("%1. Choose the best answer to complete sentence %2 of the passage.")
                                           .arg(seed)
                                           .arg(line));
    p.fillRect(800, 40, 150, 100, QColor::fromHsv(seed * 17 % 360, 120, 230));
    // Ends painting before the image is encoded, so the PNG holds all the drawing; the buffer
    // writes the encoded bytes into the returned array.
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return bytes;
}

// Builds 200 words, 150 phrases and 150 sentences, 500 items in all. Each item is a
// "source=translation" string, and the repeated %1 in each string takes the same i.
TNotePrintLines bigNote()
{
    TNotePrintLines note;
    note.Title = QStringLiteral("Unit 1 词汇");
    for (int i = 0; i < 200; ++i)
        note.WordItems.append(QStringLiteral("word%1=单词%1").arg(i));
    for (int i = 0; i < 150; ++i)
        note.PhraseItems.append(QStringLiteral("take part in %1=参加%1").arg(i));
    for (int i = 0; i < 150; ++i)
        note.SentenceItems.append(QStringLiteral("He studied in the library %1 times.=他在图书馆学习了%1次。").arg(i));
    return note;
}

// Counts pages the way a print would lay them out: a high-resolution printer set to PDF output and
// A4 paper, with no output file name given.
int pages(const QTextDocument& doc)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    return RtPagePrinter::pageCount(doc, &printer);
}

} // namespace

int main(int argc, char** argv)
{
    // Set before QApplication is constructed, so the platform plugin chosen is offscreen and no
    // display is needed. A QApplication rather than a QCoreApplication is used because the code
    // paints fonts and images and sets up a QPrinter.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);

    const TNotePrintLines note = bigNote();
    RtDocument noteDoc;
    const double noteLayout = medianMs([&] {
        // Emptied at the start of every run, so each of the five timings lays out the note once
        // instead of adding to the previous layout.
        noteDoc.clear();
        AddNoteTables(noteDoc, note, 0, {8, 6, 4});
    });
    QByteArray noteRtf;
    // Overwritten on every run; the size printed is that of the last run's RTF.
    const double noteSave = medianMs([&] { noteRtf = RtfWriter::write(noteDoc); });
    // Integer division by 1024 prints whole KiB, rounded down.
    out << "note of 500 items: layout " << noteLayout << " ms, RTF " << noteSave << " ms, " << noteRtf.size() / 1024
        << " KiB, " << pages(noteDoc) << " pages\n";

    QTemporaryDir dir;
    const QString dbFile = dir.filePath(QStringLiteral("bench.db"));
    createBenchDatabase(dbFile);
    SqlConnection con;
    con.open(dbFile, DefaultDatabaseKey);
    QStringList ids;
    {
        // All 200 inserts share one transaction. Each question stores a text-and-screenshot
        // document and an answer document as RtBlob blobs. The ids are zero-padded, Q0000 to
        // Q0199, so they sort as strings in numeric order.
        SqlTransaction tx(con);
        for (int i = 0; i < 200; ++i) {
            RtDocument question;
            question.addText(QStringLiteral("Question %1 阅读理解").arg(i), 0, 0);
            question.addPicture(screenshotPng(i), QStringLiteral("P%1").arg(i));
            RtDocument answer;
            answer.addText(QStringLiteral("Answer %1: B").arg(i), 0, 0);
            const QString id = QStringLiteral("Q%1").arg(i, 4, 10, QLatin1Char('0'));
            con.exec(QStringLiteral("insert into tb_question (id, question, answer) values (?, ?, ?)"),
                {id, RtBlob::save(question), RtBlob::save(answer)});
            ids.append(id);
        }
        tx.commit();
    }
    RtDocument questions;
    const double questionLayout = medianMs([&] {
        // The three export flags are ORed, so question, answer and annex content are all
        // requested.
        DisplayQuestions(questions, con, ids, exportFlag(oQuestion) | exportFlag(oAnswer) | exportFlag(oAnnex));
    });
    QByteArray questionRtf;
    const double questionSave = medianMs([&] { questionRtf = RtfWriter::write(questions); });
    // Pagination is timed once with its own timer; it is not a median like the other steps.
    QElapsedTimer paging;
    paging.start();
    const int questionPages = pages(questions);
    out << "200 questions with pictures: layout " << questionLayout << " ms, RTF " << questionSave << " ms, "
        << questionRtf.size() / 1024 << " KiB, " << questionPages << " pages (paginated for print in "
        << paging.elapsed() << " ms)\n";
    return 0;
}
