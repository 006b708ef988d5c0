#pragma once

#include <QImage>
#include <memory>

class FstShape;

// Large textured shapes made in memory as the readers fill them, the texture positions
// from 0 to 1 (drawn with a texture scale of 1): for the simplified copy's likeness to its
// shape and for the benchmarks of its frames.
class ScanShapes {
public:
    // n x n cells of two triangles each over a wavy square of side 300 in the plane z = 0,
    // the texture spread over all of it.
    static std::unique_ptr<FstShape> Grid(int n);
    // A sphere of radius about 100 with bumps all over it: n rings of 2n cells of two
    // triangles each, the texture wrapped around it once; the points of the seam, which
    // runs from pole to pole, have a texture position on either side.
    static std::unique_ptr<FstShape> BumpySphere(int n);
    // A size x size texture of smooth colours with detail down to a few tens of pixels.
    static QImage Texture(int size);
};
