#pragma once

#include <vector>

#include "FstShape.h"

// Fills a shape the way the readers do, with the shape's own allocator, so that its
// destructor releases what a test gives it.
class TestShape {
public:
    static void SetPoints(FstShape& shape, const std::vector<double>& xyz);
    static void SetPlanes(FstShape& shape, const std::vector<std::vector<int>>& planes);
    static void SetTexCoords(FstShape& shape, const std::vector<PlaneTexCoords>& records);
};
