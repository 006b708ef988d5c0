/*
 * Gives a plane a zero-filled block of its own, header and indices together, freed by Release.
 */
#include "Plane.h"

#include "ShapeAllocator.h"

Plane* Plane::Allocate(int count) {
    auto* plane = static_cast<Plane*>(ShapeAllocator::Allocate(count, sizeof(int), sizeof(Plane)));
    plane->vertexCount = count;
    return plane;
}

void Plane::Release(Plane* plane) {
    ShapeAllocator::Release(plane);
}
