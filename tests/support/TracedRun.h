#pragma once

#include <cstdint>
#include <string>
#include <sys/resource.h>
#include <vector>

// One run of a built program to its end, traced so that its peak address space can be
// read at its exit, before its memory goes: its status, its peaks and its standard error.
struct TracedRun {
    int status = -1;  // -1 when a signal ended it
    std::string err;
    std::uint64_t residentPeakBytes = 0;
    std::uint64_t addressSpacePeakBytes = 0;  // as VmPeak counts it
    double seconds = 0;

    // Runs the command line, under an address-space limit when one is given, with its
    // standard error written to the file errPath.
    static TracedRun Of(const std::vector<std::string>& command, const std::string& errPath,
                        rlim_t addressSpace = RLIM_INFINITY);

private:
    void WaitForExit(int child);
};
