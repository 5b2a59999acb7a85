// libFuzzer entry for the XML rowset reader: any input must end in rows or in
// a RowsetError, never in a crash, a hang or undefined behaviour. The input
// reaches the reader through its device in reads of a size the input picks.
#include "fuzz/rowset/FuzzReadSize.h"
#include "platform/rowset/RowsetXmlReader.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray document = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        QList<QVariantList> rows;
        RowsetXmlReader::readAll(document, &rows, RowsetFuzzReadSize(document));
    } catch (const RowsetError&) {
    }
    return 0;
}
