#pragma once

#include <string>

// Writes large test models: gridSize x gridSize points on a wavy surface, two triangles
// per grid cell, and a matching .tx file whose pixel positions spread the image over the
// whole grid.
class ModelGenerator {
public:
    explicit ModelGenerator(int gridSize);

    int PointCount() const;
    int PlaneCount() const;

    // basePath + ".fsd" and basePath + ".tx"; false when a file cannot be written.
    bool Write(const std::string& basePath, const std::string& imageName) const;
    bool WriteFsd(const std::string& path) const;
    bool WriteTx(const std::string& path, const std::string& imageName) const;

    // Coordinates of point index (points row by row).
    void Point(int index, double xyz[3]) const;
    // Where point index lies in the image, in pixels from its top-left corner.
    void Pixel(int index, double& x, double& y) const;
    // Point indices of triangle k (two per cell, cells row by row).
    void Triangle(int k, int corners[3]) const;

    int gridSize;
    int imageWidth = 1024;
    int imageHeight = 1024;
    double span = 200.0;       // width and depth of the grid
    double waveHeight = 10.0;  // amplitude of the surface's waves
};
