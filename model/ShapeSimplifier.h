#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <thread>

class FstShape;

// A shape like another with far fewer triangles, for frames that must be quick: the points
// are clustered on a grid of cubic cells (smaller ones where the texture bends hard), each
// cell keeps the point nearest the mean of its points, and a triangle whose corners fall
// in three different cells is kept once for those cells, each corner with the texture
// position that its cell's point has (GridClustering::MakeShape).
// The kept points are points of the shape, so the simplified shape lies where the shape
// lies and its box is the shape's to within one cell.
// Only three-vertex planes are kept. Built on a thread of its own by Start, or in place by
// Build; the shape it is built from must stay as it is until the build has ended.
class ShapeSimplifier {
public:
    // The simplified shape takes at most this share of the bytes of the shape's arrays.
    static constexpr double memoryShare = 0.1;

    ShapeSimplifier() = default;
    ~ShapeSimplifier();
    ShapeSimplifier(const ShapeSimplifier&) = delete;
    ShapeSimplifier& operator=(const ShapeSimplifier&) = delete;

    // Drops the shape built before and starts building one of about targetPlanes
    // triangles from source on another thread.
    void Start(const FstShape& source, int targetPlanes);
    // The shape that Start built, once it is done; null before, and when none was made.
    const FstShape* Result() const;
    // Ends a build under way and drops the shape built.
    void Stop();

    // A shape of at most targetPlanes triangles (fewer when memoryShare of the shape's
    // arrays holds fewer), the grid as fine as allows; null when stop was set, when no
    // triangle stays whole, or when the memory for it cannot be had.
    static std::unique_ptr<FstShape> Build(const FstShape& source, int targetPlanes,
                                           const std::atomic<bool>& stop);
    // The bytes of a shape's points, plane pointers, planes and texture coordinates.
    static std::size_t ArrayBytes(const FstShape& shape);

private:
    std::thread thread;
    std::atomic<bool> stopping = false;
    std::atomic<bool> done = false;
    std::unique_ptr<FstShape> result;
};
