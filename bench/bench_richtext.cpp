// bench-libs: tolvarn_richtext
//
// Loads and saves a question document holding ten 1920x1080 screenshots and
// compares the blob with the PNG bytes alone. The format's overhead must stay
// under 1 %; the program fails otherwise.

#include "platform/richtext/RichEditor.h"
#include "platform/richtext/RtBlob.h"
#include "platform/richtext/RtDocument.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QRandomGenerator>
#include <QTextStream>
#include <algorithm>
#include <functional>

namespace {

constexpr int Pictures = 10;
// Runs is odd, so timeMs has one middle element: with five sorted times it returns the third.
constexpr int Runs = 5;

// A screen as pupils capture it: window frames, a toolbar, menus and many
// lines of anti-aliased text in a few sizes, English and Chinese, with a few
// coloured blocks and one photo-like gradient.
QImage screenshot(int seed)
{
    // The generator is seeded from the picture index, so the ten screenshots differ from each
    // other but are drawn the same on every run, and so are the PNG sizes and the overhead
    // percentage.
    QRandomGenerator rnd(quint32(seed * 7919 + 1));
    QImage img(1920, 1080, QImage::Format_RGB32);
    img.fill(QColor(236, 236, 236));
    QPainter p(&img);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.fillRect(0, 0, 1920, 40, QColor(48, 48, 56)); // panel
    p.fillRect(0, 1040, 1920, 40, QColor(48, 48, 56));
    // Each seed shifts the window 7 px across and 5 px down, so seed 9 puts its corner at (123,
    // 105).
    const QRect window(60 + seed * 7, 60 + seed * 5, 1780, 950);
    p.fillRect(window, Qt::white);
    p.fillRect(window.x(), window.y(), window.width(), 32, QColor(60, 110, 200)); // title bar
    p.setPen(Qt::white);
    p.setFont(QFont(QStringLiteral("Sans"), 11, QFont::Bold));
    p.drawText(window.x() + 12, window.y() + 22, QStringLiteral("English Test Paper %1 - Reader").arg(seed));
    p.fillRect(window.x(), window.y() + 32, window.width(), 36, QColor(245, 245, 245)); // toolbar
    for (int i = 0; i < 14; ++i)
        p.fillRect(window.x() + 10 + i * 40, window.y() + 38, 26, 24, QColor::fromHsv((i * 25 + seed * 30) % 360, 90, 220));

    // Static, so it is built once and shared by all ten calls; which word is used comes from the
    // seeded generator, so the choice stays reproducible.
    static const QStringList words = {
        QStringLiteral("the"), QStringLiteral("student"), QStringLiteral("read"), QStringLiteral("passage"),
        QStringLiteral("answer"), QStringLiteral("questions"), QStringLiteral("choose"), QStringLiteral("best"),
        QStringLiteral("which"), QStringLiteral("of"), QStringLiteral("following"), QStringLiteral("is"),
        QStringLiteral("true"), QStringLiteral("according"), QStringLiteral("to"), QStringLiteral("went"),
        QStringLiteral("goes"), QStringLiteral("studied"), QStringLiteral("because"), QStringLiteral("library"),
        QStringLiteral("阅读"), QStringLiteral("理解"), QStringLiteral("选择"), QStringLiteral("正确"), QStringLiteral("答案"),
    };
    p.setPen(QColor(30, 30, 30));
    int y = window.y() + 100;
    int line = 0;
    while (y < window.bottom() - 20) {
        // Every ninth line, starting with the first, is a 16-point bold heading and the others are
        // 12-point; the step below is twice the size plus 6, so 38 px after a heading and 30 px
        // after a normal line.
        const int size = line % 9 == 0 ? 16 : 12;
        p.setFont(QFont(QStringLiteral("Sans"), size, line % 9 == 0 ? QFont::Bold : QFont::Normal));
        QString text = QStringLiteral("%1. ").arg(line + 1);
        // bounded(14) yields 0 to 13, so a line has 8 to 21 words after its number.
        const int count = 8 + int(rnd.bounded(14));
        for (int w = 0; w < count; ++w)
            text += words[int(rnd.bounded(words.size()))] + QLatin1Char(' ');
        // The lines numbered 3, 8, 13 and so on (index 2 modulo 5) also carry a row of four answer
        // options.
        if (line % 5 == 2)
            text += QStringLiteral("A. went  B. goes  C. going  D. gone");
        p.drawText(window.x() + 40, y, text);
        y += size * 2 + 6;
        ++line;
    }
    QLinearGradient g(0, 0, 300, 200);
    g.setColorAt(0, QColor::fromHsv(seed * 36 % 360, 160, 230));
    g.setColorAt(1, QColor::fromHsv((seed * 36 + 120) % 360, 200, 120));
    p.fillRect(window.right() - 360, window.y() + 120, 300, 200, g);
    // Ending the painter here finishes all drawing before img is returned.
    p.end();
    return img;
}

// Encodes with Qt's PNG writer into memory; these bytes are both what the document stores and the
// baseline the blob size is measured against.
QByteArray png(const QImage& img)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return bytes;
}

// Median of the runs, in milliseconds.
double timeMs(const std::function<void()>& work)
{
    // Runs the work Runs times and returns the middle of the sorted times, so one slow run on a
    // busy machine does not move the result: times 3, 4, 9, 5, 4 ms give 4 ms.
    QList<double> times;
    for (int i = 0; i < Runs; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        times.append(t.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[Runs / 2];
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);

    QList<QByteArray> pngs;
    qint64 pngBytes = 0;
    for (int i = 0; i < Pictures; ++i) {
        pngs.append(png(screenshot(i)));
        pngBytes += pngs.last().size();
    }

    RtDocument doc;
    doc.addText(QStringLiteral("2024-05-01 采集"), 1, 0);
    for (int i = 0; i < Pictures; ++i) {
        doc.addText(QStringLiteral("第%1题：阅读下面的短文，选择正确答案。").arg(i + 1), 0, 0);
        // Each picture gets its own identifier, differing only in a zero-padded three-digit suffix
        // built from i, so i = 7 gives one ending in 007.
        doc.addPicture(pngs[i], QStringLiteral("202405011200000000000000000%1").arg(i, 3, 10, QLatin1Char('0')));
    }

    QByteArray blob;
    // Save is timed first so that blob holds the saved bytes that the load timing, the round-trip
    // check and the editor then use.
    const double saveMs = timeMs([&] { blob = RtBlob::save(doc); });
    const double loadMs = timeMs([&] {
        RtDocument loaded;
        RtBlob::load(blob, &loaded);
    });
    RtDocument check;
    // Both must hold: the blob loads without error, and saving the loaded document gives back
    // exactly the same bytes; when loading fails, && skips the second save.
    const bool roundTrip = RtBlob::load(blob, &check).ok() && RtBlob::save(check) == blob;

    // Baselines measured in the same run: copying the PNG bytes (the least a
    // save can do) and decoding every picture (what loading avoids until a
    // picture is drawn).
    const double copyMs = timeMs([&] {
        QByteArray all;
        all.reserve(pngBytes);
        for (const QByteArray& b : pngs)
            all += b;
    });
    const double decodeMs = timeMs([&] {
        for (const QByteArray& b : pngs)
            QImage::fromData(b, "PNG");
    });

    // In the editor: load, lay out, and draw the first screen (decodes what is visible).
    RichEditor editor;
    editor.resize(1000, 700);
    const double editorMs = timeMs([&] {
        editor.loadBlob(blob);
        // Asking for the document size makes the layout run now, inside the timed work, rather
        // than later.
        editor.document()->documentLayout()->documentSize();
        QPixmap screen(editor.viewport()->size());
        editor.viewport()->render(&screen);
    });

    // Overhead is everything the blob holds beyond the raw PNG bytes: with 2,000,000 PNG bytes and
    // a 2,010,000-byte blob it is 10,000 bytes, 0.5 %.
    const qint64 overhead = blob.size() - pngBytes;
    const double percent = 100.0 * double(overhead) / double(pngBytes);
    out << "Pictures: " << Pictures << " screenshots 1920x1080, PNG " << pngBytes << " bytes ("
        << pngBytes / Pictures / 1024 << " KiB each)\n";
    out << "Blob: " << blob.size() << " bytes, overhead " << overhead << " bytes = " << QString::number(percent, 'f', 4)
        << " % (limit 1 %)\n";
    out << "Save: " << QString::number(saveMs, 'f', 2) << " ms (copying the PNG bytes alone: "
        << QString::number(copyMs, 'f', 2) << " ms, ratio " << QString::number(saveMs / copyMs, 'f', 1) << ")\n";
    out << "Load: " << QString::number(loadMs, 'f', 2) << " ms (decoding the ten PNGs: "
        << QString::number(decodeMs, 'f', 2) << " ms, ratio " << QString::number(loadMs / decodeMs, 'f', 3) << ")\n";
    out << "Editor load, layout and first screen: " << QString::number(editorMs, 'f', 2) << " ms\n";
    out << "save(load(blob)) == blob: " << (roundTrip ? "yes" : "NO") << "\n";
    // The exit code fails on a broken round trip or on an overhead of 1 % or more; the timings are
    // printed but never checked.
    const bool ok = roundTrip && percent < 1.0;
    out << (ok ? "PASS" : "FAIL") << "\n";
    return ok ? 0 : 1;
}
