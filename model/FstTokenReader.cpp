#include "FstTokenReader.h"

#include <algorithm>
#include <cstring>

#include "FileError.h"
#include "NumberParser.h"

FstTokenReader::FstTokenReader() : buffer{} {}

int FstTokenReader::Open(const std::string& path) {
    if (!OpenFile(path))
        return 0;
    pending.clear();
    start = 0;
    atEnd = false;
    repeating = false;
    overrun = false;
    cut = false;
    try {
        Refill();
    } catch (const FileError&) {
        // The first chunk counts as empty; the next refill reads again.
    }
    return 1;
}

// The separators in front of the token go first: Advance would drop them anyway, and the
// conversion skips them too.
int FstTokenReader::ReadInt() {
    const char* token = SkipSeparators();
    NoteRead(token);
    NumberParser::Span number;
    const int value = NumberParser::ParseInt(token, Last(), &number);
    Advance(token, number);
    return value;
}

double FstTokenReader::ReadDouble() {
    const char* token = SkipSeparators();
    NoteRead(token);
    NumberParser::Span number;
    const double value = NumberParser::ParseDouble(token, Last(), true, &number);
    Advance(token, number);
    return value;
}

std::string FstTokenReader::ReadLine() {
    SkipSeparators();
    std::string line;
    const std::size_t end = pending.find_first_of("\r\n", start);
    if (end != std::string::npos) {
        line.assign(pending, start, end - start);
        start = end + 1;
    }
    if (pending.size() - start < refillThreshold)
        Refill();
    return line;
}

// Drops the token at token, the separators in front of it being gone already, but only
// once a separator after it has been read: a token that runs to the end of what is pending
// stays. A number holds no separator, so when the token starts with the number just read,
// its end is looked for after the number.
void FstTokenReader::Advance(const char* token, const NumberParser::Span& number) {
    const char* last = Last();
    const char* p = token == number.begin ? number.end : token;
    while (p != last && !IsSeparator(*p))
        ++p;
    const bool kept = p == last;
    if (!kept)
        start = static_cast<std::size_t>(p - pending.data());
    if (pending.size() - start < refillThreshold)
        Refill();
    repeating = kept && Exhausted();
}

void FstTokenReader::NoteRead(const char* token) {
    if (repeating || (token == Last() && atEnd))
        overrun = true;
}

bool FstTokenReader::Overrun() const {
    return overrun;
}

off_t FstTokenReader::TokenOffset() const {
    return cut ? -1 : Offset() - static_cast<off_t>(pending.size() - start);
}

std::int64_t FstTokenReader::BytesLeft() const {
    const std::int64_t unread = std::max<std::int64_t>(0, ContentEnd() - Offset());
    return static_cast<std::int64_t>(pending.size() - start) + unread;
}

bool FstTokenReader::Exhausted() {
    SkipSeparators();
    const bool tokenEnds = std::find_if(First(), Last(), IsSeparator) != Last();
    return !tokenEnds && (atEnd || pending.size() - start >= refillThreshold);
}

// Appends the next chunk up to its first 0 byte, if it has one.
void FstTokenReader::Refill() {
    if (atEnd)
        return;
    const int got = Read(buffer, chunkSize);
    if (got == 0) {
        atEnd = true;
        return;
    }
    const void* zero = std::memchr(buffer, '\0', static_cast<std::size_t>(got));
    cut = cut || zero != nullptr;
    pending.erase(0, start);
    start = 0;
    pending.append(buffer, zero != nullptr ? static_cast<const char*>(zero) - buffer : got);
}

const char* FstTokenReader::SkipSeparators() {
    const char* data = pending.data();
    const std::size_t size = pending.size();
    std::size_t at = start;
    while (at < size && IsSeparator(data[at]))
        ++at;
    start = at;
    return data + at;
}

const char* FstTokenReader::First() const {
    return pending.data() + start;
}

const char* FstTokenReader::Last() const {
    return pending.data() + pending.size();
}
