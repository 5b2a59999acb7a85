/*
 * Opens an archive read-only with libzip's stricter consistency check and reads its central
 * directory once into ZipEntry records, which indexOf and the callers work from. extract streams
 * one entry through a 64 KiB buffer into a StagedFile, never writing past the declared size and
 * relying on libzip's CRC check at the end of the entry; it returns a finished but uncommitted
 * file. readHead reads a bounded prefix of an entry into memory. Both pass through
 * refuseUnreadable and openEntry, and EntryCloser closes the libzip handle on every way out.
 */
#include "platform/zip/ZipExtractor.h"

#include "platform/error/ShownFileName.h"
#include "platform/zip/StagedFile.h"
#include "platform/zip/ZipError.h"
#include "platform/zip/ZipErrorText.h"

#include <QDir>
#include <QFile>
#include <limits>
#include <sys/stat.h>
#include <zip.h>

namespace {

// Closes an entry still open when a read ends, by a throw or otherwise.
struct EntryCloser {
    // This is a reference to the caller's pointer, so a caller that closes the entry itself and
    // sets the pointer to null prevents a second zip_fclose.
    zip_file_t*& file;
    ~EntryCloser()
    {
        if (file)
            zip_fclose(file);
    }
};

// Folders, links and devices, from the host system's attribute bits.
bool isSpecial(zip_t* archive, zip_uint64_t index, const QByteArray& rawName)
{
    // A trailing slash or backslash marks a folder entry, whatever the attributes say.
    if (rawName.endsWith('/') || rawName.endsWith('\\'))
        return true;
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    // Attributes that cannot be read count as special, so the entry is treated as not an ordinary
    // file.
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0)
        return true;
    if (system == ZIP_OPSYS_UNIX) {
        // Unix archivers keep st_mode in the high 16 bits, and a type of 0 (none recorded) counts
        // as an ordinary file; for example, 0120777 << 16 yields S_IFLNK and is special.
        const mode_t type = (attributes >> 16) & S_IFMT;
        return type != 0 && type != S_IFREG;
    }
    // MS-DOS attribute bits: 0x10 folder.
    return (attributes & 0x10) != 0;
}

} // namespace

ZipExtractor::ZipExtractor(const QString& archiveName)
    : m_archiveName(archiveName)
{
    int code = 0;
    // ZIP_CHECKCONS makes libzip run its stricter consistency checks on open, so some damage fails
    // here rather than partway through an extraction.
    m_zip = zip_open(QFile::encodeName(archiveName).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!m_zip) {
        // Reading an archive, libzip says "exists" for a name stored twice.
        const QString detail = code == ZIP_ER_EXISTS ? QStringLiteral("其中有同一个名称出现了不止一次。") : ZipErrorText(code);
        throw ZipError(QStringLiteral("无法打开压缩文件：%1\n%2").arg(ShownFileName(archiveName), detail));
    }
    const zip_int64_t count = zip_get_num_entries(m_zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        // ZIP_FL_ENC_RAW returns the name bytes as stored, without libzip's encoding conversion,
        // so rawName can be compared byte for byte.
        if (zip_stat_index(m_zip, zip_uint64_t(i), ZIP_FL_ENC_RAW, &st) != 0 || !st.name) {
            const QString detail = ZipErrorText(zip_error_code_zip(zip_get_error(m_zip)));
            // The error text is read before zip_discard frees the archive. The discard is needed
            // here because a constructor that throws never runs the destructor.
            zip_discard(m_zip);
            m_zip = nullptr;
            throw ZipError(QStringLiteral("压缩文件已损坏：%1\n%2").arg(ShownFileName(archiveName), detail));
        }
        ZipEntry entry;
        entry.rawName = QByteArray(st.name);
        entry.name = QString::fromUtf8(entry.rawName);
        entry.sizeKnown = (st.valid & ZIP_STAT_SIZE) != 0;
        entry.declaredSize = entry.sizeKnown ? quint64(st.size) : 0;
        // For example, a declared size of 2^63 keeps declaredSize but sets size to -1, which
        // refuseUnreadable and SafeExtract then refuse.
        entry.size = entry.sizeKnown && entry.declaredSize <= quint64(std::numeric_limits<qint64>::max())
            ? qint64(entry.declaredSize)
            : -1;
        entry.compressedSize = (st.valid & ZIP_STAT_COMP_SIZE) ? qint64(st.comp_size) : -1;
        entry.crc = (st.valid & ZIP_STAT_CRC) ? st.crc : 0;
        entry.method = (st.valid & ZIP_STAT_COMP_METHOD) ? st.comp_method : -1;
        entry.encrypted = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
        entry.special = isSpecial(m_zip, zip_uint64_t(i), entry.rawName);
        m_entries.append(entry);
    }
}

ZipExtractor::~ZipExtractor()
{
    if (m_zip)
        zip_discard(m_zip);
}

// The match is on UTF-8 bytes against rawName and returns the first hit, so a name that decodes
// alike but is stored differently does not match.
int ZipExtractor::indexOf(const QString& name) const
{
    const QByteArray raw = name.toUtf8();
    for (int i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].rawName == raw)
            return i;
    }
    return -1;
}

QString ZipExtractor::damagedText(const ZipEntry& entry) const
{
    return QStringLiteral("压缩文件已损坏：%1（%2）").arg(ShownFileName(m_archiveName), entry.name);
}

void ZipExtractor::refuseUnreadable(const ZipEntry& entry) const
{
    // A size of -1 would leave extract's byte-count guard without a bound, so such entries are
    // refused before being opened.
    if (entry.special || entry.encrypted || entry.size < 0)
        throw ZipError(QStringLiteral("无法解压：%1（%2）").arg(ShownFileName(m_archiveName), entry.name));
}

zip_file* ZipExtractor::openEntry(int index) const
{
    zip_file_t* file = zip_fopen_index(m_zip, zip_uint64_t(index), 0);
    if (!file)
        throw ZipError(damagedText(m_entries.at(index)) + QLatin1Char('\n')
            + ZipErrorText(zip_error_code_zip(zip_get_error(m_zip))));
    return file;
}

std::unique_ptr<StagedFile> ZipExtractor::extract(int index, const QString& targetFile, qint64 maxSize)
{
    const ZipEntry& entry = m_entries.at(index);
    const QString damaged = damagedText(entry);
    refuseUnreadable(entry);
    // This repeats SafeExtract's limit check because extract can be called without that earlier
    // pass.
    if (maxSize >= 0 && entry.size > maxSize)
        throw ZipError(QStringLiteral("压缩文件 %1 中的 %2 过大（%3 字节），不是本程序的文件。")
                           .arg(ShownFileName(m_archiveName), entry.name)
                           .arg(entry.size));

    // Any throw from here on destroys the staged file, which removes its temporary.
    auto staged = std::make_unique<StagedFile>(targetFile);
    // libzip checks the CRC as it reads an entry whole, and reports a mismatch
    // at the end; the byte count guards against a size that does not match.
    zip_file_t* file = openEntry(index);
    EntryCloser close{file};

    QByteArray buffer(1 << 16, Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        const zip_int64_t n = zip_fread(file, buffer.data(), zip_uint64_t(buffer.size()));
        if (n < 0)
            throw ZipError(damaged + QLatin1Char('\n') + ZipErrorText(zip_error_code_zip(zip_file_get_error(file))));
        if (n == 0)
            break;
        // Never more than the declared size reaches the disk.
        if (n > entry.size - total)
            throw ZipError(damaged);
        // For example, with a declared size of 100, a first read of 64 KiB fails the check above
        // before any write, while a read of exactly 100 makes total match.
        total += n;
        staged->write(buffer.constData(), n);
    }
    // A stream shorter than its declared size is refused here even if its CRC matched.
    if (total != entry.size)
        throw ZipError(damaged);
    // The entry is closed explicitly so that its result can be checked, and the pointer is cleared
    // at once so EntryCloser does not close it again.
    const int closed = zip_fclose(file);
    file = nullptr;
    if (closed != 0)
        throw ZipError(damaged);
    // finish flushes and fsyncs, so the caller only has to commit.
    staged->finish();
    return staged;
}

QByteArray ZipExtractor::readHead(int index, qint64 maxBytes)
{
    const ZipEntry& entry = m_entries.at(index);
    refuseUnreadable(entry);
    zip_file_t* file = openEntry(index);
    const EntryCloser close{file};
    // The length is maxBytes clamped to the entry's size and to 0..64 MiB; for example, maxBytes
    // 4096 on a 100-byte entry reads 100 bytes, and a negative maxBytes reads none.
    QByteArray head(qsizetype(qBound<qint64>(0, qMin(maxBytes, entry.size), qint64(64) * 1024 * 1024)), Qt::Uninitialized);
    qint64 total = 0;
    while (total < head.size()) {
        const zip_int64_t n = zip_fread(file, head.data() + total, zip_uint64_t(head.size() - total));
        if (n < 0)
            throw ZipError(damagedText(entry) + QLatin1Char('\n') + ZipErrorText(zip_error_code_zip(zip_file_get_error(file))));
        // An end of data before the clamped length means the entry is shorter than it declares.
        if (n == 0)
            throw ZipError(damagedText(entry));
        total += n;
    }
    return head;
}
