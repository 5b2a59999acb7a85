#pragma once

#include "platform/rowset/RowsetColumn.h"

#include <QString>
#include <QVariantList>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

// Reads a rowset document file on a worker thread, a few rows ahead of the
// one who takes them, so that parsing the XML runs while the rows already
// read are written: memory stays at a few rows. The rows, and a RowsetError at
// the point where the document goes wrong, come in document order.
class RowsetReadAhead {
public:
    // Starts reading. The file must exist and be readable (the caller says so
    // in its own words first); one that cannot be opened faults at readHeader().
    explicit RowsetReadAhead(const QString& fileName, int depth = 4);
    // Stops the worker and waits for it.
    ~RowsetReadAhead();
    RowsetReadAhead(const RowsetReadAhead&) = delete;
    RowsetReadAhead& operator=(const RowsetReadAhead&) = delete;

    // The declared columns; throws the document's RowsetError.
    RowsetColumns readHeader();
    // The next row; false after the last. Throws the document's RowsetError
    // once the rows before the fault were taken.
    bool readRow(QVariantList& values);
    // Bytes of the file read so far, and its size.
    qint64 bytesRead() const { return m_bytesRead.load(); }
    qint64 size() const { return m_size; }

private:
    void run(const QString& fileName);
    // Waits for a header, a row, the end or a fault; rethrows a fault.
    void waitFor(std::unique_lock<std::mutex>& lock, bool needRow);

    const size_t m_depth;
    qint64 m_size = 0;
    std::atomic<qint64> m_bytesRead{0};
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_hasHeader = false;
    RowsetColumns m_columns;
    std::deque<QVariantList> m_rows;
    bool m_ended = false;
    bool m_stop = false;
    std::exception_ptr m_error;
    std::thread m_worker;
};
