#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

#include "ByteFile.h"
#include "Plane.h"

// The points and triangles of one object of a .fsd file read on several threads. The file
// from the object's points on is cut into chunks that the threads take in turn: each chunk
// first counts the tokens that start in it; then, the tokens of the chunks before it known,
// each converts its own. With n points, token g is value g of the points below 3n, the
// plane count at 3n, and after it field (g - 3n - 1) % 5 of plane (g - 3n - 1) / 5: the
// attribute, the vertex count, then three indices.
// Only files that FstTokenReader reads the same way wherever its chunks fall are taken: no
// zero byte, no token longer than 63 bytes, no more than 64 separators before a token,
// every token a number to its last byte, every plane a triangle and every token of the
// object in the file. Any other file is refused, for the caller to read token by token.
// What is kept for the chunks grows with the chunks counted, so a file that claims more
// than it holds costs no more than what is read of it.
class FsdPartsReader {
public:
    // What the count of an object's tokens found, for the conversion.
    struct Layout {
        off_t first = 0;  // where the object's points start
        std::int64_t pointValues = 0;  // 3 × its point count
        int planeCount = 0;
        std::vector<std::int64_t> firstTokens;  // index of the first token of each chunk
    };

    // size: where the file's content ends; parts: threads to read it on.
    FsdPartsReader(std::string path, off_t size, int parts, off_t chunkBytes, const std::atomic<bool>& stop);

    // Counts the tokens from first on, where the points of an object of pointCount points
    // start; the layout when the object can be read in parts, none when not.
    std::optional<Layout> Count(off_t first, int pointCount) const;
    // Converts the object's tokens: 3 × pointCount values into points, and plane j into
    // the j-th triangle of run (PlanePool::Bytes(3) bytes each), planes[j] pointing to it.
    // False when a token is refused, the file cannot be read or stop is set first; what
    // was converted is then incomplete.
    bool Convert(const Layout& layout, double* points, Plane** planes, char* run) const;

private:
    // A piece of the file: the bytes from begin to end.
    struct Span {
        off_t begin = 0;
        off_t end = 0;
    };

    // A thread's file and the bytes of the piece of it that it is at.
    struct FilePiece {
        ByteFile file;
        std::vector<char> bytes;
        off_t at = 0;  // where bytes start in the file

        // The bytes of span; false when they cannot all be read.
        bool Read(Span span);
        const char* At(off_t offset) const;
    };

    // What the tokens of the object are converted into.
    struct Target {
        double* points;
        Plane** planes;
        char* run;
    };

    // The chunk's span: the tokens that start in it are its own.
    Span Chunk(off_t first, std::int64_t chunk) const;
    std::int64_t ChunkCount(off_t first) const;
    // Runs work(piece, chunk) on chunks 0 .. count - 1, taken in turn by the threads;
    // false when it was false for one, a read failed or stop was set.
    template <class Work>
    bool EachChunk(std::int64_t count, Work work) const;
    // The tokens that start in the chunk; -1 when it holds a zero byte or cannot be read.
    std::int64_t CountChunk(FilePiece& piece, off_t first, Span chunk) const;
    // Calls token(index, first byte, end of the bytes read) for each token of the chunk in
    // turn up to the layout's last, which returns where the token ends or null; false when
    // a token is refused or null was returned.
    template <class Token>
    bool EachToken(FilePiece& piece, const Layout& layout, std::int64_t chunk, Token token) const;
    // The token after the points' values, when it is a whole count.
    std::optional<int> FindPlaneCount(const Layout& layout) const;
    const char* ConvertToken(const Layout& layout, std::int64_t index, const char* token, const char* last,
                             const Target& target) const;

    static std::uint64_t SeparatorMarks(std::uint64_t word);
    static std::uint64_t Marks(std::uint64_t word, char c);
    static int MarkCount(std::uint64_t word);

    const std::string path;
    const off_t size;
    const int parts;
    const off_t chunkBytes;
    const std::atomic<bool>& stop;
};
