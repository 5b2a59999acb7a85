#pragma once

#include "platform/error/UserError.h"

#include <QImage>
#include <QString>

#include <memory>

namespace tesseract {
class TessBaseAPI;
}

class OcrError : public UserError {
public:
    using UserError::UserError;
};

// Text recognition with Tesseract's LSTM engine. The engine is created on the
// first recognition and kept warm for the next ones with the same language
// file; language files are "<folder>/<code>.traineddata".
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
    static QString LanguageFile(const QString& folder, const QString& code);

    // The text of the whole picture, laid out as a page. Throws OcrError when
    // the engine cannot start or recognise.
    QString Recognize(const QImage& image, const QString& folder, const QString& code);

    // The shared engine of the program.
    static OcrEngine& Shared();

private:
    std::unique_ptr<tesseract::TessBaseAPI> m_api;
    QString m_folder, m_code;
};
