#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "Plane.h"
#include "PlanePool.h"
#include "PlaneTexCoords.h"

class FsdPartsReader;
class FstTokenReader;
class GlView;
class ModelRead;
class Progress;

// The shape on show: points, planes that index them, and per-plane texture coordinates.
class FstShape {
public:
    FstShape();
    ~FstShape();
    FstShape(const FstShape&) = delete;
    FstShape& operator=(const FstShape&) = delete;

    // Mean of one coordinate (0 x, 1 y, 2 z) over the points where it is finite; 0.0 for
    // another axis and when there are none.
    double GetMean(int axis) const;
    int GetPlaneCount() const;
    int GetPointCount() const;
    double GetTextureExtent() const;

    // Reads a .fsd file into the points and planes; the point count, or 0 when the file
    // cannot be opened or is not an FST file.
    int LoadFsd(const std::string& path);
    // The same with the shape file of a read already under way (ModelRead).
    int LoadFsd(ModelRead& read);
    // The objects of a .fsd file after its first line, with the progress calls made on a
    // Progress or kept by a ShapeReadProgress; how many were read. With parts, the
    // last object is read with it when it can be, with the same result.
    template <class Progress>
    int ReadObjects(FstTokenReader& reader, Progress& progress, FsdPartsReader* parts = nullptr);
    // The points and planes of source in place of these; source is left without any.
    void TakePointsAndPlanes(FstShape& source);
    // No points and no planes.
    void Empty();
    // Reads a .tx file: with a negative width only its first line (the image name);
    // otherwise all texture coordinates. 2 cannot open, 1 done, 0 count mismatch.
    // read, when given, is a read already under way whose .tx file is path: both passes
    // take what it read.
    int ReadTexCoords(std::string path, int width, int height, std::string& imageName,
                      ModelRead* read = nullptr);
    // The six numbers of a plane line as they stand, in the order of the record's fields.
    static PlaneTexCoords ReadTexCoordLine(std::string_view line);
    // The passes of a frame in the order Draw draws them, each named by its display flag
    // (DisplayFlags): planes, lines, points.
    static const int drawPasses[3];
    // Draws the planes, lines and points that displayFlags names (DisplayFlags) inside a
    // frame of view.
    void Draw(GlView& view, int displayFlags) const;
    // The part of one pass from item first up to, not including, item last (planes, or
    // points for the points): drawn in parts that follow each other, the pass gives the
    // same pixels as drawn whole.
    void DrawPass(GlView& view, int pass, int first, int last) const;
    // The items that a pass runs over.
    int PassLength(int pass) const;
    // Draws the three-vertex planes in one plain colour, lit, inside a frame of view: the
    // form of a shape that has no texture.
    void DrawPlain(GlView& view) const;
    // The progress of a counting reader, shown by the program's Voice: range 0 .. 100,
    // position 0, step 1.
    static std::unique_ptr<Progress> ShowProgress();

    int pointCount = 0;
    int planeCount = 0;
    Plane** planes = nullptr;
    // Where the planes that planes points to live.
    PlanePool planePool;
    double* points = nullptr;
    int texCoordCount = 0;
    PlaneTexCoords* texCoords = nullptr;
    double textureExtent = 1.0;

private:
    void ReleasePlanes();
    template <class Progress>
    bool ReadObject(FstTokenReader& reader, bool first, Progress& progress, FsdPartsReader* parts);
    template <class Progress>
    bool ReadInParts(FstTokenReader& reader, int count, FsdPartsReader& parts, Progress& progress);
    // New arrays of room points or planes in place of the shape's, and the stage of count
    // of them named.
    template <class Progress>
    void StartPoints(int count, int room, Progress& progress);
    template <class Progress>
    void StartPlanes(int count, int room, Progress& progress);
    // The arrays twice as large, up to count. The arrays read token by token start with
    // room for what the bytes left in the file can hold at most (a value takes a byte and
    // a separator), so that a count that the file does not back costs nothing; they grow
    // should a file give more.
    void GrowPoints(int count);
    void GrowPlanes(int count);
    template <class Progress>
    bool ReadPoints(FstTokenReader& reader, int count, Progress& progress);
    // One step of the bar, the threshold raised by step, messages pumped.
    template <class Progress>
    static void Step(Progress& progress, double& threshold, double step);
    // The indices a plane of vertexCount starts with room for: no more than the bytes left
    // in the file can hold (a negative count stays, for the pool to refuse).
    static int IndexRoom(const FstTokenReader& reader, int vertexCount);
    template <class Progress>
    bool ReadPlanes(FstTokenReader& reader, int count, Progress& progress);
    static std::string FormatCount(const char* format, int count);
};
