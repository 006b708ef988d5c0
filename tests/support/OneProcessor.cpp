/*
 * Narrows the calling thread's affinity to its current processor; the destructor, run on the same
 * thread, restores the saved mask.
 */
#include "OneProcessor.h"

OneProcessor::OneProcessor() {
    sched_getaffinity(0, sizeof all, &all);
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    sched_setaffinity(0, sizeof one, &one);
}

OneProcessor::~OneProcessor() {
    sched_setaffinity(0, sizeof all, &all);
}
