// bench-libs: tolvarn_ocr tolvarn_imaging
//
// Recognition of a 1920 x 1080 capture of rendered English text: our path
// (3x Hermite preparation, warm Tesseract LSTM engine on the calling thread)
// against the `tesseract` command on the same picture, in one run, with the
// word accuracy of each against the text drawn. Prints wall times in ms.
//
//   QT_QPA_PLATFORM=offscreen bench_ocr

#include "platform/imaging/Strokes.h"
#include "platform/ocr/OcrEngine.h"
#include "tests/support/TextPicture.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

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
constexpr int kLines = 24;
QString line(int i) { return QStringLiteral("%1. %2").arg(i + 1).arg(kSentences[i % kSentences.size()]); }

QImage capture()
{
    QStringList lines;
    for (int i = 0; i < kLines; ++i)
        lines << line(i);
    return TextPicture({1920, 1080}, QColor(244, 244, 238), QColor(25, 25, 35), 22, lines, {40, 50}, 42);
}

QStringList words(const QString& text) { return text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts); }

// Share of the expected words found in order (longest common subsequence).
double accuracy(const QString& got)
{
    QStringList want;
    for (int i = 0; i < kLines; ++i)
        want += words(line(i));
    const QStringList have = words(got);
    std::vector<std::vector<int>> l(want.size() + 1, std::vector<int>(have.size() + 1, 0));
    for (int i = 1; i <= want.size(); ++i)
        for (int j = 1; j <= have.size(); ++j)
            l[i][j] = want[i - 1] == have[j - 1] ? l[i - 1][j - 1] + 1 : std::max(l[i - 1][j], l[i][j - 1]);
    return 100.0 * l[want.size()][have.size()] / want.size();
}

double commandMs(const QString& png, const QString& folder, const char* threads, QString& text)
{
    QProcess proc;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (threads)
        env.insert(QStringLiteral("OMP_THREAD_LIMIT"), QLatin1String(threads));
    proc.setProcessEnvironment(env);
    QElapsedTimer t;
    t.start();
    proc.start(QStringLiteral("tesseract"), {png, QStringLiteral("stdout"), QStringLiteral("--tessdata-dir"), folder,
                                             QStringLiteral("-l"), QStringLiteral("eng"), QStringLiteral("--oem"),
                                             QStringLiteral("1"), QStringLiteral("--dpi"), QStringLiteral("300")});
    proc.waitForFinished(-1);
    text = QString::fromUtf8(proc.readAllStandardOutput());
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QString folder;
    for (const char* d : {"/usr/share/tesseract-ocr/5/tessdata", "/usr/share/tesseract-ocr/4.00/tessdata"})
        if (QFileInfo::exists(OcrEngine::LanguageFile(QLatin1String(d), QStringLiteral("eng"))))
            folder = QLatin1String(d);
    if (folder.isEmpty()) {
        std::printf("eng.traineddata not found\n");
        return 1;
    }
    const QImage pic = capture();
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("capture.png"));
    const QString pngPrepared = dir.filePath(QStringLiteral("prepared.png"));
    pic.save(png);
    PrepareForRecognition(pic).save(pngPrepared);

    OcrEngine engine;
    QElapsedTimer t;
    t.start();
    QString ours = engine.Recognize(PrepareForRecognition(pic), folder, QStringLiteral("eng"));
    const double cold = t.nsecsElapsed() / 1e6;
    t.restart();
    ours = engine.Recognize(PrepareForRecognition(pic), folder, QStringLiteral("eng"));
    const double warm = t.nsecsElapsed() / 1e6;
    t.restart();
    const QString oursPlain = engine.Recognize(pic, folder, QStringLiteral("eng"));
    const double warmPlain = t.nsecsElapsed() / 1e6;

    QString cmdText, cmdText1, cmdPrepared;
    const double cmd = commandMs(png, folder, nullptr, cmdText);
    const double cmd1 = commandMs(png, folder, "1", cmdText1);
    const double cmdPrep = commandMs(pngPrepared, folder, "1", cmdPrepared);

    if (qEnvironmentVariableIsSet("BENCH_OCR_SHOW")) // the texts, to see where words went wrong
        std::printf("%s\n---\n%s\n", qPrintable(ours), qPrintable(cmdText1));
    std::printf("recognition of a 1920x1080 capture, %d lines of text\n", kLines);
    std::printf("  ours, 3x prepared, cold engine:     %8.0f ms  words %5.1f %%\n", cold, accuracy(ours));
    std::printf("  ours, 3x prepared, warm engine:     %8.0f ms  words %5.1f %%\n", warm, accuracy(ours));
    std::printf("  ours, unprepared, warm engine:      %8.0f ms  words %5.1f %%\n", warmPlain, accuracy(oursPlain));
    std::printf("  tesseract command, OpenMP default:  %8.0f ms  words %5.1f %%\n", cmd, accuracy(cmdText));
    std::printf("  tesseract command, OMP_THREAD_LIMIT=1: %5.0f ms  words %5.1f %%\n", cmd1, accuracy(cmdText1));
    std::printf("  tesseract command on the 3x picture, 1 thread: %5.0f ms  words %5.1f %%\n", cmdPrep,
                accuracy(cmdPrepared));
    return 0;
}
