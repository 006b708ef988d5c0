/*
 * Sorts a copy of the runs to find their median, so that Print shows them in the order given.
 */
#include "RunTimes.h"

#include <algorithm>
#include <cstdio>

double RunTimes::Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    // Needs at least one value; 1, 2, 4, 10 gives (2 + 4) / 2 = 3.
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void RunTimes::Print(const char* name, const std::vector<double>& runs, const char* unit) {
    std::printf("%-8s", name);
    for (double value : runs)
        std::printf(" %6.3f", value);
    std::printf("   median %.3f %s\n", Median(runs), unit);
}
