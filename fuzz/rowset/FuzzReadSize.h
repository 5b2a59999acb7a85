#pragma once

// How many bytes at a time the rowset fuzz target hands its input to the
// reader, taken from the input itself so that a finding replays the same way
// (the crasher replay in the tests uses it too). Mostly a few bytes, which
// puts read edges inside characters, tokens and hex runs; now and then up to
// a whole 64 KiB read.

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

inline qint64 RowsetFuzzReadSize(QByteArrayView input)
{
    const quint16 sum = qChecksum(input);
    return sum & 1 ? 1 + (sum >> 1) % 16 : 1 + (sum >> 1) % 65536;
}
