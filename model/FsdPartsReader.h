#pragma once

#include <atomic>
#include <cstdint>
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
class FsdPartsReader {
public:
    // size: the file's size; parts: threads to read it on.
    FsdPartsReader(std::string path, off_t size, int parts, off_t chunkBytes, const std::atomic<bool>& stop);

    // Counts the tokens from first on, where the points of an object of pointCount points
    // start; true when the object can be read in parts, its plane count then PlaneCount().
    bool Count(off_t first, int pointCount);
    int PlaneCount() const;
    // Converts the object's tokens after a Count that was true: 3 × pointCount values into
    // points, and plane j into the j-th triangle of run (PlanePool::Bytes(3) bytes each),
    // planes[j] pointing to it. False when a token is refused, the file cannot be read or
    // stop is set first; what was converted is then incomplete.
    bool Convert(double* points, Plane** planes, char* run);

private:
    struct Chunk {
        off_t begin = 0;  // the chunk holds the tokens that start in begin .. end
        off_t end = 0;
        std::int64_t tokens = 0;
        std::int64_t firstToken = 0;  // index of its first token
    };

    // A thread's file and the bytes of the chunk it is at.
    struct Window {
        ByteFile file;
        std::vector<char> bytes;
        off_t at = 0;  // where bytes start in the file

        // The bytes from .. to of the file; false when they cannot all be read.
        bool Read(off_t from, off_t to);
        const char* At(off_t offset) const;
    };

    // What the tokens of the object are converted into.
    struct Target {
        double* points;
        Plane** planes;
        char* run;
    };

    // Runs work(window, chunk) on every chunk, the chunks shared out among the threads;
    // false when it was false for one, a read failed or stop was set.
    template <class Work>
    bool EachChunk(Work work);
    bool CountChunk(Window& window, Chunk& chunk) const;
    // Calls token(index, first byte, end of the bytes read) for each token of the chunk in
    // turn, which returns where the token ends or null; false when a token is refused or
    // null was returned.
    template <class Token>
    bool EachToken(Window& window, const Chunk& chunk, Token token) const;
    bool FindPlaneCount();
    const char* ConvertToken(std::int64_t index, const char* token, const char* last, const Target& target) const;

    static bool IsSeparator(char c);
    static std::uint64_t Marks(std::uint64_t word, char c);
    static int MarkCount(std::uint64_t word);

    const std::string path;
    const off_t size;
    const int parts;
    const off_t chunkBytes;
    const std::atomic<bool>& stop;
    std::vector<Chunk> chunks;
    std::int64_t pointValues = 0;
    int planeCount = 0;
};
