#pragma once

#include <cstddef>
#include <cstdint>

// Every allocation of the shape readers goes through here. A block that cannot be had
// (a negative count, a byte count that overflows, more than the process may still take by
// AvailableMemory::LeftBytes, or a refusal of the allocator) shows "Low memory!" and ends
// the process: on Linux a block far beyond the machine's memory, or a control group's
// limit, can be granted and the process killed later.
class ShapeAllocator {
public:
    // A zero-filled block of headerBytes followed by count elements of elementSize.
    static void* Allocate(std::int64_t count, std::size_t elementSize, std::size_t headerBytes = 0);
    static void Release(void* block);
    // The block of count elements of elementSize grown to newCount of them, the new ones
    // zero-filled; where that cannot be had, the process ends as in Allocate, the block
    // kept as it was until then.
    static void* Grow(void* block, std::int64_t count, std::int64_t newCount, std::size_t elementSize);
    // For work that can go without the block: a zero-filled block of count elements, or
    // null when it would take more than AvailableMemory::ShareBytes (leaving the rest to the
    // blocks that cannot go without) or cannot be had. Shows no message and
    // may be called on any thread.
    static void* TryAllocate(std::int64_t count, std::size_t elementSize);
    template <class T>
    static T* AllocateArray(std::int64_t count) {
        return static_cast<T*>(Allocate(count, sizeof(T)));
    }
    template <class T>
    static T* GrowArray(T* block, std::int64_t count, std::int64_t newCount) {
        return static_cast<T*>(Grow(block, count, newCount, sizeof(T)));
    }

    // "Low memory!" and the end of the process; std::bad_alloc on a thread that refuses
    // quietly (QuietRefusal), away from the windows. Also for storage of the readers that is
    // not had through Allocate.
    [[noreturn]] static void Fail();

private:
    static bool Fits(std::size_t bytes);
    static std::int64_t AvailableBytes();

    // Kept free for the rest of the system.
    static constexpr std::int64_t reserveBytes = 64 << 20;
    // Small blocks cost more than they ask for; the available memory is looked at again
    // after this many of them.
    static constexpr int lookInterval = 65536;

    // Bytes that the thread may still be handed before the memory left is looked at again.
    static thread_local std::int64_t budget;
    // Bytes handed out since the last look.
    static thread_local std::int64_t handedOut;
    static thread_local int allocationsSinceLook;
};
