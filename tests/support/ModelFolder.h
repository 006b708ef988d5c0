#pragma once

#include <string>

#include "ScratchFolder.h"

// A folder of model files made for one test.
class ModelFolder : public ScratchFolder {
public:
    // A square of two triangles facing the camera, centred on (x, y, z), 2 * half across.
    void WriteSquare(const std::string& baseName, const std::string& imageName,
                     double x = 0, double y = 0, double z = 0, double half = 100) const;
    // The square's .tx file for an image of width x height pixels, with count planes.
    void WriteSquareTx(const std::string& baseName, const std::string& imageName,
                       int width, int height, int count = 2) const;
    // A square 300 units across of n x n cells, two triangles each, turned by turn degrees
    // in its plane about its middle; with an image name, a .tx file that spreads an image
    // of 256 x 256 pixels over the whole square.
    void WriteGrid(const std::string& baseName, int n, const std::string& imageName = "", double turn = 0.0) const;
};
