#pragma once

#include <string>

class FileReplacement;
class ImportShape;
class Progress;

// The FST files of an imported shape: the .fsd file with its one object (the points, then
// the planes, each with attribute 0), and the .tx file that names the image and gives
// each plane its corners' pixel positions. Numbers are written in the shortest form that
// reads back as the same float; the text goes out in blocks, the progress moving over
// them.
class FstWriter {
public:
    FstWriter(const ImportShape& shape, Progress& progress);

    // False when the file could not take it.
    bool WriteShape(FileReplacement& file) const;
    // imageName on the first line; the pixel positions of the textured triangles in an
    // image of width x height; every other plane with a position that no texture has
    // (see below). False when the file could not take it.
    bool WriteTexCoords(FileReplacement& file, const std::string& imageName, int width, int height) const;

    // The line of a plane without texture: its y beyond every image by so far that the
    // readers of .tx files take it for no texture position (ModelSource::Textured), and
    // its x at 0, so that it leaves the extent of the others as it is.
    static constexpr const char* untexturedLine = "0 1e30 0 1e30 0 1e30\n";

private:
    const ImportShape& shape;
    Progress& progress;
};
