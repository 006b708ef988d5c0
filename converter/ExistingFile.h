#pragma once

#include <cstddef>
#include <string>
#include <sys/stat.h>

// What a path names before an export writes over it (the path itself, not what a link
// points to), for the checks that keep what is not the export's own.
class ExistingFile {
public:
    explicit ExistingFile(std::string path);

    // "a device", "a FIFO" or "a socket": what a renamed file must never take the name of,
    // since nothing could give it back; empty for anything else.
    std::string NodeKind() const;
    // A regular file or a link: what an export may replace.
    bool IsFile() const;
    // Whether the first 64 KiB of the file (through a link) hold text: where an OBJ or a
    // glTF names the files beside it.
    bool HeadHolds(const std::string& text) const;
    // Whether the file (through a link) holds exactly these bytes.
    bool Holds(const char* data, std::size_t size) const;

    std::string path;
    // The errno value of the lstat, ENOENT where there is nothing; 0 when status is set.
    int error = 0;
    struct stat status = {};

private:
    // The file through a link, open for reading when it is a regular file; -1 otherwise.
    int OpenRegular() const;
};
