#pragma once

// One plane: a header of two ints followed, in the same block, by vertexCount point indices.
struct Plane {
    int attribute;
    int vertexCount;
    int vertices[];  // vertexCount entries

    // One block with room for count indices; Release frees it.
    static Plane* Allocate(int count);
    static void Release(Plane* plane);
};
