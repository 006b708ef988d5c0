/*
 * Hands out planes by moving a pointer through the newest shared block and keeps all blocks on a
 * linked list for Release to free. Space is never reused before that, so planes keep the zero fill
 * of ShapeAllocator until written. A plane has no release of its own, and Release or the
 * destructor leaves pointers to it dangling.
 */
#include "PlanePool.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "ShapeAllocator.h"

PlanePool::~PlanePool() {
    Release();
}

Plane* PlanePool::Allocate(int count) {
    // A plane may take a quarter of a full block, 262142 indices with 4-byte ints, which bounds
    // the tail lost when the next one does not fit.
    const std::size_t largest = (blockBytes / 4 - sizeof(Plane)) / sizeof(int);
    if (count < 0 || static_cast<std::size_t>(count) > largest) {
        // A block of its own, which ShapeAllocator refuses for a negative count; the next
        // plane starts a new block.
        auto* plane = reinterpret_cast<Plane*>(
            NewBlock(ShapeAllocator::Allocate(count, sizeof(int), sizeof(Block) + sizeof(Plane))));
        freeBytes = 0;
        plane->vertexCount = count;
        return plane;
    }
    const std::size_t bytes = Bytes(count);
    if (bytes > freeBytes) {
        // A plane can outgrow the doubling size: 20000 indices need 80016 bytes with the link,
        // more than the first 65536.
        const std::size_t size = std::max(nextBlockBytes, sizeof(Block) + bytes);
        free = NewBlock(ShapeAllocator::Allocate(static_cast<std::int64_t>(size), 1));
        freeBytes = size - sizeof(Block);
        nextBlockBytes = std::min(2 * nextBlockBytes, blockBytes);
    }
    auto* plane = reinterpret_cast<Plane*>(free);
    free += bytes;
    freeBytes -= bytes;
    plane->vertexCount = count;
    return plane;
}

char* PlanePool::AllocateRun(int count, int vertexCount) {
    // The current shared block stays in use, as free and freeBytes are untouched.
    return NewBlock(ShapeAllocator::Allocate(count, Bytes(vertexCount), sizeof(Block)));
}

Plane* PlanePool::Grow(const Plane* plane, int count) {
    // Doubled in 64 bits to avoid overflow: 100 indices with count 1000 get room for 200. count
    // must not be below the plane's vertexCount, as all its indices are copied.
    const int room = static_cast<int>(std::min(std::int64_t{count}, 2 * std::int64_t{plane->vertexCount}));
    Plane* grown = Allocate(room);
    grown->attribute = plane->attribute;
    std::memcpy(grown->vertices, plane->vertices, sizeof(int) * static_cast<std::size_t>(plane->vertexCount));
    return grown;
}

std::size_t PlanePool::Bytes(int vertexCount) {
    return sizeof(Plane) + sizeof(int) * static_cast<std::size_t>(vertexCount);
}

// Links the block in and returns where its planes start.
char* PlanePool::NewBlock(void* memory) {
    auto* block = static_cast<Block*>(memory);
    block->previous = last;
    last = block;
    return reinterpret_cast<char*>(block + 1);
}

void PlanePool::Release() {
    // The link lies inside the block, so last moves on before the block is freed.
    while (last != nullptr)
        ShapeAllocator::Release(std::exchange(last, last->previous));
    free = nullptr;
    freeBytes = 0;
    nextBlockBytes = firstBlockBytes;
}

void PlanePool::Swap(PlanePool& other) {
    std::swap(last, other.last);
    std::swap(free, other.free);
    std::swap(freeBytes, other.freeBytes);
    std::swap(nextBlockBytes, other.nextBlockBytes);
}
