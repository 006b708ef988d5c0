#pragma once

#include <QByteArray>
#include <cstdint>
#include <string>

#include "FstShape.h"

class TextureImage;

// A model read the way the viewer reads it (ModelLoad: its shape file, its texture
// coordinates and the image they name), without a window or OpenGL: what an export writes.
class ModelSource {
public:
    // Reads the model that path names. False, with a message on standard error, when its
    // shape file cannot be read; a texture that cannot be used is told and left out.
    bool Load(const std::string& path);
    // Frees the points, planes and texture coordinates once they are written elsewhere.
    void ReleaseShape();
    // The formats hold single-precision numbers, and the face normals that STL holds and
    // readers work out are products of two coordinates' differences: coordinates beyond
    // this bound would make them infinite.
    static constexpr double largestCoordinate = 1e18;

    // Whether plane i is a triangle with texture coordinates of its own, none beyond
    // largestCoordinate.
    bool Textured(int plane) const;
    // Whether every corner of plane i is one of the points, with no coordinate beyond
    // largestCoordinate.
    bool Valid(int plane) const;
    // The extension for the image file written beside an export: the found file's where
    // its bytes are written as found and it has one, else the format's (".png").
    std::string ImageExtension() const;

    FstShape shape;
    // The image as the texture-coordinate file names it and as found; empty without one.
    std::string imageName;
    std::string imagePath;
    // The image file to write beside an export: the file as found, or, where the file
    // holds far more than its image, the decoded image as PNG.
    QByteArray imageBytes;
    // The format of imageBytes as Qt names it ("png", "jpeg", ...).
    QByteArray imageFormat;
    // Whether imageBytes are the file's bytes as found.
    bool imageAsFound = false;
    // The image as a PNG or JPEG file, the formats glTF holds.
    QByteArray embeddedBytes;
    QByteArray embeddedFormat;

private:
    void TakeTexture(const std::string& name, const std::string& found, const TextureImage& image);
    // Takes the image's bytes from the file found, or from the decoded image; false, with
    // the viewer's message, when the bytes cannot be had.
    bool TakeImage(const std::string& found, std::uint64_t fileBytes, const TextureImage& image);
};
