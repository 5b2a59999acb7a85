// bench-libs: tolvarn_ocr tolvarn_imaging
//
// Recognition of three pictures: a 1920 x 1080 capture of a browser window
// with an exam page (long justified lines in a bordered passage, questions
// with radio circles), a 1920 x 1080 capture of 24 drawn lines, and an
// 800 x 600 photographed page (turned, unevenly lit, blurred, grainy). Ours is
// the image item's recognition action (3x Hermite preparation in grey, layout
// once, lines on the warm engine pool); against it the command as installed,
// `tesseract IMG stdout -l eng --oem 1 --psm 3`, with its default threading
// and with one thread (OMP_THREAD_LIMIT=1). Runs interleaved; medians of wall
// time in ms, the word accuracy of each against the text drawn, and the
// ratios ours / command. The load average is printed: timings on a busy
// machine are only comparable side by side.
//
//   QT_QPA_PLATFORM=offscreen bench_ocr [runs]   (0 runs: the cold recognition only)
//   BENCH_OCR_SHOW=1 prints the texts, to see where words went wrong.

#include "bench/BenchTiming.h"
#include "platform/imaging/Strokes.h"
#include "platform/ocr/OcrEngine.h"
#include "tests/support/ExamPagePicture.h"
#include "tests/support/TextPicture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Lines of different lengths and word positions, as in an exercise (identical
// lines would line their gaps up into columns).
const QStringList kSentences = {
    QStringLiteral("The children were playing in the park when it began to rain."),
    QStringLiteral("She has lived in Beijing for three years and likes it very much."),
    QStringLiteral("Which of the following words is spelled correctly?"),
    QStringLiteral("My father usually goes to work by bus, but today he walked."),
    QStringLiteral("If you had studied harder, you would have passed the examination."),
    QStringLiteral("Tom asked me whether I could help him with his homework."),
};
QStringList numberedLines(int count)
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << QStringLiteral("%1. %2").arg(i + 1).arg(kSentences[i % kSentences.size()]);
    return out;
}

QImage capture(const QStringList& lines)
{
    return TextPicture({1920, 1080}, QColor(244, 244, 238), QColor(25, 25, 35), 22, lines, {40, 50}, 42);
}

// A page photographed by a phone: the paper turned a little, light falling
// off towards one corner, the focus soft and the sensor grainy.
QImage photographedPage(const QStringList& lines)
{
    QImage page(800, 600, QImage::Format_RGB32);
    {
        QPainter p(&page);
        QLinearGradient light(0, 0, 800, 600);
        light.setColorAt(0, QColor(226, 222, 210));
        light.setColorAt(1, QColor(188, 183, 172));
        p.fillRect(page.rect(), light);
        p.translate(400, 300);
        p.rotate(1.2);
        p.translate(-400, -300);
        QFont f(QStringLiteral("DejaVu Serif"));
        f.setPixelSize(15);
        p.setFont(f);
        p.setPen(QColor(40, 38, 44));
        p.setRenderHint(QPainter::TextAntialiasing);
        for (int i = 0; i < lines.size(); ++i)
            p.drawText(24, 40 + 30 * i, lines[i]);
    }
    // Soft focus: a 3x3 box blur; then grain.
    QImage soft = page;
    QRandomGenerator rng(7);
    for (int y = 1; y < page.height() - 1; ++y) {
        auto* d = reinterpret_cast<QRgb*>(soft.scanLine(y));
        for (int x = 1; x < page.width() - 1; ++x) {
            int r = 0, g = 0, b = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                const auto* s = reinterpret_cast<const QRgb*>(page.constScanLine(y + dy));
                for (int dx = -1; dx <= 1; ++dx) {
                    r += qRed(s[x + dx]);
                    g += qGreen(s[x + dx]);
                    b += qBlue(s[x + dx]);
                }
            }
            const int n = int(rng.bounded(11)) - 5;
            d[x] = qRgb(std::clamp(r / 9 + n, 0, 255), std::clamp(g / 9 + n, 0, 255), std::clamp(b / 9 + n, 0, 255));
        }
    }
    return soft;
}

QStringList words(const QString& text) { return text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts); }

// Share of the expected words found in order (longest common subsequence).
double accuracy(const QStringList& lines, const QString& got)
{
    const QStringList want = words(lines.join(QLatin1Char(' ')));
    const QStringList have = words(got);
    std::vector<std::vector<int>> l(want.size() + 1, std::vector<int>(have.size() + 1, 0));
    for (int i = 1; i <= want.size(); ++i)
        for (int j = 1; j <= have.size(); ++j)
            l[i][j] = want[i - 1] == have[j - 1] ? l[i - 1][j - 1] + 1 : std::max(l[i - 1][j], l[i][j - 1]);
    return 100.0 * l[want.size()][have.size()] / want.size();
}

// The command as a pupil's machine has it; `threads` 0 leaves its threading alone.
double commandMs(const QString& png, int threads, QString& text)
{
    QProcess proc;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("OMP_THREAD_LIMIT"));
    if (threads > 0)
        env.insert(QStringLiteral("OMP_THREAD_LIMIT"), QString::number(threads));
    proc.setProcessEnvironment(env);
    QElapsedTimer t;
    t.start();
    proc.start(QStringLiteral("tesseract"), {png, QStringLiteral("stdout"), QStringLiteral("-l"), QStringLiteral("eng"),
                                             QStringLiteral("--oem"), QStringLiteral("1"), QStringLiteral("--psm"),
                                             QStringLiteral("3")});
    proc.waitForFinished(-1);
    text = QString::fromUtf8(proc.readAllStandardOutput());
    return t.nsecsElapsed() / 1e6;
}

QString loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    return QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 2);
}

// CPU time of this process (or of its finished children), in ms.
double cpuMs(int who)
{
    rusage u{};
    getrusage(who, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

struct Case {
    const char* name;
    QStringList lines;
    QImage picture;
};

// What the image item's recognition action does with the whole picture.
QString recognise(OcrEngine& engine, const QImage& picture, const QString& folder)
{
    return engine.Recognize(PrepareGreyForRecognition(picture), folder, QStringLiteral("eng"), RecognitionDpi());
}

struct Measured {
    std::vector<double> wall, cpu;
    QString text;
};

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(0, atoi(argv[1])) : 5;
    QString folder;
    for (const char* d : {"/usr/share/tesseract-ocr/5/tessdata", "/usr/share/tesseract-ocr/4.00/tessdata"})
        if (QFileInfo::exists(OcrEngine::LanguageFile(QLatin1String(d), QStringLiteral("eng"))))
            folder = QLatin1String(d);
    if (folder.isEmpty()) {
        std::printf("eng.traineddata not found\n");
        return 1;
    }
    std::printf("load average at the start: %s (8 cores: above 8, every timing waits for the CPU)\n",
                qPrintable(loadAverage()));
    const ExamPage exam = ExamPagePicture();
    const QStringList capLines = numberedLines(24), photoLines = numberedLines(18);
    const Case cases[] = {{"1920x1080 browser capture of an exam page", exam.lines, exam.picture},
                          {"1920x1080 capture, 24 lines", capLines, capture(capLines)},
                          {"800x600 photographed page, 18 lines", photoLines, photographedPage(photoLines)}};
    QTemporaryDir dir;
    OcrEngine engine;
    QElapsedTimer t;
    t.start();
    recognise(engine, cases[0].picture, folder);
    std::printf("first recognition of the exam page, engines cold: %.0f ms\n", t.nsecsElapsed() / 1e6);
    if (runs == 0)
        return 0;

    for (const Case& c : cases) {
        const QString png = dir.filePath(QStringLiteral("picture.png"));
        c.picture.save(png);
        Measured ours, command, oneThread;
        for (int r = 0; r < runs; ++r) {
            const double cpu0 = cpuMs(RUSAGE_SELF);
            t.restart();
            ours.text = recognise(engine, c.picture, folder);
            ours.wall.push_back(t.nsecsElapsed() / 1e6);
            ours.cpu.push_back(cpuMs(RUSAGE_SELF) - cpu0);
            for (auto [m, threads] : {std::pair{&command, 0}, std::pair{&oneThread, 1}}) {
                const double child0 = cpuMs(RUSAGE_CHILDREN);
                m->wall.push_back(commandMs(png, threads, m->text));
                m->cpu.push_back(cpuMs(RUSAGE_CHILDREN) - child0);
            }
        }
        if (qEnvironmentVariableIsSet("BENCH_OCR_SHOW"))
            std::printf("%s\n---\n%s\n", qPrintable(ours.text), qPrintable(command.text));
        std::printf("%s, %lld words, medians of %d interleaved runs\n", c.name,
                    static_cast<long long>(words(c.lines.join(QLatin1Char(' '))).size()), runs);
        const auto row = [&](const char* name, const Measured& m) {
            std::printf("  %-30s %7.0f ms  words %5.1f %%  (CPU %.0f ms)\n", name, median(m.wall),
                        accuracy(c.lines, m.text), median(m.cpu));
        };
        row("ours (3x prepared, warm pool):", ours);
        row("command, default threading:", command);
        row("command, one thread:", oneThread);
        std::printf("  ratio ours / command:          %7.2f default threading, %.2f one thread\n",
                    median(ours.wall) / median(command.wall), median(ours.wall) / median(oneThread.wall));
    }
    std::printf("load average at the end: %s\n", qPrintable(loadAverage()));
    return 0;
}
