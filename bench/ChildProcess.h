#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

// A program the benchmarks start and wait for.
class ChildProcess {
public:
    // Starts the program with its output thrown away; -1 when it cannot be started.
    static pid_t Spawn(const std::vector<std::string>& arguments);
    // True when the process ended with status 0; its peak resident set in MB.
    static bool WaitForExit(pid_t pid, double& peakMegabytes);
};
