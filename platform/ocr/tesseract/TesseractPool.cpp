#include "platform/ocr/OcrEngine.h"
#include "platform/ocr/OcrPool.h"

#include <QDir>

#include <tesseract/baseapi.h>

#include <omp.h>

#include <algorithm>
#include <atomic>
#include <clocale>
#include <condition_variable>
#include <exception>
#include <functional>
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

// Runs fn(first, end) over [0, rows) in `bands` bands at once.
void InBands(int rows, int bands, const std::function<void(int, int)>& fn)
{
    bands = std::clamp(bands, 1, std::max(1, rows));
    const int per = (rows + bands - 1) / bands;
    std::vector<std::thread> threads;
    for (int y = per; y < rows; y += per)
        threads.emplace_back(fn, y, std::min(rows, y + per));
    fn(0, std::min(rows, per));
    for (auto& t : threads)
        t.join();
}

// Every `f` x `f` square of the picture averaged into one pixel.
QImage Reduced(const QImage& grey, int f, int bands)
{
    QImage out(grey.width() / f, grey.height() / f, QImage::Format_Grayscale8);
    InBands(out.height(), bands, [&](int y0, int y1) {
        std::vector<int> sum(size_t(out.width()));
        for (int y = y0; y < y1; ++y) {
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
    });
    return out;
}

} // namespace

// The engines of one language file, kept warm between recognitions.
class TesseractPool : public OcrPool {
public:
    ~TesseractPool() override
    {
        for (auto& api : m_pool)
            if (api)
                api->End();
    }
    QString Recognize(const QImage& image, const QString& folder, const QString& code, int dpi) override;

private:
    struct Line {
        QRect box;
        bool endsParagraph;
        QString text;
    };
    static int PoolSize();
    // A pool of `engines` slots for the language file; engines of another file go.
    void Reset(const QString& folder, const QString& code, int engines);
    // The engine of `slot`, read from the language file on first need.
    tesseract::TessBaseAPI& Engine(size_t slot);
    // The text lines of the page, in reading order, in pixels of `grey`.
    std::vector<Line> Layout(tesseract::TessBaseAPI& api, const QImage& grey, int dpi);

    std::vector<std::unique_ptr<tesseract::TessBaseAPI>> m_pool;
    QString m_folder, m_code;
};

int TesseractPool::PoolSize()
{
    return int(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
}

void TesseractPool::Reset(const QString& folder, const QString& code, int engines)
{
    if (m_folder != folder || m_code != code) {
        for (auto& api : m_pool)
            if (api)
                api->End();
        m_pool.clear();
        m_folder = folder;
        m_code = code;
    }
    if (int(m_pool.size()) < engines)
        m_pool.resize(size_t(engines));
}

tesseract::TessBaseAPI& TesseractPool::Engine(size_t slot)
{
    std::unique_ptr<tesseract::TessBaseAPI>& api = m_pool[slot];
    if (!api) {
        auto fresh = std::make_unique<tesseract::TessBaseAPI>();
        if (fresh->Init(QDir::toNativeSeparators(m_folder).toLocal8Bit().constData(), m_code.toLatin1().constData(),
                        tesseract::OEM_LSTM_ONLY) != 0)
            throw OcrError(QStringLiteral("无法启动识别引擎：%1").arg(OcrEngine::LanguageFile(m_folder, m_code)));
        api = std::move(fresh);
    }
    return *api;
}

std::vector<TesseractPool::Line> TesseractPool::Layout(tesseract::TessBaseAPI& api, const QImage& grey, int dpi)
{
    const int f = std::max(1, std::min({dpi / kLayoutDpi, grey.width(), grey.height()}));
    const QImage layout = f > 1 ? Reduced(grey, f, PoolSize()) : grey;
    api.SetPageSegMode(tesseract::PSM_AUTO);
    api.SetImage(layout.constBits(), layout.width(), layout.height(), 1, int(layout.bytesPerLine()));
    api.SetSourceResolution(dpi / f);
    std::vector<Line> lines;
    {
        // No iterator: a page without anything on it.
        std::unique_ptr<tesseract::PageIterator> it(api.AnalyseLayout());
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
    api.Clear();
    return lines;
}

QString TesseractPool::Recognize(const QImage& image, const QString& folder, const QString& code, int dpi)
{
    if (image.isNull())
        return {};
    NumericCLocale cLocale;
    NoOpenMpTeams();
    const int engines = PoolSize();
    Reset(folder, code, engines);
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);

    // The other engines read their language file (the first recognition only)
    // while the first one finds the page's layout; then all take lines, the
    // widest first, so that no engine is left with a long one at the end.
    std::vector<Line> lines;
    std::vector<size_t> order;
    std::mutex lock;
    std::condition_variable laidOut;
    bool ready = false;
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    std::exception_ptr error;
    const QRect page = grey.rect();
    auto fail = [&] {
        failed = true;
        const std::lock_guard<std::mutex> hold(lock);
        if (!error)
            error = std::current_exception();
    };
    auto recognise = [&](tesseract::TessBaseAPI& api) {
        api.SetPageSegMode(tesseract::PSM_SINGLE_BLOCK);
        for (size_t n = next++; n < order.size() && !failed; n = next++) {
            Line& line = lines[order[n]];
            const QImage part = grey.copy(line.box & page);
            if (part.isNull())
                continue;
            api.SetImage(part.constBits(), part.width(), part.height(), 1, int(part.bytesPerLine()));
            api.SetSourceResolution(dpi);
            std::unique_ptr<char[]> text(api.GetUTF8Text());
            api.Clear();
            if (!text)
                throw OcrError(QStringLiteral("识别引擎没有返回结果"));
            line.text = QString::fromUtf8(text.get()).trimmed();
        }
    };
    auto work = [&](size_t slot) {
        NoOpenMpTeams();
        tesseract::TessBaseAPI* api = nullptr;
        try {
            api = &Engine(slot);
        } catch (...) {
            fail();
        }
        {
            std::unique_lock<std::mutex> hold(lock);
            laidOut.wait(hold, [&] { return ready; });
        }
        if (!api)
            return;
        try {
            recognise(*api);
        } catch (...) {
            api->Clear();
            fail();
        }
    };
    auto publish = [&] {
        {
            const std::lock_guard<std::mutex> hold(lock);
            ready = true;
        }
        laidOut.notify_all();
    };
    std::vector<std::thread> threads;
    try {
        for (size_t e = 1; e < size_t(engines); ++e)
            threads.emplace_back(work, e);
        tesseract::TessBaseAPI& first = Engine(0);
        lines = Layout(first, grey, dpi);
        order.resize(lines.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return lines[a].box.width() > lines[b].box.width(); });
        publish();
        recognise(first);
    } catch (...) {
        if (m_pool.front())
            m_pool.front()->Clear();
        fail();
        publish();
    }
    for (auto& t : threads)
        t.join();
    if (error)
        std::rethrow_exception(error);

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
