#pragma once

#include <string>

// The model of the start-up benchmarks, written into a folder: a grid of 708 x 708 points
// (about a million triangles) unless told another size, as grid.fsd and grid.tx, the same mesh as grid.obj with
// grid.mtl, and its texture grid.png, a 1024 x 1024 8-bit grey image.
class StartupModel {
public:
    static constexpr int gridSize = 708;
    // Every grey level of the texture lies in this range, and so does every average of
    // them: a pixel of the model can be told from the grey background (128) and from
    // black and white.
    static constexpr int darkest = 34;
    static constexpr int lightest = 110;

    explicit StartupModel(std::string folder, int grid = gridSize);

    // False when a file cannot be written.
    bool Write() const;
    // Writes the model and makes its folder the current one, where the programs look for
    // the texture first; false when either cannot be done.
    bool WriteAndEnter() const;
    std::string FsdPath() const;
    std::string ObjPath() const;

    std::string folder;
    int grid;

private:
    bool WriteImage(const std::string& path) const;
};
