#pragma once

#include <sys/resource.h>

namespace halvern::bench {

// CPU time of this process in milliseconds: on a machine shared with other work the
// wall clock also counts their turns, this does not.
inline double cpuMilliseconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

// The most memory this process has held so far, in MB.
inline long peakMegabytes()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

} // namespace halvern::bench
