/*
 * Counts row start tags in a file by scanning its raw bytes in 1 MiB chunks for '<' and
 * classifying each one with tagAt, with no XML parser involved. A tag whose name runs to the end
 * of the buffered bytes is reported as Cut. The loop then keeps the bytes from that '<' on, and
 * the next read is appended after them, so the tag is judged whole. On the final, empty read a cut
 * tag is no longer held back and simply does not count.
 */
#include "platform/rowset/RowsetRowCount.h"

#include <QByteArray>
#include <QFile>
#include <cstring>

namespace {

constexpr qint64 ChunkSize = 1024 * 1024;
// Longest prefix looked at; a tag cut by a read is carried over whole.
constexpr qsizetype MaxTag = 256;

bool isNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.' || uchar(c) >= 0x80;
}

enum class Tag { Row, Other, Cut };

// What the '<' at bytes[0] opens.
Tag tagAt(const char* bytes, qsizetype size)
{
    // The scan stops at MaxTag, so a name of 256 or more characters gives Other rather than Cut,
    // and the tail carried into the next chunk stays short.
    qsizetype at = 1;
    while (at < size && at < MaxTag && isNameChar(bytes[at]))
        ++at;
    // The name reaches the buffer end, so the byte that decides the tag has not been read yet.
    if (at == size)
        return Tag::Cut;
    qsizetype name = 1;
    if (bytes[at] == ':') {
        name = ++at;
        while (at < size && at < MaxTag && isNameChar(bytes[at]))
            ++at;
        if (at == size)
            return Tag::Cut;
    }
    // Only a local name of exactly "row" counts: "<z:row " and "<row/>" pass, while "<rows" fails
    // the length test.
    if (at - name != 3 || std::memcmp(bytes + name, "row", 3) != 0)
        return Tag::Other;
    const char after = bytes[at];
    return after == ' ' || after == '\t' || after == '\r' || after == '\n' || after == '/' || after == '>' ? Tag::Row
                                                                                                        : Tag::Other;
}

} // namespace

qint64 CountRowsetRows(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    qint64 rows = 0;
    QByteArray bytes;
    for (;;) {
        // Bytes kept from the previous pass begin with the cut tag; the new chunk is read in after
        // them.
        const qsizetype carried = bytes.size();
        bytes.resize(carried + ChunkSize);
        const qint64 got = file.read(bytes.data() + carried, ChunkSize);
        if (got < 0)
            return -1;
        bytes.resize(carried + got);
        // A read of zero bytes marks end of file; this pass still scans the carried tail once
        // more.
        const bool last = got == 0;
        const char* data = bytes.constData();
        const qsizetype size = bytes.size();
        qsizetype at = 0;
        qsizetype keep = size;
        while (const void* found = std::memchr(data + at, '<', size_t(size - at))) {
            at = static_cast<const char*>(found) - data;
            const Tag tag = tagAt(data + at, size - at);
            if (tag == Tag::Cut && !last) {
                keep = at;
                break;
            }
            rows += tag == Tag::Row;
            ++at;
        }
        if (last)
            return rows;
        // Drops everything before the cut tag, or the whole buffer when no tag was cut (keep stays
        // size).
        bytes.remove(0, keep);
    }
}
