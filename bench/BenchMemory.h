#pragma once

#include <sys/resource.h>

// The peak resident memory of this process so far, in MB.
inline double peakMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}
