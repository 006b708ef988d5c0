/*
 * Keeps each distinct point once in a flat coordinate array and finds it again through a hash
 * table that holds only point numbers. Add probes from the slot that Slot computes, and Grow
 * rebuilds the slots from the coordinates. The number of slots must stay a power of two, as
 * masking stands in for the modulo.
 */
#include "PointTable.h"

#include <bit>
#include <cstring>

namespace {

std::uint64_t Mix(std::uint64_t h) {
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    return h ^ (h >> 33);
}

}  // namespace

// -0 is taken as 0, so that the two are one point as they are one place.
std::uint32_t PointTable::Add(float x, float y, float z) {
    const float point[3] = {x + 0.0f, y + 0.0f, z + 0.0f};
    std::size_t slot = Slot(point);
    const std::size_t mask = slots.size() - 1;
    // Ends because at least one slot is free: the table is at most half full between calls.
    for (; slots[slot] != 0; slot = (slot + 1) & mask)
        if (std::memcmp(&coordinates[3 * std::size_t(slots[slot] - 1)], point, sizeof point) == 0)
            return slots[slot] - 1;
    const auto number = static_cast<std::uint32_t>(Count());
    coordinates.insert(coordinates.end(), point, point + 3);
    slots[slot] = number + 1;
    // With 1024 slots, the 513th point gives 1026 > 1024 and doubles them; numbers already handed
    // out stay valid.
    if (2 * Count() > slots.size())
        Grow();
    return number;
}

std::size_t PointTable::Count() const {
    return coordinates.size() / 3;
}

std::size_t PointTable::Slot(const float* point) const {
    const std::uint64_t h = Mix(std::bit_cast<std::uint32_t>(point[0]) ^
                                (std::uint64_t(std::bit_cast<std::uint32_t>(point[1])) << 32)) ^
                            Mix(std::bit_cast<std::uint32_t>(point[2]));
    return static_cast<std::size_t>(h) & (slots.size() - 1);
}

void PointTable::Grow() {
    std::vector<std::uint32_t> old(slots.size() * 2, 0);
    old.swap(slots);
    const std::size_t mask = slots.size() - 1;
    for (std::uint32_t number : old) {
        if (number == 0)
            continue;
        // The old entries are distinct points, so the first free slot will do without comparing.
        std::size_t slot = Slot(&coordinates[3 * std::size_t(number - 1)]);
        while (slots[slot] != 0)
            slot = (slot + 1) & mask;
        slots[slot] = number;
    }
}
