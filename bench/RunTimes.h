#pragma once

#include <vector>

// Times of repeated runs of a program, in seconds.
class RunTimes {
public:
    static double Median(std::vector<double> values);
    // One line: the name, every run and the median.
    static void Print(const char* name, const std::vector<double>& runs);
};
