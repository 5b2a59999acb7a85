/*
 * Splits [0, rows) into contiguous bands and runs fn on each through QtConcurrent::blockingMap,
 * which returns only when every band is done, so fn may use the caller's locals but must write
 * only its own rows.
 */
#include "platform/imaging/ParallelRows.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <vector>

void ParallelRows(int rows, qsizetype pixelsPerRow, const std::function<void(int, int)>& fn,
                  qsizetype minPixels)
{
    if (rows <= 0)
        return;
    const int threads = std::max(1, QThreadPool::globalInstance()->maxThreadCount());
    if (threads == 1 || qsizetype(rows) * pixelsPerRow < minPixels || rows < 2 * threads) {
        fn(0, rows);
        return;
    }
    struct Band {
        int first, end;
    };
    std::vector<Band> bands;
    // Example: 10 rows on 4 threads give per = 3 and bands [0,3), [3,6), [6,9), [9,10).
    const int per = (rows + threads - 1) / threads;
    for (int y = 0; y < rows; y += per)
        bands.push_back({y, std::min(rows, y + per)});
    QtConcurrent::blockingMap(bands, [&fn](const Band& b) { fn(b.first, b.end); });
}
