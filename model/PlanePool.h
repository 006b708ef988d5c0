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
    static constexpr std::size_t blockBytes = 4 << 20;

    char* NewBlock(void* memory);

    Block* last = nullptr;
    char* free = nullptr;
    std::size_t freeBytes = 0;
};
