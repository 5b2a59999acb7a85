/*
 * Reads and writes the stored form of a document. save writes the six-byte header (magic, then the
 * version as a big-endian 16-bit number) and appends the CBOR encoding from RtCodec. load first
 * lets parse check the header and the CBOR value without building anything, then has
 * RtCodec::decodeDocument build the content under a budget scaled to the blob's size. load clears
 * the document first, and clears it again on any failure. It keeps the caller's undo setting and
 * always clears the modified flag. append loads into a scratch RtDocument and copies that into the
 * target only after a good read.
 */
#include "platform/richtext/RtBlob.h"

#include "platform/richtext/RtCodec.h"
#include "platform/richtext/RtDocument.h"

#include <QCborStreamReader>
#include <QCborValue>
#include <QtEndian>
#include <algorithm>

namespace {

// Pairs a status with the user's message from message() and a technical detail meant for logs.
RtLoadResult failure(RtBlobStatus status, const QString& detail)
{
    return {status, RtBlob::message(status), detail};
}

// Reads the header and the CBOR tree; nothing is built yet.
RtLoadResult parse(const QByteArray& blob, QCborMap* tree)
{
    // Empty bytes give status Empty with no message, which ok() counts as success, so load leaves
    // the document empty without reporting an error.
    if (blob.isEmpty())
        return {RtBlobStatus::Empty, {}, {}};
    // The magic is checked before the size: fewer than four bytes, or other first bytes, is
    // Foreign, while "TVRT" followed by a single byte passes here and fails the size check as
    // Corrupt.
    if (!RtBlob::hasMagic(blob))
        return failure(RtBlobStatus::Foreign, QStringLiteral("no TVRT header"));
    if (blob.size() < RtBlob::HeaderSize)
        return failure(RtBlobStatus::Corrupt, QStringLiteral("header cut short"));
    // The version sits in bytes 4 and 5, high byte first: bytes 0x00 0x01 read as 1.
    const quint16 version = qFromBigEndian<quint16>(blob.constData() + 4);
    // A newer version is reported before a zero version, so the user learns the file is from a
    // newer program rather than that it is corrupt.
    if (version > RtBlob::Version)
        return failure(RtBlobStatus::Newer, QStringLiteral("version %1").arg(version));
    if (version == 0)
        return failure(RtBlobStatus::Corrupt, QStringLiteral("version 0"));
    // fromRawData shares the blob's bytes without copying; the blob outlives this function's use
    // of body.
    const QByteArray body = QByteArray::fromRawData(blob.constData() + RtBlob::HeaderSize, blob.size() - RtBlob::HeaderSize);
    QCborStreamReader reader(body);
    const QCborValue value = QCborValue::fromCbor(reader);
    if (reader.lastError() != QCborError::NoError)
        return failure(RtBlobStatus::Corrupt, reader.lastError().toString());
    // Bytes left over after the first CBOR value are refused, so a blob holds exactly one document
    // value.
    if (reader.currentOffset() != body.size())
        return failure(RtBlobStatus::Corrupt, QStringLiteral("data after the document"));
    if (!value.isMap())
        return failure(RtBlobStatus::Corrupt, QStringLiteral("not a map"));
    *tree = value.toMap();
    return {RtBlobStatus::Ok, {}, {}};
}

} // namespace

bool RtBlob::hasMagic(const QByteArray& blob)
{
    // Needs at least four bytes and compares only the magic; the version and the total size are
    // left to parse.
    return blob.size() >= 4 && std::equal(Magic, Magic + 4, blob.constData());
}

QString RtBlob::message(RtBlobStatus status)
{
    // Ok and Empty give an empty message, matching RtLoadResult's rule that the message is empty
    // when ok().
    switch (status) {
    case RtBlobStatus::Ok:
    case RtBlobStatus::Empty:
        return {};
    case RtBlobStatus::Foreign:
        return QStringLiteral("文档格式无法识别");
    case RtBlobStatus::Corrupt:
        return QStringLiteral("文档数据已损坏");
    case RtBlobStatus::Newer:
        return QStringLiteral("文档由更新的版本保存，无法识别");
    }
    return {};
}

QByteArray RtBlob::save(const QTextDocument& doc)
{
    // The six header bytes start uninitialized; the next two lines write all of them, four of
    // magic and two of version.
    QByteArray out(HeaderSize, Qt::Uninitialized);
    std::copy(Magic, Magic + 4, out.data());
    qToBigEndian<quint16>(Version, out.data() + 4);
    out += QCborValue(RtCodec::encodeDocument(doc)).toCbor();
    return out;
}

RtLoadResult RtBlob::load(const QByteArray& blob, RtDocument* doc)
{
    // Undo is switched off while building, so loading is not recorded as an edit, and the caller's
    // setting is put back afterwards.
    const bool undo = doc->isUndoRedoEnabled();
    doc->setUndoRedoEnabled(false);
    // Clearing before parsing means every failure path, including Foreign and Newer, leaves the
    // document empty.
    doc->clear();
    QCborMap tree;
    RtLoadResult result = parse(blob, &tree);
    if (result.status == RtBlobStatus::Ok) {
        QString why;
        if (!RtCodec::decodeDocument(tree, doc, RtCodec::Budget::forBytes(blob.size()), &why)) {
            // decodeDocument can fail partway through, so the content it already built is cleared.
            doc->clear();
            result = failure(RtBlobStatus::Corrupt, why);
        }
    }
    doc->setUndoRedoEnabled(undo);
    // The flag is cleared even after a failure, so a freshly loaded document never counts as
    // changed.
    doc->setModified(false);
    return result;
}

RtLoadResult RtBlob::append(const QByteArray& blob, RtDocument* doc)
{
    // Loading into a scratch document means an unreadable blob never touches doc.
    RtDocument loaded;
    loaded.setUndoRedoEnabled(false);
    const RtLoadResult result = load(blob, &loaded);
    // Status Empty is ok() but appends nothing, because only Ok is checked here.
    if (result.status == RtBlobStatus::Ok)
        doc->appendDocument(loaded);
    return result;
}
