#include "platform/ocr/OcrEngine.h"
#include "platform/ocr/OcrPool.h"

#include <QDir>

#include <tesseract/baseapi.h>

#include <omp.h>

#include <algorithm>
#include <atomic>
#include <clocale>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Tesseract reads its numbers with the C library's locale.
class NumericCLocale {
public:
    NumericCLocale()
    {
        if (const char* old = std::setlocale(LC_NUMERIC, nullptr))
            m_old = old;
        std::setlocale(LC_NUMERIC, "C");
    }
    ~NumericCLocale()
    {
        if (!m_old.empty())
            std::setlocale(LC_NUMERIC, m_old.c_str());
    }

private:
    std::string m_old;
};

// Tesseract asks OpenMP for a fixed number of threads: they triple the CPU
// time of a page for no gain in wall time, and on a busy machine they spin for
// many times the single-thread time. No active parallel level: every region
// runs on the calling thread alone; the engine pool is our parallelism.
void NoOpenMpTeams() { omp_set_max_active_levels(0); }

// Lines are recognised apart, each with a margin (in pixels of the layout
// picture) so that the engine sees the line's own background around it.
constexpr int kLineMargin = 6;

// The layout needs no more than a screen's resolution: finding it on a
// picture enlarged for recognition costs the square of the enlargement.
constexpr int kLayoutDpi = 300;

// Every `f` x `f` square of the picture averaged into one pixel.
QImage Reduced(const QImage& grey, int f)
{
    QImage out(grey.width() / f, grey.height() / f, QImage::Format_Grayscale8);
    std::vector<int> sum(size_t(out.width()));
    for (int y = 0; y < out.height(); ++y) {
        std::fill(sum.begin(), sum.end(), 0);
        for (int k = 0; k < f; ++k) {
            const uchar* s = grey.constScanLine(y * f + k);
            for (int x = 0; x < out.width(); ++x)
                for (int j = 0; j < f; ++j)
                    sum[size_t(x)] += s[x * f + j];
        }
        uchar* d = out.scanLine(y);
        for (int x = 0; x < out.width(); ++x)
            d[x] = uchar(sum[size_t(x)] / (f * f));
    }
    return out;
}

} // namespace

// The engines of one language file, kept warm between recognitions.
class TesseractPool : public OcrPool {
public:
    ~TesseractPool() override
    {
        for (auto& api : m_pool)
            api->End();
    }
    QString Recognize(const QImage& image, const QString& folder, const QString& code, int dpi) override;

private:
    static int PoolSize();
    // At least `engines` engines for the language file, each read on its own thread.
    void Warm(const QString& folder, const QString& code, int engines);

    std::vector<std::unique_ptr<tesseract::TessBaseAPI>> m_pool;
    QString m_folder, m_code;
};

int TesseractPool::PoolSize()
{
    return int(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
}

void TesseractPool::Warm(const QString& folder, const QString& code, int engines)
{
    if (m_folder != folder || m_code != code) {
        for (auto& api : m_pool)
            api->End();
        m_pool.clear();
        m_folder.clear();
        m_code.clear();
    }
    const int have = int(m_pool.size());
    if (have >= engines)
        return;
    const QByteArray path = QDir::toNativeSeparators(folder).toLocal8Bit();
    const QByteArray lang = code.toLatin1();
    std::vector<std::unique_ptr<tesseract::TessBaseAPI>> fresh(size_t(engines - have));
    std::vector<char> ok(fresh.size(), 0);
    // Each engine reads the language file on a thread of its own.
    std::vector<std::thread> threads;
    for (size_t i = 0; i < fresh.size(); ++i)
        threads.emplace_back([&, i] {
            NoOpenMpTeams();
            try {
                fresh[i] = std::make_unique<tesseract::TessBaseAPI>();
                ok[i] = fresh[i]->Init(path.constData(), lang.constData(), tesseract::OEM_LSTM_ONLY) == 0;
            } catch (...) {
                ok[i] = 0;
            }
        });
    for (auto& t : threads)
        t.join();
    for (size_t i = 0; i < fresh.size(); ++i)
        if (!ok[i])
            throw OcrError(QStringLiteral("无法启动识别引擎：%1").arg(OcrEngine::LanguageFile(folder, code)));
    for (auto& api : fresh)
        m_pool.push_back(std::move(api));
    m_folder = folder;
    m_code = code;
}

QString TesseractPool::Recognize(const QImage& image, const QString& folder, const QString& code, int dpi)
{
    if (image.isNull())
        return {};
    NumericCLocale cLocale;
    NoOpenMpTeams();
    Warm(folder, code, PoolSize());
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);

    // The page's layout, found once by the first engine.
    const int f = std::max(1, std::min({dpi / kLayoutDpi, grey.width(), grey.height()}));
    const QImage layout = f > 1 ? Reduced(grey, f) : grey;
    tesseract::TessBaseAPI& first = *m_pool.front();
    first.SetPageSegMode(tesseract::PSM_AUTO);
    first.SetImage(layout.constBits(), layout.width(), layout.height(), 1, int(layout.bytesPerLine()));
    first.SetSourceResolution(dpi / f);
    struct Line {
        QRect box;
        bool endsParagraph;
        QString text;
    };
    std::vector<Line> lines;
    {
        // No iterator: a page without anything on it.
        std::unique_ptr<tesseract::PageIterator> it(first.AnalyseLayout());
        if (it && !it->Empty(tesseract::RIL_TEXTLINE)) {
            do {
                int l, t, r, b;
                if (!it->BoundingBox(tesseract::RIL_TEXTLINE, &l, &t, &r, &b))
                    continue;
                const bool last = it->IsAtFinalElement(tesseract::RIL_PARA, tesseract::RIL_TEXTLINE);
                const int m = kLineMargin;
                lines.push_back({QRect(QPoint((l - m) * f, (t - m) * f), QPoint((r + m) * f - 1, (b + m) * f - 1)), last, {}});
            } while (it->Next(tesseract::RIL_TEXTLINE));
        }
    }
    first.Clear();
    if (lines.empty())
        return {};

    // The lines, by the pool of warm engines.
    const int engines = std::min(int(m_pool.size()), int(lines.size()));
    // The widest lines first, so that no engine is left with a long one at the end.
    std::vector<size_t> order(lines.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return lines[a].box.width() > lines[b].box.width(); });
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    std::exception_ptr error;
    std::mutex errorLock;
    const QRect page = grey.rect();
    auto work = [&](tesseract::TessBaseAPI* api) {
        NoOpenMpTeams();
        api->SetPageSegMode(tesseract::PSM_SINGLE_BLOCK);
        try {
            for (size_t n = next++; n < order.size() && !failed; n = next++) {
                const size_t i = order[n];
                const QImage part = grey.copy(lines[i].box & page);
                if (part.isNull())
                    continue;
                api->SetImage(part.constBits(), part.width(), part.height(), 1, int(part.bytesPerLine()));
                api->SetSourceResolution(dpi);
                std::unique_ptr<char[]> text(api->GetUTF8Text());
                api->Clear();
                if (!text)
                    failed = true;
                else
                    lines[i].text = QString::fromUtf8(text.get()).trimmed();
            }
        } catch (...) {
            api->Clear();
            failed = true;
            const std::lock_guard<std::mutex> hold(errorLock);
            error = std::current_exception();
        }
    };
    std::vector<std::thread> threads;
    for (int e = 1; e < engines; ++e)
        threads.emplace_back(work, m_pool[size_t(e)].get());
    work(m_pool.front().get());
    for (auto& t : threads)
        t.join();
    if (error)
        std::rethrow_exception(error);
    if (failed)
        throw OcrError(QStringLiteral("识别引擎没有返回结果"));

    // Laid out as the engine lays out a page: a line break after every line,
    // an empty line after every paragraph.
    QString out;
    for (const Line& line : lines) {
        if (line.text.isEmpty())
            continue;
        out += line.text + QLatin1Char('\n');
        if (line.endsParagraph)
            out += QLatin1Char('\n');
    }
    return out;
}

extern "C" OcrPool* tolvarn_create_ocr_pool()
{
    return new TesseractPool;
}
