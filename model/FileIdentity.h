#pragma once

#include <ctime>
#include <string>
#include <sys/types.h>

// What tells one state of a file from another without reading it: the file itself, its
// size and its modification time. A file found again with the same identity holds the
// bytes it held, unless it was rewritten to the same size within the same clock tick.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    bool regular = false;  // a regular file; false for anything else and for no file

    static FileIdentity Of(const std::string& path);
    bool operator==(const FileIdentity& other) const;
};
