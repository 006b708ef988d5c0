#pragma once

#include <string>
#include <sys/types.h>

// A program's output file, written once its whole contents are known, so that no reader
// finds it half-written.
class OutputFile {
public:
    explicit OutputFile(std::string path);

    // An existing regular file that can be opened for reading and writing is written in
    // place: it stays the same file, so that a client that made it and holds it open reads
    // the new contents through its own handle; should the write fail, its old contents are
    // put back. A device, a FIFO or a socket is written into as a stream, as cp writes
    // into one, and never replaced. Any other path gets a new file beside it, renamed
    // over it once written: it appears whole or not at all. False, with the reason in
    // error, when the contents could not be written.
    bool Write(const std::string& data);

    std::string path;
    std::string error;

private:
    bool WriteInPlace(int descriptor, off_t oldSize, const std::string& data);
    bool WriteNew(const std::string& data);
    bool WriteStream(const std::string& data);
    // Records the reason for the failure that errno holds; returns false.
    bool Fail();
};
