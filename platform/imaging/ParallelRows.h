#pragma once

#include <QtGlobal>

#include <functional>

// Runs fn(firstRow, endRow) over [0, rows) in bands on the shared thread pool.
// Pictures below `minPixels` run on the calling thread: starting threads costs
// more than it gains there.
void ParallelRows(int rows, qsizetype pixelsPerRow, const std::function<void(int, int)>& fn,
                  qsizetype minPixels = 300000);
