/*
 * A stopwatch for benchmarks that starts when constructed.
 */
#pragma once

#include <QElapsedTimer>

// Milliseconds since construction.
struct Timer {
    QElapsedTimer t;
    Timer() { t.start(); }
    // Nanoseconds scaled to milliseconds, so 2,500,000 ns reads as 2.5.
    double ms() const { return t.nsecsElapsed() / 1e6; }
};
