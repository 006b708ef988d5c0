#include "FsdPartsReader.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "FstTokenReader.h"
#include "NumberParser.h"
#include "PlanePool.h"
#include "Processors.h"

namespace {

// FstTokenReader keeps at least refillThreshold bytes unread after every read. A token
// that has at most maxRun separators before it and at most maxToken bytes, and the
// separator after it, lie within those bytes, so it is read whole, wherever the reader's
// chunks begin.
constexpr std::ptrdiff_t maxRun = 64;
constexpr std::ptrdiff_t maxToken = 63;
static_assert(maxRun + maxToken + 1 <= FstTokenReader::refillThreshold);

// The fields of a triangle's tokens: attribute, vertex count, three indices.
constexpr int triangleTokens = 5;

}  // namespace

FsdPartsReader::FsdPartsReader(std::string path, off_t size, int parts, off_t chunkBytes,
                               const std::atomic<bool>& stop)
    : path(std::move(path)), size(size), parts(std::max(parts, 1)), chunkBytes(std::max<off_t>(chunkBytes, 1)),
      stop(stop) {}

bool FsdPartsReader::Count(off_t first, int pointCount) {
    chunks.clear();
    if (pointCount < 0 || first < 0)
        return false;
    pointValues = 3 * std::int64_t{pointCount};
    for (off_t at = first; at < size; at += chunkBytes)
        chunks.push_back({at, std::min(size, at + chunkBytes)});
    if (chunks.empty() || !EachChunk([this](Window& window, Chunk& chunk) { return CountChunk(window, chunk); }))
        return false;
    std::int64_t index = 0;
    for (Chunk& chunk : chunks) {
        chunk.firstToken = index;
        index += chunk.tokens;
    }
    return FindPlaneCount() && index >= pointValues + 1 + triangleTokens * std::int64_t{planeCount};
}

int FsdPartsReader::PlaneCount() const {
    return planeCount;
}

bool FsdPartsReader::Convert(double* points, Plane** planes, char* run) {
    const Target target{points, planes, run};
    return EachChunk([&](Window& window, const Chunk& chunk) {
        return EachToken(window, chunk, [&](std::int64_t index, const char* token, const char* last) {
            return ConvertToken(index, token, last, target);
        });
    });
}

template <class Work>
bool FsdPartsReader::EachChunk(Work work) {
    std::atomic<std::size_t> next = 0;
    std::atomic<bool> failed = false;
    // No more threads than chunks: each opens the file of its own.
    const int threads = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(parts), chunks.size()));
    Processors::Run(threads, [&](int) {
        try {
            Window window;
            if (!window.file.OpenFile(path))
                failed = true;
            for (std::size_t c = next++; c < chunks.size() && !failed && !stop; c = next++)
                if (!work(window, chunks[c]))
                    failed = true;
        } catch (...) {
            failed = true;
        }
    });
    return !failed && !stop;
}

// A token starts at a byte that is no separator and follows one, or at the first byte.
// Eight bytes at a time: a mark (0x80) on each separator, and a token starts where a byte
// has none and the byte before it has one.
bool FsdPartsReader::CountChunk(Window& window, Chunk& chunk) const {
    constexpr std::uint64_t marks = 0x8080808080808080u;
    const off_t first = chunks.front().begin;
    const off_t from = chunk.begin == first ? first : chunk.begin - 1;
    if (!window.Read(from, chunk.end))
        return false;
    const char* p = window.At(chunk.begin);
    const char* end = window.At(chunk.end);
    std::uint64_t before = chunk.begin == first || IsSeparator(p[-1]) ? marks : 0;  // top byte counts
    std::uint64_t zeros = 0;
    std::int64_t tokens = 0;
    for (; end - p >= 8; p += 8) {
        std::uint64_t word;
        std::memcpy(&word, p, sizeof word);
        const std::uint64_t separators = Marks(word, ' ') | Marks(word, '\n') | Marks(word, '\r');
        zeros |= Marks(word, '\0');
        tokens += MarkCount(~separators & marks & ((separators << 8) | (before >> 56)));
        before = separators;
    }
    bool afterSeparator = (before >> 56) != 0;
    for (; p != end; ++p) {
        const bool separator = IsSeparator(*p);
        tokens += afterSeparator && !separator;
        afterSeparator = separator;
        zeros |= *p == '\0';
    }
    chunk.tokens = tokens;
    return zeros == 0;
}

// 0x80 in each byte of word that is c, 0 in the others. differences is 0 in c's bytes
// only. Adding 0x7F to a byte's low seven bits sets its top bit unless they are all 0, and
// cannot carry into the next byte; or-ing differences in sets it where its own is set.
// The bytes whose top bit stays clear are c's.
std::uint64_t FsdPartsReader::Marks(std::uint64_t word, char c) {
    constexpr std::uint64_t low = 0x7F7F7F7F7F7F7F7Fu;
    const std::uint64_t differences = word ^ (0x0101010101010101u * static_cast<unsigned char>(c));
    return ~(((differences & low) + low) | differences | low);
}

// How many bytes of word hold a mark (0x80), the others being 0: the marks moved to the
// bytes' lowest bits and summed into the top byte by one multiplication. Faster than
// std::popcount where the processor is not known to count bits itself.
int FsdPartsReader::MarkCount(std::uint64_t word) {
    return static_cast<int>(((word >> 7) * 0x0101010101010101u) >> 56);
}

// The chunk's bytes are read with room before them to count the separators in front of
// its first token and after them to find the end of its last. A token ends where the
// number read from it ends, or it is refused.
template <class Token>
bool FsdPartsReader::EachToken(Window& window, const Chunk& chunk, Token token) const {
    const std::int64_t wanted = pointValues + 1 + triangleTokens * std::int64_t{planeCount};
    if (chunk.firstToken >= wanted)
        return true;
    const off_t first = chunks.front().begin;
    const off_t from = std::max(first, chunk.begin - (maxRun + 1));
    const off_t to = std::min(size, chunk.end + maxToken + 1);
    if (!window.Read(from, to))
        return false;
    const char* p = window.At(chunk.begin);
    const char* end = window.At(chunk.end);
    const char* last = window.At(to);
    // A token that runs into the chunk belongs to the chunk before.
    if (chunk.begin != first && !IsSeparator(p[-1]))
        while (p < end && !IsSeparator(*p))
            ++p;
    // Where the separators in front of the next token begin.
    const char* run = p;
    const char* low = std::max(window.At(from), p - (maxRun + 1));
    while (run != low && IsSeparator(run[-1]))
        --run;
    for (std::int64_t index = chunk.firstToken; index < wanted; ++index) {
        while (p < end && IsSeparator(*p))
            ++p;
        if (p >= end)
            return true;
        if (p - run > maxRun)
            return false;
        const char* tokenEnd = token(index, p, last);
        if (tokenEnd == nullptr || tokenEnd - p > maxToken || (tokenEnd == last ? to != size : !IsSeparator(*tokenEnd)))
            return false;
        p = run = tokenEnd;
    }
    return true;
}

// The plane count is the token after the points' values.
bool FsdPartsReader::FindPlaneCount() try {
    planeCount = 0;
    const auto holder = std::find_if(chunks.begin(), chunks.end(),
                                     [this](const Chunk& chunk) { return chunk.firstToken + chunk.tokens > pointValues; });
    Window window;
    if (holder == chunks.end() || !window.file.OpenFile(path))
        return false;
    std::int64_t count = -1;
    EachToken(window, *holder, [&](std::int64_t index, const char* token, const char* last) -> const char* {
        if (index < pointValues)
            return std::find_if(token, last, IsSeparator);
        NumberParser::Span number;
        const int value = NumberParser::ParseInt(token, last, &number);
        if (number.begin == token && number.end != last && IsSeparator(*number.end))
            count = value;
        return nullptr;  // the walk ends at the count
    });
    if (count < 0)
        return false;
    planeCount = static_cast<int>(count);
    return true;
} catch (...) {
    return false;
}

// Each value is the one FstTokenReader reads from the token, as the token is a number to
// its end; where the number ends, or null when it does not start the token. Values are
// stored before the token's end is checked, as a refused token makes all of them void.
const char* FsdPartsReader::ConvertToken(std::int64_t index, const char* token, const char* last,
                                         const Target& target) const {
    NumberParser::Span number;
    if (index < pointValues) {
        target.points[index] = NumberParser::ParseDouble(token, last, true, &number);
        return number.begin == token ? number.end : nullptr;
    }
    const int value = NumberParser::ParseInt(token, last, &number);
    if (number.begin != token)
        return nullptr;
    if (index == pointValues)
        return number.end;  // the plane count, read by Count
    const std::int64_t field = index - pointValues - 1;
    const std::int64_t j = field / triangleTokens;
    auto* plane = reinterpret_cast<Plane*>(target.run + j * static_cast<std::int64_t>(PlanePool::Bytes(3)));
    switch (field % triangleTokens) {
    case 0:
        plane->attribute = value;
        target.planes[j] = plane;
        break;
    case 1:
        if (value != 3)
            return nullptr;
        plane->vertexCount = 3;
        break;
    default:
        plane->vertices[field % triangleTokens - 2] = value;
    }
    return number.end;
}

bool FsdPartsReader::Window::Read(off_t from, off_t to) {
    const auto count = static_cast<std::size_t>(to - from);
    bytes.resize(count);
    at = from;
    return file.Seek(from) && file.Read(bytes.data(), static_cast<int>(count)) == static_cast<int>(count);
}

const char* FsdPartsReader::Window::At(off_t offset) const {
    return bytes.data() + (offset - at);
}

// FstTokenReader's separators.
bool FsdPartsReader::IsSeparator(char c) {
    return c == ' ' || c == '\n' || c == '\r';
}
