#include "FsdPartsReader.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>
#include <utility>

#include "FileError.h"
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

constexpr auto IsSeparator = FstTokenReader::IsSeparator;

// The token reader reads a token whole wherever its chunks fall when no more than maxRun
// separators come before it (run is where they begin).
bool RunFitsTheReader(const char* run, const char* token) {
    return token - run <= maxRun;
}

// A token whose number ends at tokenEnd (null: it starts with none) is read alike when it
// is no longer than maxToken and a separator follows it, or the end of the file, as it
// does where the bytes read end at last only when lastIsFileEnd.
bool NumberEndsToken(const char* token, const char* tokenEnd, const char* last, bool lastIsFileEnd) {
    if (tokenEnd == nullptr || tokenEnd - token > maxToken)
        return false;
    return tokenEnd == last ? lastIsFileEnd : IsSeparator(*tokenEnd);
}

// The object's tokens: its points' values, the plane count and the planes' fields.
std::int64_t Wanted(const FsdPartsReader::Layout& layout) {
    return layout.pointValues + 1 + triangleTokens * std::int64_t{layout.planeCount};
}

}  // namespace

FsdPartsReader::FsdPartsReader(std::string path, off_t size, int parts, off_t chunkBytes,
                               const std::atomic<bool>& stop)
    : path(std::move(path)), size(size), parts(std::max(parts, 1)), chunkBytes(std::max<off_t>(chunkBytes, 1)),
      stop(stop) {}

// The chunks' token counts are kept as they are counted, in the order the threads take
// the chunks, then turned into the index of each chunk's first token.
std::optional<FsdPartsReader::Layout> FsdPartsReader::Count(off_t first, int pointCount) const {
    if (pointCount < 0 || first < 0 || first >= size)
        return std::nullopt;
    Layout layout{first, 3 * std::int64_t{pointCount}, 0, {}};
    std::vector<std::int64_t>& tokens = layout.firstTokens;
    std::mutex mutex;
    const bool counted = EachChunk(ChunkCount(first), [&](FilePiece& piece, std::int64_t chunk) {
        const std::int64_t count = CountChunk(piece, first, Chunk(first, chunk));
        if (count < 0)
            return false;
        std::lock_guard lock(mutex);
        if (tokens.size() <= static_cast<std::size_t>(chunk))
            tokens.resize(static_cast<std::size_t>(chunk) + 1);
        tokens[static_cast<std::size_t>(chunk)] = count;
        return true;
    });
    if (!counted)
        return std::nullopt;
    std::int64_t total = 0;
    for (std::int64_t& t : tokens)
        total += std::exchange(t, total);
    const std::optional<int> planeCount = total > layout.pointValues ? FindPlaneCount(layout) : std::nullopt;
    if (!planeCount)
        return std::nullopt;
    layout.planeCount = *planeCount;
    if (total < Wanted(layout))
        return std::nullopt;
    return layout;
}

bool FsdPartsReader::Convert(const Layout& layout, double* points, Plane** planes, char* run) const {
    const Target target{points, planes, run};
    const auto chunks = static_cast<std::int64_t>(layout.firstTokens.size());
    return EachChunk(chunks, [&](FilePiece& piece, std::int64_t chunk) {
        return EachToken(piece, layout, chunk, [&](std::int64_t index, const char* token, const char* last) {
            return ConvertToken(layout, index, token, last, target);
        });
    });
}

FsdPartsReader::Span FsdPartsReader::Chunk(off_t first, std::int64_t chunk) const {
    const off_t begin = first + static_cast<off_t>(chunk) * chunkBytes;
    return {begin, std::min(size, begin + chunkBytes)};
}

std::int64_t FsdPartsReader::ChunkCount(off_t first) const {
    return (size - first + chunkBytes - 1) / chunkBytes;
}

template <class Work>
bool FsdPartsReader::EachChunk(std::int64_t count, Work work) const {
    std::atomic<std::int64_t> next = 0;
    std::atomic<bool> failed = false;
    // No more threads than chunks: each opens the file of its own.
    const int threads = static_cast<int>(std::min<std::int64_t>(parts, count));
    Processors::Run(threads, [&](int) {
        try {
            FilePiece piece;
            if (!piece.file.OpenFile(path))
                failed = true;
            for (std::int64_t chunk = next++; chunk < count && !failed && !stop; chunk = next++)
                if (!work(piece, chunk))
                    failed = true;
        } catch (const FileError&) {
            failed = true;
        } catch (const std::bad_alloc&) {
            failed = true;
        }
    });
    return !failed && !stop;
}

// A token starts at a byte that is no separator and follows one, or at the first byte.
// Eight bytes at a time: a mark (0x80) on each separator, and a token starts where a byte
// has none and the byte before it has one.
std::int64_t FsdPartsReader::CountChunk(FilePiece& piece, off_t first, Span chunk) const {
    constexpr std::uint64_t marks = 0x8080808080808080u;
    const bool objectStart = chunk.begin == first;
    if (!piece.Read({objectStart ? first : chunk.begin - 1, chunk.end}))
        return -1;
    const char* p = piece.At(chunk.begin);
    const char* end = piece.At(chunk.end);
    std::uint64_t before = objectStart || IsSeparator(p[-1]) ? marks : 0;  // top byte counts
    std::uint64_t zeros = 0;
    std::int64_t tokens = 0;
    for (; end - p >= 8; p += 8) {
        std::uint64_t word;
        std::memcpy(&word, p, sizeof word);
        const std::uint64_t separators = SeparatorMarks(word);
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
    return zeros == 0 ? tokens : -1;
}

// Marks on the bytes of word that are one of FstTokenReader's separators.
std::uint64_t FsdPartsReader::SeparatorMarks(std::uint64_t word) {
    std::uint64_t found = 0;
    for (const char* c = FstTokenReader::separators; *c != '\0'; ++c)
        found |= Marks(word, *c);
    return found;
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
bool FsdPartsReader::EachToken(FilePiece& piece, const Layout& layout, std::int64_t chunkIndex, Token token) const {
    const std::int64_t wanted = Wanted(layout);
    const std::int64_t firstToken = layout.firstTokens[static_cast<std::size_t>(chunkIndex)];
    if (firstToken >= wanted)
        return true;
    const Span chunk = Chunk(layout.first, chunkIndex);
    const Span read{std::max(layout.first, chunk.begin - (maxRun + 1)), std::min(size, chunk.end + maxToken + 1)};
    if (!piece.Read(read))
        return false;
    const char* p = piece.At(chunk.begin);
    const char* end = piece.At(chunk.end);
    const char* last = piece.At(read.end);
    // A token that runs into the chunk belongs to the chunk before.
    if (chunk.begin != layout.first && !IsSeparator(p[-1]))
        while (p < end && !IsSeparator(*p))
            ++p;
    // Where the separators in front of the next token begin.
    const char* run = p;
    const char* low = std::max(piece.At(read.begin), p - (maxRun + 1));
    while (run != low && IsSeparator(run[-1]))
        --run;
    for (std::int64_t index = firstToken; index < wanted; ++index) {
        while (p < end && IsSeparator(*p))
            ++p;
        if (p >= end)
            return true;
        if (!RunFitsTheReader(run, p))
            return false;
        const char* tokenEnd = token(index, p, last);
        if (!NumberEndsToken(p, tokenEnd, last, read.end == size))
            return false;
        p = run = tokenEnd;
    }
    return true;
}

// The plane count is the token after the points' values, in the last chunk that starts
// at or before it.
std::optional<int> FsdPartsReader::FindPlaneCount(const Layout& layout) const try {
    const std::vector<std::int64_t>& starts = layout.firstTokens;
    const auto holder = std::upper_bound(starts.begin(), starts.end(), layout.pointValues) - starts.begin() - 1;
    FilePiece piece;
    if (holder < 0 || !piece.file.OpenFile(path))
        return std::nullopt;
    std::optional<int> count;
    EachToken(piece, layout, holder, [&](std::int64_t index, const char* token, const char* last) -> const char* {
        if (index < layout.pointValues)
            return std::find_if(token, last, IsSeparator);
        NumberParser::Span number;
        const int value = NumberParser::ParseInt(token, last, &number);
        if (number.begin == token && number.end != last && IsSeparator(*number.end) && value >= 0)
            count = value;
        return nullptr;  // the walk ends at the count
    });
    return count;
} catch (const FileError&) {
    return std::nullopt;
} catch (const std::bad_alloc&) {
    return std::nullopt;
}

// Each value is the one FstTokenReader reads from the token, as the token is a number to
// its end; where the number ends, or null when it does not start the token. Values are
// stored before the token's end is checked, as a refused token makes all of them void.
const char* FsdPartsReader::ConvertToken(const Layout& layout, std::int64_t index, const char* token,
                                         const char* last, const Target& target) const {
    const std::int64_t pointValues = layout.pointValues;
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

bool FsdPartsReader::FilePiece::Read(Span span) {
    const auto count = static_cast<std::size_t>(span.end - span.begin);
    bytes.resize(count);
    at = span.begin;
    return file.Seek(span.begin) && file.Read(bytes.data(), static_cast<int>(count)) == static_cast<int>(count);
}

const char* FsdPartsReader::FilePiece::At(off_t offset) const {
    return bytes.data() + (offset - at);
}
