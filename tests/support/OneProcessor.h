#pragma once

#include <sched.h>

// The calling thread on one processor, the one it runs on, while the object lives: a
// model read begun meanwhile runs on the thread that takes it, as on a machine of one
// processor.
class OneProcessor {
public:
    OneProcessor();
    ~OneProcessor();
    OneProcessor(const OneProcessor&) = delete;
    OneProcessor& operator=(const OneProcessor&) = delete;

private:
    cpu_set_t all;
};
