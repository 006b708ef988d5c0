#pragma once

#include <string>

#include "ScratchFolder.h"

// What may happen to a file read ahead before the load that wants it comes: one row each
// for the tests of the read ahead, which must not serve a file changed so.
struct FileChange {
    const char* name;
    // Changes the file at path, or path itself, after the read ahead of it is complete;
    // bytes are the file's contents.
    void (*apply)(const ScratchFolder& dir, std::string& path, const std::string& bytes);
    bool stillServed;

    static const FileChange rows[6];
};
