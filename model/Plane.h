#pragma once

// One plane: a header of two ints followed, in the same block, by vertexCount point indices.
// Planes are made by a shape's PlanePool.
struct Plane {
    int attribute;
    int vertexCount;
    int vertices[];  // vertexCount entries
};
