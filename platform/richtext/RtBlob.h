#pragma once

#include <QByteArray>
#include <QString>

class QTextDocument;
class RtDocument;

enum class RtBlobStatus {
    Ok, // a document of ours
    Empty, // null or empty bytes: an empty document
    Foreign, // not our format
    Corrupt, // our header, but the content cannot be read
    Newer, // our format, written by a newer version
};

struct RtLoadResult {
    RtBlobStatus status = RtBlobStatus::Empty;
    QString message; // for the user, empty when ok()
    QString detail; // what exactly could not be read, for logs

    bool ok() const { return status == RtBlobStatus::Ok || status == RtBlobStatus::Empty; }
};

// The stored form of a document: the magic "TVRT", a 16-bit big-endian
// version, then one CBOR value holding the document tree (RtCodec). The
// encoding is canonical, so saving a document loaded from a blob, unedited,
// gives the blob back byte for byte.
class RtBlob {
public:
    static constexpr char Magic[4] = {'T', 'V', 'R', 'T'};
    static constexpr quint16 Version = 1;
    static constexpr int HeaderSize = 6;

    static QByteArray save(const QTextDocument& doc);
    // Replaces the document's content (and style sheet) with the blob's. A null
    // or empty blob gives an empty document; on any failure the document is
    // left empty and the result says why.
    static RtLoadResult load(const QByteArray& blob, RtDocument* doc);
    // Appends the blob's document starting on a new paragraph, pictures
    // included; an empty blob or empty document appends nothing, a blob that
    // cannot be read leaves the document unchanged.
    static RtLoadResult append(const QByteArray& blob, RtDocument* doc);
    // Whether the bytes start like one of our blobs (magic only).
    static bool hasMagic(const QByteArray& blob);
    // The user's message for a status: "文档格式无法识别" and so on.
    static QString message(RtBlobStatus status);
};
