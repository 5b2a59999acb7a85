// The WAV reader takes files from outside: every input the fuzzer keeps (its
// seeds and any crasher found later) is read to the end without harm.
#include "platform/audio/WavReader.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <vector>

namespace {

QFileInfoList keptInputs()
{
    QFileInfoList files;
    for (const char* folder : {"/fuzz/audio/seed", "/tests/platform/audio/fuzz/crashers"})
        files += QDir(QStringLiteral(TOLVARN_SOURCE_DIR) + QLatin1String(folder)).entryInfoList(QDir::Files);
    return files;
}

TEST(WavReaderInputs, KeptFuzzInputsAreReadOrRefused)
{
    const QFileInfoList files = keptInputs();
    ASSERT_FALSE(files.isEmpty());
    for (const QFileInfo& info : files) {
        SCOPED_TRACE(info.fileName().toStdString());
        QFile file(info.filePath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QByteArray bytes = file.readAll();
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        WavReader reader;
        if (!reader.open(&buffer)) {
            EXPECT_FALSE(reader.errorString().isEmpty());
            continue;
        }
        std::vector<int16_t> samples(size_t(1024) * size_t(reader.channels()));
        qint64 total = 0;
        for (qint64 got; (got = reader.readFrames(samples.data(), 1024)) > 0;)
            total += got;
        EXPECT_LE(total, reader.frames());
    }
}

} // namespace
