#pragma once

#include <string>

#include "ByteFile.h"

// Splits an FST shape file into tokens separated by space, LF and CR, read in chunks of
// 1024 bytes and topped up whenever fewer than 128 unread bytes are pending.
class FstTokenReader : public ByteFile {
public:
    static constexpr int chunkSize = 1024;
    static constexpr int refillThreshold = 128;

    FstTokenReader();

    // 1 when the file opened (its first chunk is then pending), 0 when not.
    int Open(const std::string& path);
    int ReadInt();
    double ReadDouble();
    std::string ReadLine();

    // Bytes read and not yet consumed; their start is the current token.
    std::string pending;
    char separators[4];
    char buffer[chunkSize];

private:
    void Advance();
    void Refill();
};
