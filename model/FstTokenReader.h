#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "ByteFile.h"
#include "NumberParser.h"

// Splits an FST shape file into tokens separated by space, LF and CR, read in chunks of
// 1024 bytes and topped up whenever fewer than 128 unread bytes are pending.
class FstTokenReader : public ByteFile {
public:
    static constexpr int chunkSize = 1024;
    static constexpr int refillThreshold = 128;
    // The bytes that separate tokens: space, LF and CR, the set ending at its 0 byte.
    static constexpr char separators[4] = {' ', '\n', '\r', '\0'};

    static constexpr bool IsSeparator(char c) {
        return c == separators[0] || c == separators[1] || c == separators[2];
    }

    FstTokenReader();

    // 1 when the file opened (its first chunk is then pending), 0 when not. A file error
    // while the first chunk is read leaves nothing pending.
    int Open(const std::string& path);
    int ReadInt();
    double ReadDouble();
    std::string ReadLine();
    // True once a read has found nothing more in the file to give: the file had ended,
    // or the token before was the last one and had been handed out already (a last token
    // without a separator after it, or one too long ever to end). Such a read still
    // yields its value; the caller decides whether to keep it.
    bool Overrun() const;
    // Where in the file the bytes not yet consumed begin; -1 once a chunk was cut at a 0
    // byte, as the bytes pending then no longer follow the file's.
    off_t TokenOffset() const;
    // The bytes that the reads have yet to consume: those pending and the rest of the
    // file's content.
    std::int64_t BytesLeft() const;

    // Bytes read from the file; those from offset start on are not yet consumed, and
    // their start is the current token. Consumed bytes are dropped at the next refill.
    std::string pending;
    char buffer[chunkSize];

private:
    // Notes whether the read of the token at token finds anything new.
    void NoteRead(const char* token);
    // True when no further read can consume a byte or read more of the file, so that
    // every later value is the one that the next read yields.
    bool Exhausted();
    void Advance(const char* token, const NumberParser::Span& number);
    void Refill();
    // Drops the separators at the front of pending; where the token after them starts.
    const char* SkipSeparators();
    const char* First() const;
    const char* Last() const;

    std::size_t start = 0;
    bool atEnd = false;  // read() has reported the end of the file
    bool repeating = false;  // the token at start was handed out and can never go
    bool overrun = false;
    bool cut = false;  // a chunk was cut at a 0 byte
};
