/*
 * Counts the processors in the process's affinity mask, or one if it cannot be read, and derives a
 * capped thread count.
 */
#include "Processors.h"

#include <algorithm>
#include <sched.h>

int Processors::Available() {
    cpu_set_t processors;
    if (sched_getaffinity(0, sizeof processors, &processors) != 0)
        return 1;
    return std::max(CPU_COUNT(&processors), 1);
}

int Processors::ForParts(int most) {
    const int available = Available();
    return std::clamp(available > 2 ? available / 2 : 1, 1, std::max(most, 1));
}
