#pragma once

#include "platform/error/UserError.h"

#include <QDir>
#include <QImage>
#include <QString>

#include <memory>

class OcrPool;

class OcrError : public UserError {
public:
    using UserError::UserError;
};

// Text recognition with Tesseract's LSTM engine. The page's layout is found
// once, and its lines are recognised in parallel by a pool of engines, created
// on first need and kept warm for the next recognitions with the same
// language file; language files are "<folder>/<code>.traineddata".
class OcrEngine {
public:
    OcrEngine();
    ~OcrEngine();
    OcrEngine(const OcrEngine&) = delete;
    OcrEngine& operator=(const OcrEngine&) = delete;

    // The language code of a language name ("English" -> "eng"), ignoring case;
    // empty for a name without a code.
    static QString LanguageCode(const QString& name);
    // "<folder>/<code>.traineddata".
    static QString LanguageFile(const QString& folder, const QString& code)
    {
        return QDir(folder).filePath(code + QStringLiteral(".traineddata"));
    }

    // The text of the whole picture of `dpi` dots per inch, laid out as a page.
    // A grey picture is read as it is; others are converted first (Qt's
    // conversion is exact but slow on a large picture: callers with one pass
    // it grey). Throws OcrError when the engine cannot start or recognise.
    QString Recognize(const QImage& image, const QString& folder, const QString& code, int dpi);

    // The shared engine of the program.
    static OcrEngine& Shared();

private:
    std::unique_ptr<OcrPool> m_pool;
};
