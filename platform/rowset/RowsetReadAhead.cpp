/*
 * Reads the file with RowsetXmlReader on a worker thread and hands the header and rows over
 * through a queue of at most m_depth rows, guarded by one mutex and one condition variable. The
 * worker publishes the header, then pushes rows until the document ends or a fault is stored, and
 * finally sets m_ended. readHeader and readRow wait on the same condition, so a stored fault is
 * rethrown only after the rows queued before it.
 */
#include "platform/rowset/RowsetReadAhead.h"

#include "platform/rowset/RowsetXmlReader.h"

#include <QFile>
#include <QFileInfo>

// A depth below 1 becomes 1, so the worker always has room for a row.
RowsetReadAhead::RowsetReadAhead(const QString& fileName, int depth)
    : m_depth(size_t(qMax(1, depth)))
    , m_size(QFileInfo(fileName).size())
{
    m_worker = std::thread([this, fileName] { run(fileName); });
}

RowsetReadAhead::~RowsetReadAhead()
{
    {
        std::lock_guard lock(m_mutex);
        // Set under the lock so the worker's wait predicate cannot miss it.
        m_stop = true;
    }
    m_changed.notify_all();
    m_worker.join();
}

void RowsetReadAhead::run(const QString& fileName)
{
    try {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly))
            throw RowsetError(file.errorString());
        RowsetXmlReader reader(&file);
        RowsetColumns columns = reader.readHeader();
        {
            std::lock_guard lock(m_mutex);
            m_columns = std::move(columns);
            m_hasHeader = true;
        }
        m_changed.notify_all();
        QVariantList values;
        for (;;) {
            const bool more = reader.readRow(values);
            m_bytesRead = file.pos();
            std::unique_lock lock(m_mutex);
            if (!more)
                break;
            // With depth 4, the fifth row waits here until the caller takes one.
            m_changed.wait(lock, [this] { return m_stop || m_rows.size() < m_depth; });
            if (m_stop)
                return;
            m_rows.push_back(std::move(values));
            lock.unlock();
            m_changed.notify_all();
        }
    } catch (...) {
        std::lock_guard lock(m_mutex);
        m_error = std::current_exception();
    }
    {
        std::lock_guard lock(m_mutex);
        m_ended = true;
    }
    m_changed.notify_all();
}

void RowsetReadAhead::waitFor(std::unique_lock<std::mutex>& lock, bool needRow)
{
    m_changed.wait(lock, [&] { return m_ended || (needRow ? !m_rows.empty() : m_hasHeader); });
    // Rethrows only when nothing is left to hand out.
    if ((needRow ? m_rows.empty() : !m_hasHeader) && m_error)
        std::rethrow_exception(m_error);
}

RowsetColumns RowsetReadAhead::readHeader()
{
    std::unique_lock lock(m_mutex);
    waitFor(lock, false);
    return m_columns;
}

bool RowsetReadAhead::readRow(QVariantList& values)
{
    std::unique_lock lock(m_mutex);
    waitFor(lock, true);
    if (m_rows.empty())
        return false;
    values = std::move(m_rows.front());
    m_rows.pop_front();
    lock.unlock();
    // Wakes the worker waiting for room in the queue.
    m_changed.notify_all();
    return true;
}
