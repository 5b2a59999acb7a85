// Feeds arbitrary bytes to the document blob decoder. A blob it accepts must
// save to a blob that loads again and saves to the very same bytes.
#include "platform/richtext/RtBlob.h"
#include "platform/richtext/RtDocument.h"

#include <QCborValue>
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray blob = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    RtDocument doc;
    const RtLoadResult r = RtBlob::load(blob, &doc);
    if (r.status != RtBlobStatus::Ok)
        return 0;
    const QByteArray once = RtBlob::save(doc);
    RtDocument again;
    const RtLoadResult r2 = RtBlob::load(once, &again);
    const QByteArray twice = RtBlob::save(again);
    if (r2.status != RtBlobStatus::Ok || twice != once) {
        const auto tree = [](const QByteArray& b) {
            return QCborValue::fromCbor(b.mid(RtBlob::HeaderSize)).toDiagnosticNotation().toStdString();
        };
        std::fprintf(stderr, "a saved blob does not load back to itself (%s)\nonce:  %s\ntwice: %s\n",
            qPrintable(r2.detail), tree(once).c_str(), tree(twice).c_str());
        std::abort();
    }
    // Pasting goes through the same decoder, then into a document that has text.
    RtDocument target;
    target.addText(QStringLiteral("x"), 0, 0);
    RtBlob::append(blob, &target);
    return 0;
}
