/*
 * Recognition is handed to an OcrPool created by a separate shared library. That library is loaded
 * with dlopen on the first Recognize, and the pool is kept in m_pool for later calls.
 * OcrEngine::Shared gives one instance for the whole program.
 */
#include "platform/ocr/OcrEngine.h"

#include "platform/ocr/OcrPool.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <dlfcn.h>

namespace {

constexpr char kPoolLibrary[] = "libtolvarn_ocr_tesseract.so";

// Installed beside the program; a program run from its build folder finds
// the one built with it.
QString PoolLibraryFile()
{
    // Without an application object there is no program folder, so only the built path is tried.
    if (QCoreApplication::instance()) {
        const QString installed = QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(kPoolLibrary);
        if (QFileInfo::exists(installed))
            return installed;
    }
    return QStringLiteral(TOLVARN_OCR_POOL_BUILT);
}

std::unique_ptr<OcrPool> LoadPool()
{
    using Create = OcrPool* (*)();
    // Loaded once and never closed: the engines' code stays in use.
    static Create create = nullptr;
    static QString failure;
    // The outcome is cached in statics: after one failure, every later call throws the same text
    // without trying the load again.
    if (!create && failure.isEmpty()) {
        const QString file = PoolLibraryFile();
        // RTLD_NOW resolves every symbol at once, so a missing dependency fails here rather than
        // during recognition; RTLD_LOCAL keeps the library's symbols out of later lookups.
        if (void* library = dlopen(QFile::encodeName(file).constData(), RTLD_NOW | RTLD_LOCAL))
            create = reinterpret_cast<Create>(dlsym(library, "tolvarn_create_ocr_pool"));
        // dlerror() names whichever of the two calls failed.
        if (!create)
            failure = QStringLiteral("无法启动识别引擎：%1\n%2").arg(file, QString::fromLocal8Bit(dlerror()));
    }
    if (!create)
        throw OcrError(failure);
    return std::unique_ptr<OcrPool>(create());
}

} // namespace

OcrEngine::OcrEngine() = default;

OcrEngine::~OcrEngine() = default;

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

QString OcrEngine::Recognize(const QImage& image, const QString& folder, const QString& code, int dpi)
{
    if (!m_pool)
        m_pool = LoadPool();
    return m_pool->Recognize(image, folder, code, dpi);
}
