/*
 * Writes a ZIP archive by hand into a partial file: addFile only records names and sources, and
 * close does all the work. writeEntries writes a provisional local header for each source,
 * compresses the source with DeflateFile straight into the descriptor, and then rewrites that
 * header in place with pwrite once the sizes and CRC are known. It then appends the central
 * directory and end records, using Zip64 forms where sizes, offsets or counts need them. m_written
 * tracks the archive offset of every byte written. close renames the fsynced partial file over the
 * target, or removes the partial file on any failure.
 */
#include "platform/zip/ZipWriter.h"

#include "platform/error/ShownFileName.h"
#include "platform/error/SystemErrorText.h"
#include "platform/zip/BlockDeflate.h"
#include "platform/zip/PartialArchive.h"
#include "platform/zip/ZipEntryName.h"
#include "platform/zip/ZipError.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

// Above this an entry is written with Zip64 sizes: Deflate's stored blocks
// add 5 bytes in 65535, so a smaller file never packs to 4 GiB or more.
quint64& zip64Threshold()
{
    // 0xF0000000 is 3.75 GiB; the stored-block overhead on that is about 0.3 MiB, far from 4 GiB.
    // The value is a function-local static so that setZip64ThresholdForTests can lower it.
    static quint64 threshold = 0xF0000000ULL;
    return threshold;
}
constexpr quint32 Max32 = 0xFFFFFFFFU;

// A failed write of the archive, told apart from a failed read of a source.
struct WriteFailed {
    // The errno of the failed write or fsync, turned into text by close.
    int code;
};

void put16(QByteArray& b, quint16 v)
{
    // Values are written low byte first, as ZIP headers require; for example, 0x0800 appends the
    // bytes 00 08.
    b.append(char(v & 0xff)).append(char(v >> 8));
}

void put32(QByteArray& b, quint32 v)
{
    // The low half comes first, as it does in put64 below.
    put16(b, quint16(v & 0xffff));
    put16(b, quint16(v >> 16));
}

void put64(QByteArray& b, quint64 v)
{
    put32(b, quint32(v & Max32));
    put32(b, quint32(v >> 32));
}

// MS-DOS date and time, local time, as ZIP headers hold them.
void dosTime(const QDateTime& when, quint16* time, quint16* date)
{
    // Invalid dates and dates before 1980 become 1980-01-01 00:00, because the DOS year counts
    // from 1980. Seconds are stored halved; for example, 14:30:59 gives (14<<11)|(30<<5)|29 =
    // 0x73DD.
    const QDateTime t = when.isValid() && when.date().year() >= 1980 ? when : QDateTime(QDate(1980, 1, 1), QTime(0, 0));
    *time = quint16((t.time().hour() << 11) | (t.time().minute() << 5) | (t.time().second() / 2));
    *date = quint16(((t.date().year() - 1980) << 9) | (t.date().month() << 5) | t.date().day());
}

} // namespace

// One recorded file: source, name and level come from addFile, and the rest is filled in by
// writeEntries.
struct ZipWriter::Entry {
    QString source;
    QByteArray name;
    int level = ZipWriter::DefaultLevel;
    quint16 time = 0;
    quint16 date = 0;
    // Permission bits of the source file.
    quint32 mode = 0;
    quint32 crc = 0;
    quint64 size = 0;
    quint64 compressedSize = 0;
    // The position of this entry's local header, used both by the in-place rewrite and by the
    // central header.
    quint64 offset = 0;
    // Decided from the source's size before compressing. It fixes the local header's length, which
    // the rewrite must keep.
    bool zip64 = false;
};

void ZipWriter::setZip64ThresholdForTests(quint64 bytes)
{
    zip64Threshold() = bytes;
}

ZipWriter::ZipWriter(const QString& archiveName)
    : m_archiveName(archiveName)
{
    // The partial file exists from construction on, so a failure to create it throws before any
    // entry is added.
    m_partial = CreatePartialArchive(archiveName, &m_fd);
}

ZipWriter::~ZipWriter()
{
    if (m_fd >= 0)
        ::close(m_fd);
    // A writer that never closed successfully leaves no partial file; after a successful close
    // m_partial is empty, so nothing is removed.
    removePartial();
}

void ZipWriter::removePartial()
{
    if (!m_partial.isEmpty())
        QFile::remove(m_partial);
    // The name is cleared so that a later call from the destructor does nothing.
    m_partial.clear();
}

// A close that failed leaves neither the descriptor nor the partial file
// behind, even while the writer itself lives on.
void ZipWriter::abandon()
{
    ::close(m_fd);
    m_fd = -1;
    removePartial();
}

void ZipWriter::setProgress(std::function<void(double done)> progress)
{
    m_progress = std::move(progress);
}

void ZipWriter::addFile(const QString& sourceFile, const QString& entryName, int level)
{
    if (m_closed)
        throw ZipError(QStringLiteral("压缩文件已关闭：%1").arg(ShownFileName(m_archiveName)));
    // This is the same bare-name rule SafeExtract applies when reading.
    if (!isBareEntryName(entryName))
        throw ZipError(QStringLiteral("压缩文件中的名称无效：%1").arg(entryName));
    if (!QFileInfo(sourceFile).isFile())
        throw ZipError(QStringLiteral("找不到要压缩的文件：%1").arg(ShownFileName(sourceFile)));
    const QByteArray name = entryName.toUtf8();
    // Names are compared as UTF-8 bytes, the form in which they are stored and matched by
    // ZipExtractor::indexOf.
    for (const Entry& entry : m_entries) {
        if (entry.name == name)
            throw ZipError(QStringLiteral("无法加入压缩文件：%1\n同一个名称出现了不止一次。").arg(entryName));
    }
    Entry entry;
    entry.source = sourceFile;
    entry.name = name;
    // For example, a level of 12 becomes 9 and a level of -1 becomes 0.
    entry.level = qBound(0, level, 9);
    m_entries.push_back(entry);
}

void ZipWriter::write(const char* data, qsizetype size)
{
    // write(2) may write fewer bytes than asked, so this loops. EINTR retries, and any other error
    // throws WriteFailed, which close tells apart from a failed read. m_written advances only by
    // bytes actually written, which keeps it equal to the archive offset.
    while (size > 0) {
        const ssize_t n = ::write(m_fd, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw WriteFailed {errno};
        }
        data += n;
        size -= n;
        m_written += quint64(n);
    }
}

QByteArray ZipWriter::localHeader(const Entry& entry) const
{
    QByteArray b;
    put32(b, 0x04034b50);
    // Version 4.5 is needed to read Zip64, and 2.0 for Deflate alone.
    put16(b, entry.zip64 ? 45 : 20);
    // Bit 11: the name is UTF-8.
    put16(b, 0x0800);
    // Method 8 is Deflate, the only method written.
    put16(b, 8);
    put16(b, entry.time);
    put16(b, entry.date);
    put32(b, entry.crc);
    // With Zip64 the 32-bit fields hold 0xFFFFFFFF, and the real sizes go in the 20-byte extra
    // field: a 4-byte tag and length, then two 8-byte sizes.
    put32(b, entry.zip64 ? Max32 : quint32(entry.compressedSize));
    put32(b, entry.zip64 ? Max32 : quint32(entry.size));
    put16(b, quint16(entry.name.size()));
    put16(b, entry.zip64 ? 20 : 0);
    b.append(entry.name);
    if (entry.zip64) {
        put16(b, 0x0001);
        put16(b, 16);
        put64(b, entry.size);
        put64(b, entry.compressedSize);
    }
    return b;
}

QByteArray ZipWriter::centralHeader(const Entry& entry) const
{
    const bool bigSize = entry.zip64;
    // The comparison uses >=, so an offset of exactly 0xFFFFFFFF also moves to the extra field,
    // since that value marks a field as moved.
    const bool bigOffset = entry.offset >= Max32;
    QByteArray extra;
    // Extra values follow the order ZIP requires (uncompressed size, compressed size, offset), and
    // only those whose 32-bit field holds 0xFFFFFFFF are included.
    if (bigSize) {
        put64(extra, entry.size);
        put64(extra, entry.compressedSize);
    }
    if (bigOffset)
        put64(extra, entry.offset);
    QByteArray b;
    put32(b, 0x02014b50);
    // Made on Unix, so that readers take the mode below.
    put16(b, quint16((3 << 8) | ((bigSize || bigOffset) ? 45 : 20)));
    put16(b, (bigSize || bigOffset) ? 45 : 20);
    put16(b, 0x0800);
    put16(b, 8);
    put16(b, entry.time);
    put16(b, entry.date);
    put32(b, entry.crc);
    put32(b, bigSize ? Max32 : quint32(entry.compressedSize));
    put32(b, bigSize ? Max32 : quint32(entry.size));
    put16(b, quint16(entry.name.size()));
    // The length includes the 4-byte tag-and-size header; for example, sizes plus offset give 24 +
    // 4 = 28.
    put16(b, quint16(extra.isEmpty() ? 0 : extra.size() + 4));
    // Comment length, starting disk and internal attributes are all zero.
    put16(b, 0);
    put16(b, 0);
    put16(b, 0);
    // S_IFREG and the permission bits go in the high 16 bits, where ZipExtractor's isSpecial reads
    // them; for example, mode 0600 gives 0100600 << 16.
    put32(b, quint32(S_IFREG | entry.mode) << 16);
    put32(b, bigOffset ? Max32 : quint32(entry.offset));
    b.append(entry.name);
    if (!extra.isEmpty()) {
        put16(b, 0x0001);
        put16(b, quint16(extra.size()));
        b.append(extra);
    }
    return b;
}

void ZipWriter::writeEntries()
{
    quint64 total = 0;
    for (Entry& entry : m_entries) {
        const QFileInfo info(entry.source);
        // This first pass only sums sizes for the progress fraction, counting a negative size as
        // 0; the size used for the entry comes from fstat below.
        entry.size = quint64(qMax<qint64>(info.size(), 0));
        total += entry.size;
    }
    quint64 before = 0;
    for (Entry& entry : m_entries) {
        const int in = ::open(QFile::encodeName(entry.source).constData(), O_RDONLY | O_CLOEXEC);
        if (in < 0)
            throw ZipError(QStringLiteral("无法读取文件：%1\n%2").arg(ShownFileName(entry.source), SystemErrorText(errno)));
        struct Close {
            int fd;
            ~Close() { ::close(fd); }
        } closeIn{in};
        struct stat st {};
        ::fstat(in, &st);
        // The size taken through the open descriptor decides zip64; for example, a
        // 4,100,000,000-byte file is at or above 4,026,531,840, so it gets Zip64 sizes.
        entry.size = quint64(st.st_size);
        entry.zip64 = entry.size >= zip64Threshold();
        dosTime(QDateTime::fromSecsSinceEpoch(st.st_mtime), &entry.time, &entry.date);
        // Unpacked by another tool, a private file (the configuration holds
        // the database key) stays private.
        entry.mode = quint32(st.st_mode & 0777);
        // The offset is taken before the header is written, so it points at the header's
        // signature.
        entry.offset = m_written;
        // Sizes and CRC are known only at the end: the header is written again then.
        const QByteArray header = localHeader(entry);
        // This first header holds a CRC of 0 and provisional sizes; only its length has to be
        // final.
        write(header.constData(), header.size());
        DeflateResult packed;
        try {
            packed = DeflateFile(
                in, entry.level, [this](const char* data, qsizetype size) { write(data, size); },
                [&](quint64 read) {
                    // read is capped at the entry's size, so a growing file cannot push the
                    // fraction past its share; for example, total 200, before 100 and read 50 give
                    // 0.75.
                    if (m_progress && total > 0)
                        m_progress(double(before + qMin(read, entry.size)) / double(total));
                });
        } catch (const std::system_error& e) {
            // A failed read becomes a ZipError naming the source, while a failed write passes
            // through the lambda as WriteFailed.
            throw ZipError(QStringLiteral("无法读取文件：%1\n%2").arg(ShownFileName(entry.source), SystemErrorText(e.code().value())));
        }
        // A non-Zip64 header has no room for 64-bit sizes, and its length is already fixed, so an
        // entry that reached 4 GiB is refused instead.
        if (!entry.zip64 && (packed.size >= Max32 || packed.compressedSize >= Max32))
            throw ZipError(QStringLiteral("文件在压缩时变大了：%1").arg(ShownFileName(entry.source)));
        entry.size = packed.size;
        entry.compressedSize = packed.compressedSize;
        entry.crc = packed.crc;
        const QByteArray final = localHeader(entry);
        // pwrite writes at entry.offset without moving the file position, so later writes continue
        // at m_written. The new header has the same length because the name and zip64 are
        // unchanged.
        if (::pwrite(m_fd, final.constData(), size_t(final.size()), off_t(entry.offset)) != final.size())
            throw WriteFailed {errno};
        // The size just read is used here, matching what progress counted.
        before += entry.size;
    }
    const quint64 centralOffset = m_written;
    for (const Entry& entry : m_entries) {
        const QByteArray header = centralHeader(entry);
        write(header.constData(), header.size());
    }
    const quint64 centralSize = m_written - centralOffset;
    // The Zip64 end records are needed when the classic record's 16- or 32-bit fields cannot hold
    // a value, and the maximum value itself already signals that a field has moved.
    const bool zip64End = centralOffset >= Max32 || centralSize >= Max32 || m_entries.size() >= 0xFFFF;
    QByteArray end;
    if (zip64End) {
        const quint64 recordOffset = m_written;
        put32(end, 0x06064b50);
        // This is the record's size after its signature and this field: 56 - 12 = 44.
        put64(end, 44);
        put16(end, (3 << 8) | 45);
        put16(end, 45);
        put32(end, 0);
        put32(end, 0);
        put64(end, quint64(m_entries.size()));
        put64(end, quint64(m_entries.size()));
        put64(end, centralSize);
        put64(end, centralOffset);
        // The locator follows: its signature, disk 0, the Zip64 record's offset, and one disk in
        // total.
        put32(end, 0x07064b50);
        put32(end, 0);
        put64(end, recordOffset);
        put32(end, 1);
    }
    put32(end, 0x06054b50);
    put16(end, 0);
    put16(end, 0);
    // The classic record holds counts, size and offset clamped to their maximum, which sends
    // readers to the Zip64 record when there is one.
    put16(end, quint16(qMin<size_t>(m_entries.size(), 0xFFFF)));
    put16(end, quint16(qMin<size_t>(m_entries.size(), 0xFFFF)));
    put32(end, quint32(qMin<quint64>(centralSize, Max32)));
    put32(end, quint32(qMin<quint64>(centralOffset, Max32)));
    put16(end, 0);
    write(end.constData(), end.size());
    // On the disk before its name is: a crash after the rename must not leave an empty archive.
    if (::fsync(m_fd) != 0)
        throw WriteFailed {errno};
}

void ZipWriter::close()
{
    if (m_closed)
        return;
    // The flag is set before writing, so a second close after a failure returns at once instead of
    // writing into an abandoned descriptor.
    m_closed = true;
    try {
        writeEntries();
    } catch (const ZipError&) {
        abandon();
        throw;
    } catch (const WriteFailed& e) {
        abandon();
        throw ZipError(QStringLiteral("无法写入压缩文件：%1\n%2").arg(ShownFileName(m_archiveName), SystemErrorText(e.code)));
    } catch (const std::exception&) {
        abandon();
        throw ZipError(QStringLiteral("无法写入压缩文件：%1\n压缩失败。").arg(ShownFileName(m_archiveName)));
    }
    // close's result is checked together with the rename, since a failed close can mean data never
    // reached the file.
    const int closed = ::close(m_fd);
    m_fd = -1;
    const QByteArray partial = QFile::encodeName(m_partial);
    const QByteArray target = QFile::encodeName(m_archiveName);
    // An archive replaced keeps the mode its owner gave it.
    struct stat old {};
    // The old target's mode, including special bits (07777), is copied to the partial file; a new
    // archive keeps mkostemp's 0600.
    if (::stat(target.constData(), &old) == 0 && S_ISREG(old.st_mode))
        ::chmod(partial.constData(), old.st_mode & 07777);
    // errno is read before removePartial can change it. When close failed, the rename is not
    // attempted, so errno comes from close.
    if (closed != 0 || std::rename(partial.constData(), target.constData()) != 0) {
        const QString why = SystemErrorText(errno);
        removePartial();
        throw ZipError(QStringLiteral("无法写入压缩文件：%1\n%2").arg(ShownFileName(m_archiveName), why));
    }
    // The partial name no longer exists after the rename, so it is cleared to keep the destructor
    // from removing anything under it.
    m_partial.clear();
    // Fsyncing the folder makes the rename itself durable. A failure here is ignored because the
    // archive is already in place.
    const int dirFd = ::open(QFile::encodeName(QFileInfo(m_archiveName).absolutePath()).constData(),
        O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}
