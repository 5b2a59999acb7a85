#pragma once

#include <QElapsedTimer>
#include <algorithm>
#include <functional>

// The best time of several runs of the same work, in seconds (caches warm
// after the first).
inline double bestSeconds(const std::function<void()>& run, int runs = 3)
{
    double best = 1e9;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        best = std::min(best, timer.nsecsElapsed() / 1e9);
    }
    return best;
}
