#pragma once

#include <string>

// A new folder in the temporary directory for a benchmark's files, removed with all it
// holds when this goes.
class BenchFolder {
public:
    // name: the start of the folder's name.
    explicit BenchFolder(const std::string& name);
    ~BenchFolder();
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;

    // Empty when the folder could not be made.
    std::string path;
};
