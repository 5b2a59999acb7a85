// bench-libs: tolvarn_imaging lept
//
// Automatic whitening of a 1920 x 1080 colour capture, from the picture as
// captured (32-bit) to the 1-bit result, window 30 and offset 20, against
// Leptonica's Sauvola binarisation of the same picture in the same run
// (its own colour-to-grey conversion included). Prints medians in ms.
//
//   QT_QPA_PLATFORM=offscreen bench_whitening

#include "platform/imaging/GreyImage.h"
#include "platform/imaging/LocalThreshold.h"
#include "platform/imaging/Strokes.h"

#include <leptonica/allheaders.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QThreadPool>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Odd, so the median below is one measured time: of 31 sorted runs it takes the 16th, index 15.
constexpr int Runs = 31;

// A grey, unevenly lit page of an exercise, as a pupil captures it.
QImage capture()
{
    // The background gradient stays inside 0..255: at the far corner x = 1919, y = 1079 the colour
    // is (190 + 47, 196 + 35, 200 - 31) = (237, 231, 169).
    QImage img(1920, 1080, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            line[x] = qRgb(190 + x / 40, 196 + y / 30, 200 - x / 60);
    }
    QPainter p(&img);
    QFont f(QStringLiteral("DejaVu Serif"));
    f.setPixelSize(26);
    p.setFont(f);
    p.setPen(QColor(40, 40, 60));
    for (int row = 0; row < 30; ++row)
        p.drawText(40, 50 + row * 34,
                   QStringLiteral("%1. Choose the best answer: The children ___ in the park when it began to rain.")
                       .arg(row + 1));
    return img;
}

// Runs fn Runs times, timing each in nanoseconds converted to milliseconds, and returns the middle
// of the sorted times, so a few slow runs do not move it.
double median(const std::function<void()>& fn)
{
    std::vector<double> t;
    for (int i = 0; i < Runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        fn();
        t.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QImage pic = capture();

    QImage result;
    // Keeps the last result, whose black pixels are counted after all timing.
    const double ours = median([&] { result = LocalMeanWhiten(pic, 30, 20); });
    const QImage grey = ToGrey8(pic);
    // Discards the result: only the colour-to-grey step is timed.
    const double greyOnly = median([&] { ToGrey8(pic); });
    const double thresholdOnly = median([&] { LocalMeanThreshold(grey, 30, 20); });
    const double copy = median([&] { QImage c = grey.copy(); });

    // Qt's global thread pool is held to one thread for this measurement and then set back to the
    // machine's ideal count.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    const double oursSingle = median([&] { LocalMeanWhiten(pic, 30, 20); });
    QThreadPool::globalInstance()->setMaxThreadCount(QThread::idealThreadCount());

    PIX* pix32 = pixCreate(pic.width(), pic.height(), 32);
    // Leptonica wants RGBA from the high byte down: a QRgb 0xffRRGGBB loses its alpha byte and
    // moves up one byte to 0xRRGGBB00.
    for (int y = 0; y < pic.height(); ++y) {
        const auto* s = reinterpret_cast<const quint32*>(pic.constScanLine(y));
        l_uint32* d = pixGetData(pix32) + y * pixGetWpl(pix32);
        for (int x = 0; x < pic.width(); ++x)
            d[x] = (s[x] & 0xffffff) << 8; // Leptonica: RGBA from the high byte down
    }
    // Each run includes Leptonica's own luminance conversion, like ours, and frees both pictures
    // it makes; whsize 15 is a half-width, a 31-pixel window against our 30.
    const double lept = median([&] {
        PIX* g = pixConvertRGBToLuminance(pix32);
        PIX* bin = nullptr;
        pixSauvolaBinarize(g, 15, 0.35f, 1, nullptr, nullptr, nullptr, &bin);
        pixDestroy(&bin);
        pixDestroy(&g);
    });
    pixDestroy(&pix32);

    // Counts pixels whose grey value is 0, reading them one by one through pixel(), outside any
    // timed section.
    int black = 0;
    for (int y = 0; y < result.height(); ++y)
        for (int x = 0; x < result.width(); ++x)
            black += qGray(result.pixel(x, y)) == 0;

    std::printf("whitening 1920x1080 capture, median of %d runs, %d threads\n", Runs, QThread::idealThreadCount());
    std::printf("  ours, capture to 1 bit:          %7.2f ms (%d black pixels)\n", ours, black);
    std::printf("  ours, single thread:             %7.2f ms\n", oursSingle);
    std::printf("    of which grey conversion:      %7.2f ms\n", greyOnly);
    std::printf("    of which threshold:            %7.2f ms\n", thresholdOnly);
    std::printf("  plain copy of the grey picture:  %7.2f ms\n", copy);
    std::printf("  Leptonica grey + Sauvola:        %7.2f ms\n", lept);
    // Above 1 when Leptonica is slower.
    std::printf("  ratio Leptonica / ours:          %7.1f x\n", lept / ours);

    const double thicken = median([&] { ThickenStrokes(result); });
    const double prepare = median([&] { PrepareForRecognition(pic); });
    std::printf("  stroke thickening (Lanczos3 3x and back): %7.2f ms\n", thicken);
    std::printf("  recognition preparation (Hermite 3x):     %7.2f ms\n", prepare);
    return 0;
}
