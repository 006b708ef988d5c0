#pragma once

#include <vector>

// Figures of repeated runs of a program: times in seconds, or another measure.
class RunTimes {
public:
    static double Median(std::vector<double> values);
    // One line: the name, every run and the median, in the unit given.
    static void Print(const char* name, const std::vector<double>& runs, const char* unit = "s");
};
