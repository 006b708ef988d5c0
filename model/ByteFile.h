#pragma once

#include <memory>
#include <string>
#include <sys/types.h>

// Byte stream over a POSIX file descriptor. Reads are served from blocks of 64 KB read
// ahead, and each gives every byte asked for up to the end of the file, as an unbuffered
// read of a regular file does, with a fraction of the system calls.
// The file ends where its content ends, at its first hole: a hole (a size set without
// writing, as truncate does, or a range never written) holds nothing, so neither it nor
// what may follow it is read. A file of holes claims any size while holding a few bytes.
class ByteFile {
public:
    ByteFile() = default;
    virtual ~ByteFile();  // closes a file that is still open
    ByteFile(const ByteFile&) = delete;
    ByteFile& operator=(const ByteFile&) = delete;

    // Opens the file for reading; false when it cannot be opened or is no regular file
    // (a FIFO or a device could block the open or never end), with the reason in
    // OpenFailure. The open itself never waits.
    bool OpenFile(const std::string& path);
    // The system's reason why the last OpenFile failed; empty after one that succeeded.
    const std::string& OpenFailure() const;
    // Reads up to count bytes; returns how many were read, fewer than count only at the end
    // of the file. Throws FileError on an input/output failure.
    int Read(void* destination, int count);
    // Reads on from that byte of the file; false when the file cannot seek.
    bool Seek(off_t offset);
    // Where the next read begins.
    off_t Offset() const;
    // Where the file's content ends: where its first hole begins, found from the file
    // system's map of the file when it was opened; its size where the file system keeps no
    // such map.
    off_t ContentEnd() const;
    void Close();

private:
    static constexpr int blockSize = 65536;

    // One read of the file; 0 at the end of its content.
    int ReadFile(char* destination, int count);

    int descriptor = -1;
    off_t position = 0;  // of the file, after the bytes read from it so far
    std::string name;  // for the error text
    std::string openFailure;
    std::unique_ptr<char[]> block;
    int begin = 0;  // bytes of block not yet handed out: begin .. end
    int end = 0;
    off_t contentEnd = 0;
    bool mapped = false;  // the file system told where the first hole begins: reads end there
};
