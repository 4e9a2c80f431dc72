// The processor time the calling process has used so far, summed over all
// of its threads, in seconds.
#pragma once

#include <time.h>

inline double ProcessCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}
