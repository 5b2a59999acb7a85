#pragma once

#include <QByteArray>

// The LAME Info tag (the first frame of a constant bit rate file), which tells
// decoders the number of frames and the encoder's delay and padding, so that
// they give back exactly the input's length.

// CRC-16 as the tag uses it (polynomial 0x8005, bits reflected).
quint16 Mp3TagCrc(const char* data, qsizetype size, quint16 crc = 0);

// The byte size of the MPEG layer III frame whose header starts at data, or 0
// when no frame header is there.
int Mp3FrameSize(const char* data, qsizetype available);

// Rewrites a tag frame made by LAME for other audio so that it describes
// audioFrames (whole frames, frameCount of them) with the given padding: frame
// and byte counts, a linear seek table, padding, music length and both CRCs.
// False when tag is not an Info frame of LAME.
bool PatchInfoTag(QByteArray& tag, const QByteArray& audioFrames, int frameCount, int padding);
