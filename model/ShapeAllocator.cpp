#include "ShapeAllocator.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#include "AvailableMemory.h"
#include "QuietRefusal.h"
#include "Voice.h"

thread_local std::int64_t ShapeAllocator::budget = 0;
thread_local std::int64_t ShapeAllocator::handedOut = 0;
thread_local int ShapeAllocator::allocationsSinceLook = 0;

void* ShapeAllocator::Allocate(std::int64_t count, std::size_t elementSize, std::size_t headerBytes) {
    constexpr std::size_t limit = std::numeric_limits<std::size_t>::max();
    if (count < 0)
        Fail();
    const auto elements = static_cast<std::size_t>(count);
    // Tested by division, as the product could wrap round and pass for a small size.
    if (elementSize != 0 && elements > (limit - headerBytes) / elementSize)
        Fail();
    const std::size_t bytes = headerBytes + elements * elementSize;
    if (!Fits(bytes))
        Fail();
    // calloc may return null for zero bytes, which would pass for a failure.
    void* block = std::calloc(bytes == 0 ? 1 : bytes, 1);
    if (block == nullptr)
        Fail();
    return block;
}

void* ShapeAllocator::TryAllocate(std::int64_t count, std::size_t elementSize) {
    if (count < 0 || elementSize == 0)
        return nullptr;
    const std::uint64_t allowed = AvailableMemory::ShareBytes();
    if (static_cast<std::uint64_t>(count) > allowed / elementSize)
        return nullptr;
    const std::size_t bytes = static_cast<std::size_t>(count) * elementSize;
    return std::calloc(bytes == 0 ? 1 : bytes, 1);
}

void* ShapeAllocator::Grow(void* block, std::int64_t count, std::int64_t newCount, std::size_t elementSize) {
    constexpr std::size_t limit = std::numeric_limits<std::size_t>::max();
    const auto elements = static_cast<std::size_t>(newCount);
    if (newCount < count || elements > limit / elementSize)
        Fail();
    const std::size_t oldBytes = static_cast<std::size_t>(count) * elementSize;
    const std::size_t bytes = elements * elementSize;
    if (!Fits(bytes - oldBytes))
        Fail();
    void* grown = std::realloc(block, bytes == 0 ? 1 : bytes);
    if (grown == nullptr)
        Fail();
    std::memset(static_cast<char*>(grown) + oldBytes, 0, bytes - oldBytes);
    return grown;
}

void ShapeAllocator::Release(void* block) {
    std::free(block);
}

void ShapeAllocator::Fail() {
    if (QuietRefusal::IsSet())
        throw std::bad_alloc();
    Voice::Program().Tell("Low memory!");
    Voice::Program().EndProcess();
}

// The memory left is read again once the blocks handed out since the last look add up to
// what was left then, or after lookInterval blocks, so that most blocks cost no system
// call. The blocks handed out since the last look count against it too: the kernel counts
// a page once it is written, and a reader may fill its arrays only after it has them all,
// so that blocks let through unfilled would pass a control group's limit together.
bool ShapeAllocator::Fits(std::size_t bytes) {
    if (bytes > static_cast<std::size_t>(std::numeric_limits<std::int64_t>::max()))
        return false;
    const auto wanted = static_cast<std::int64_t>(bytes);
    ++allocationsSinceLook;
    if (wanted > budget || allocationsSinceLook >= lookInterval) {
        budget = AvailableBytes() - reserveBytes - handedOut;
        handedOut = 0;
        allocationsSinceLook = 0;
    }
    if (wanted > budget)
        return false;
    budget -= wanted;
    handedOut += wanted;
    return true;
}

// The rule of every allocation that a file can drive: the system's available memory and
// the room under the process's and its control group's limits.
std::int64_t ShapeAllocator::AvailableBytes() {
    const std::uint64_t bytes = AvailableMemory::LeftBytes();
    constexpr auto largest = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    return static_cast<std::int64_t>(std::min(bytes, largest));
}
