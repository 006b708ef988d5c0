#pragma once

#include <cstdint>
#include <vector>

// Points told apart by the bits of their single-precision coordinates: each distinct
// point kept once, numbered in the order it was first added. Formats that give each
// corner its own vertex (OBJ, STL as Assimp reads them) come back to shared points.
class PointTable {
public:
    // The number of the point, which is added when it is new.
    std::uint32_t Add(float x, float y, float z);
    std::size_t Count() const;

    // x, y, z of each point in turn.
    std::vector<float> coordinates;

private:
    std::size_t Slot(const float* point) const;
    void Grow();

    // The number of the point in each slot plus one; 0 for a free slot. Open addressing,
    // at most half full.
    std::vector<std::uint32_t> slots = std::vector<std::uint32_t>(1024, 0);
};
