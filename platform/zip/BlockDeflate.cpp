/*
 * Compresses everything read from a file descriptor into one raw deflate stream, using all cores.
 * The input is cut into 1 MiB blocks and read one block ahead, so the last block is known. Batches
 * of up to twice the thread count are compressed in parallel, each block on its own, and are then
 * written in input order. Every block but the last ends on a byte boundary without finishing the
 * stream, so the pieces join into one valid stream. The CRC-32 of the whole input is built from
 * the blocks' CRCs.
 */
#include "platform/zip/BlockDeflate.h"

#include <QThread>
#include <atomic>
#include <cerrno>
#include <future>
#include <system_error>
#include <unistd.h>
#include <vector>
#include <zlib.h>

namespace {

// Large enough that the lost matches across block edges do not count, small
// enough that every core gets work on a few megabytes.
constexpr qsizetype BlockSize = 1 << 20;
// What a block's start must shrink by to be worth a search for matches.
constexpr qsizetype ProbeSize = 16 * 1024;
// A 16384-byte probe must come out at 15892 bytes or less.
constexpr double ShrinkWorthIt = 0.97;
// LEN is a 16-bit field, so one stored block holds at most 65535 bytes.
constexpr qsizetype MaxStoredBlock = 65535;

struct Block {
    QByteArray in;
    QByteArray out;
    quint32 crc = 0;
    bool last = false;
};

bool shrinks(const char* data, qsizetype size)
{
    const qsizetype n = qMin(size, ProbeSize);
    // A probe this small tells nothing, so the block is compressed anyway. The same holds when the
    // probe's encoder cannot be set up.
    if (n < 64)
        return true;
    z_stream s {};
    // Level 1 and windowBits -15 give a fast raw stream, used only to measure the size.
    if (deflateInit2(&s, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return true;
    QByteArray out(int(deflateBound(&s, uLong(n))), Qt::Uninitialized);
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    s.avail_in = uInt(n);
    s.next_out = reinterpret_cast<Bytef*>(out.data());
    s.avail_out = uInt(out.size());
    deflate(&s, Z_FINISH);
    const qsizetype produced = qsizetype(s.total_out);
    deflateEnd(&s);
    return produced < qsizetype(double(n) * ShrinkWorthIt);
}

// Deflate's stored blocks: a header byte (the final bit, type 00, the rest
// padding, as the stream is on a byte boundary), LEN, NLEN, the bytes.
void storeBlock(Block& block)
{
    const qsizetype size = block.in.size();
    // Each piece of up to 65535 bytes adds 5 header bytes. A 1 MiB block is 17 pieces, which adds
    // 85 bytes.
    block.out.reserve(size + (size / MaxStoredBlock + 1) * 5);
    qsizetype at = 0;
    // The do-while makes empty input still give one empty stored block, which ends the stream when
    // it is the last block.
    do {
        const qsizetype n = qMin(size - at, MaxStoredBlock);
        const bool final = block.last && at + n == size;
        block.out.append(char(final ? 1 : 0));
        block.out.append(char(n & 0xff)).append(char(n >> 8));
        // NLEN is the one's complement of LEN, so n = 65535 gives the bytes 0x00 0x00.
        block.out.append(char(~n & 0xff)).append(char((~n >> 8) & 0xff));
        block.out.append(block.in.constData() + at, n);
        at += n;
    } while (at < size);
}

void deflateBlock(Block& block, int level)
{
    block.crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(block.in.constData()), uInt(block.in.size())));
    if (level == 0 || !shrinks(block.in.constData(), block.in.size())) {
        storeBlock(block);
        return;
    }
    z_stream s {};
    if (deflateInit2(&s, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::bad_alloc();
    // The bound, plus the empty stored block a sync flush appends.
    block.out.resize(qsizetype(deflateBound(&s, uLong(block.in.size()))) + 16);
    s.next_in = reinterpret_cast<Bytef*>(block.in.data());
    s.avail_in = uInt(block.in.size());
    s.next_out = reinterpret_cast<Bytef*>(block.out.data());
    s.avail_out = uInt(block.out.size());
    // Only the last block finishes the stream. The others end with a sync flush, which leaves the
    // output on a byte boundary so that the next block's output can follow it directly.
    const int rc = deflate(&s, block.last ? Z_FINISH : Z_SYNC_FLUSH);
    const qsizetype produced = qsizetype(s.total_out);
    deflateEnd(&s);
    // The whole block must be consumed in this one call, since the buffer was sized from
    // deflateBound.
    if (rc != (block.last ? Z_STREAM_END : Z_OK) || s.avail_in != 0)
        throw std::runtime_error("deflate");
    block.out.resize(produced);
}

qsizetype readFull(int fd, char* data, qsizetype size)
{
    qsizetype done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, data + done, size_t(size - done));
        if (n < 0) {
            // A read cut short by a signal is retried. A return of 0 means end of file, and only
            // then can the count come back short.
            if (errno == EINTR)
                continue;
            throw std::system_error(errno, std::generic_category());
        }
        if (n == 0)
            break;
        done += n;
    }
    return done;
}

} // namespace

DeflateResult DeflateFile(int fd, int level, const std::function<void(const char* data, qsizetype size)>& write,
    const std::function<void(quint64 bytesRead)>& progress)
{
    const int workers = qMax(1, QThread::idealThreadCount());
    DeflateResult result;
    // One block read ahead tells whether the current one is the last.
    QByteArray next(BlockSize, Qt::Uninitialized);
    next.resize(readFull(fd, next.data(), BlockSize));
    bool first = true;
    // first makes an empty file still produce one empty, final block.
    while (first || !next.isEmpty()) {
        first = false;
        // A batch of blocks for the cores, then written in order.
        std::vector<Block> batch;
        while (qsizetype(batch.size()) < 2 * workers && (batch.empty() || !next.isEmpty())) {
            Block block;
            block.in = std::move(next);
            next = QByteArray(BlockSize, Qt::Uninitialized);
            next.resize(block.in.isEmpty() ? 0 : readFull(fd, next.data(), BlockSize));
            // An empty read-ahead marks this block as the last. An input that is an exact multiple
            // of 1 MiB therefore needs one extra read to find that out.
            block.last = next.isEmpty();
            batch.push_back(std::move(block));
            if (batch.back().last)
                break;
        }
        std::atomic<size_t> taken {0};
        const auto work = [&batch, &taken, level] {
            // Each thread takes block indexes from the shared counter until the counter passes the
            // batch size, so faster threads do more blocks.
            for (size_t i = taken++; i < batch.size(); i = taken++)
                deflateBlock(batch[i], level);
        };
        std::vector<std::future<void>> running;
        // The calling thread is one of the workers, so at most workers - 1 extra threads are
        // started.
        for (int i = 1; i < qMin(workers, int(batch.size())); ++i)
            running.push_back(std::async(std::launch::async, work));
        std::exception_ptr failed;
        try {
            work();
        } catch (...) {
            failed = std::current_exception();
        }
        // Every thread is joined before any error is rethrown, because all of them work on the
        // local batch. When several fail, the last error caught is the one rethrown.
        for (auto& r : running) {
            try {
                r.get();
            } catch (...) {
                failed = std::current_exception();
            }
        }
        if (failed)
            std::rethrow_exception(failed);
        for (const Block& block : batch) {
            write(block.out.constData(), block.out.size());
            // crc32_combine needs the length of the part being appended, which is the block's
            // uncompressed size.
            result.crc = quint32(crc32_combine(result.crc, block.crc, z_off_t(block.in.size())));
            result.size += quint64(block.in.size());
            result.compressedSize += quint64(block.out.size());
            if (progress)
                progress(result.size);
        }
    }
    return result;
}
