#include "platform/ocr/OcrEngine.h"

#include <QDir>

#include <tesseract/baseapi.h>

#include <omp.h>

#include <clocale>
#include <string>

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

} // namespace

OcrEngine::OcrEngine() = default;

OcrEngine::~OcrEngine()
{
    if (m_api)
        m_api->End();
}

OcrEngine& OcrEngine::Shared()
{
    static OcrEngine engine;
    return engine;
}

QString OcrEngine::LanguageCode(const QString& name)
{
    static const struct {
        const char* name;
        const char* code;
    } table[] = {{"English", "eng"}};
    for (const auto& e : table)
        if (name.compare(QLatin1String(e.name), Qt::CaseInsensitive) == 0)
            return QLatin1String(e.code);
    return {};
}

QString OcrEngine::LanguageFile(const QString& folder, const QString& code)
{
    return QDir(folder).filePath(code + QStringLiteral(".traineddata"));
}

QString OcrEngine::Recognize(const QImage& image, const QString& folder, const QString& code)
{
    if (image.isNull())
        return {};
    NumericCLocale cLocale;
    // Tesseract asks OpenMP for a fixed number of threads: they triple the CPU
    // time of a page for no gain in wall time, and on a busy machine they spin
    // for many times the single-thread time. No active parallel level: every
    // region runs on the calling thread alone.
    omp_set_max_active_levels(0);
    if (!m_api || m_folder != folder || m_code != code) {
        if (m_api)
            m_api->End();
        m_api = std::make_unique<tesseract::TessBaseAPI>();
        const QByteArray path = QDir::toNativeSeparators(folder).toLocal8Bit();
        if (m_api->Init(path.constData(), code.toLatin1().constData(), tesseract::OEM_LSTM_ONLY) != 0) {
            m_api.reset();
            m_folder.clear();
            throw OcrError(QStringLiteral("无法启动识别引擎：%1").arg(LanguageFile(folder, code)));
        }
        m_folder = folder;
        m_code = code;
    }
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    m_api->SetPageSegMode(tesseract::PSM_AUTO);
    m_api->SetImage(grey.constBits(), grey.width(), grey.height(), 1, int(grey.bytesPerLine()));
    m_api->SetSourceResolution(300);
    std::unique_ptr<char[]> text(m_api->GetUTF8Text());
    m_api->Clear();
    if (!text)
        throw OcrError(QStringLiteral("识别引擎没有返回结果"));
    return QString::fromUtf8(text.get());
}
