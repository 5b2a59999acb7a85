#pragma once

#include <QImage>
#include <QString>

// The recognising engines, in a library of their own that is loaded on the
// first recognition: Tesseract brings some forty libraries with it (Leptonica,
// image codecs, curl and its TLS), which a start-up has no use for.
class OcrPool {
public:
    virtual ~OcrPool() = default;
    // As OcrEngine::Recognize.
    virtual QString Recognize(const QImage& image, const QString& folder, const QString& code, int dpi) = 0;
};

extern "C" {
// The library's one entry point: a new pool, owned by the caller.
OcrPool* tolvarn_create_ocr_pool();
}
