#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <functional>

// Raw Deflate of a whole file on all cores: the file is cut into blocks that
// are compressed independently and joined into one stream (each but the last
// ends on a sync flush, so the next starts on a byte boundary), the way pigz
// does. A block that does not shrink is written as Deflate's stored blocks,
// which costs a copy instead of a search for matches that are not there (an
// encrypted database). The result is one ordinary Deflate stream.
struct DeflateResult {
    quint64 size = 0;           // bytes read
    quint64 compressedSize = 0; // bytes written
    quint32 crc = 0;            // CRC-32 of what was read
};

// Reads fd to its end and hands the stream to write in order; progress gets
// the bytes read so far. Throws the caller's error from read or write; a
// failed read throws std::system_error.
DeflateResult DeflateFile(int fd, int level, const std::function<void(const char* data, qsizetype size)>& write,
    const std::function<void(quint64 bytesRead)>& progress = {});
