#pragma once

#include <string>
#include <string_view>

#include "Plane.h"
#include "PlaneTexCoords.h"

class FstTokenReader;
class GlView;
class ProgDlg;

// The shape on show: points, planes that index them, and per-plane texture coordinates.
class FstShape {
public:
    FstShape() = default;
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
    // Reads a .tx file: with a negative width only its first line (the image name);
    // otherwise all texture coordinates. 2 cannot open, 1 done, 0 count mismatch.
    int ReadTexCoords(std::string path, int width, int height, std::string& imageName);
    // Draws the planes (bit 4), lines (bit 1) and points (bit 2) inside a frame of view.
    void Draw(GlView& view, int displayFlags) const;

    int pointCount = 0;
    int planeCount = 0;
    Plane** planes = nullptr;
    double* points = nullptr;
    int texCoordCount = 0;
    PlaneTexCoords* texCoords = nullptr;
    double textureExtent = 1.0;

private:
    void ReleasePlanes();
    void ReadPoints(FstTokenReader& reader, ProgDlg& progress);
    void ReadPlanes(FstTokenReader& reader, ProgDlg& progress);
    static void ReadTexCoordLine(std::string_view line, double numbers[6]);
    static void ShowProgress(ProgDlg& progress);
    static std::string FormatCount(const char* format, int count);
};
