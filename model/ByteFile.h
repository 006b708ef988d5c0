#pragma once

#include <string>

// Unbuffered byte stream over a POSIX file descriptor.
class ByteFile {
public:
    ByteFile() = default;
    virtual ~ByteFile();  // closes a file that is still open
    ByteFile(const ByteFile&) = delete;
    ByteFile& operator=(const ByteFile&) = delete;

    // Opens the file for reading; false when it cannot be opened.
    bool OpenFile(const std::string& path);
    // Reads up to count bytes; returns how many were read, 0 at the end of the file.
    // Throws FileError on an input/output failure (reading a directory is one).
    int Read(void* destination, int count);
    void Close();

private:
    int descriptor = -1;
    std::string name;  // for the error text
};
