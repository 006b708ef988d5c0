#pragma once

#include <cstddef>

#include "Plane.h"

// The planes of one shape, carved one after the other out of large blocks that are
// released together: one allocation for tens of thousands of planes instead of one each,
// and no allocator overhead per plane. Each plane keeps its one-block layout.
class PlanePool {
public:
    PlanePool() = default;
    ~PlanePool();
    PlanePool(const PlanePool&) = delete;
    PlanePool& operator=(const PlanePool&) = delete;

    // A zero-filled plane with room for count indices and vertexCount set to count; it
    // lives until Release. A block that cannot be had ends the process with "Low memory!"
    // (ShapeAllocator), as a negative count does.
    Plane* Allocate(int count);
    // Room for count planes of vertexCount indices each, one after the other in a
    // zero-filled block of their own, Bytes(vertexCount) each, for the caller to fill in;
    // they live until Release. A block that cannot be had ends the process as in Allocate.
    char* AllocateRun(int count, int vertexCount);
    // A plane with twice the room of plane, up to count indices, holding its attribute and
    // indices; plane's room stays taken until Release. For a plane given the room that the
    // bytes left in its file could hold, when the file gives more (it grew as it was read).
    Plane* Grow(const Plane* plane, int count);
    // The bytes of a plane of vertexCount indices.
    static std::size_t Bytes(int vertexCount);
    // Frees every plane handed out.
    void Release();
    // Exchanges the planes of the two pools.
    void Swap(PlanePool& other);

private:
    // Each block starts with a link to the one allocated before it.
    struct Block {
        Block* previous;
    };

    // Room for about 200,000 triangles a block. Larger planes get a block of their own.
    // The blocks start small and double up to that size, so that a shape of a few planes
    // (a file can hold tens of thousands of objects, each read into the shape in turn)
    // takes a few pages.
    static constexpr std::size_t blockBytes = 4 << 20;
    static constexpr std::size_t firstBlockBytes = 64 << 10;

    char* NewBlock(void* memory);

    Block* last = nullptr;
    char* free = nullptr;
    std::size_t freeBytes = 0;
    std::size_t nextBlockBytes = firstBlockBytes;
};
