#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "Plane.h"
#include "PlanePool.h"
#include "PlaneTexCoords.h"

class FsdPrefetch;
class FstTokenReader;
class GlView;
class ProgDlg;
class TexCoordPrefetch;

// The shape on show: points, planes that index them, and per-plane texture coordinates.
class FstShape {
public:
    FstShape();
    virtual ~FstShape();
    FstShape(const FstShape&) = delete;
    FstShape& operator=(const FstShape&) = delete;

    // Mean of one coordinate (0 x, 1 y, 2 z) over all points; 0.0 for another axis,
    // NaN when there are no points.
    double GetMean(int axis) const;
    int GetPlaneCount() const;
    int GetPointCount() const;
    double GetTextureExtent() const;

    // Reads a .fsd file into the points and planes; the point count, or 0 when the file
    // cannot be opened or is not an FST file.
    int LoadFsd(const std::string& path);
    // Takes a read of a .fsd file under way (FsdPrefetch::Start): the next LoadFsd of the
    // same, unchanged file takes its points and planes from there. Ends one taken before.
    void LoadFsdAhead(std::unique_ptr<FsdPrefetch> read);
    // Reads a .tx file: with a negative width only its first line (the image name);
    // otherwise all texture coordinates. 2 cannot open, 1 done, 0 count mismatch.
    int ReadTexCoords(std::string path, int width, int height, std::string& imageName);
    // Starts reading the plane lines of a .tx file on a thread of its own
    // (TexCoordPrefetch::Start), unless a read of the same path is under way: the next
    // full pass of ReadTexCoords over the same, unchanged file takes its numbers from
    // there. Ends a read of another file.
    void ReadTexCoordsAhead(const std::string& path);
    // Takes a read of a .tx file under way in place of one taken or started before.
    void ReadTexCoordsAhead(std::unique_ptr<TexCoordPrefetch> read);
    // The six numbers of a plane line as they stand, in the order of the record's fields.
    static PlaneTexCoords ReadTexCoordLine(std::string_view line);
    // Draws the planes (bit 4), lines (bit 1) and points (bit 2) inside a frame of view.
    void Draw(GlView& view, int displayFlags) const;
    // Draws the three-vertex planes in one plain colour, lit, inside a frame of view: the
    // form of a shape that has no texture.
    void DrawPlain(GlView& view) const;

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
    friend class FsdPrefetch;  // reads with the same operations

    std::unique_ptr<FsdPrefetch> fsdAhead;
    std::unique_ptr<TexCoordPrefetch> texCoordsAhead;

    void ReleasePlanes();
    // The objects after the first line, with the progress calls made on a ProgDlg or kept
    // in a ProgressLog; how many were read.
    template <class Progress>
    int ReadObjects(FstTokenReader& reader, Progress& progress);
    template <class Progress>
    void ReadPoints(FstTokenReader& reader, Progress& progress);
    template <class Progress>
    void ReadPlanes(FstTokenReader& reader, Progress& progress);
    void TakeReadAhead(FsdPrefetch& ahead);
    static void ShowProgress(ProgDlg& progress);
    static std::string FormatCount(const char* format, int count);
};
