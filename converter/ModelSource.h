#pragma once

#include <QByteArray>
#include <string>

#include "FstShape.h"

// A model read the way the viewer reads it (ModelLoad: its shape file, its texture
// coordinates and the image they name), without a window or OpenGL: what an export writes.
class ModelSource {
public:
    // Reads the model that path names. False, with a message on standard error, when its
    // shape file cannot be read; a texture that cannot be used is told and left out.
    bool Load(const std::string& path);
    // Frees the points, planes and texture coordinates once they are written elsewhere.
    void ReleaseShape();
    // Whether plane i is a triangle with texture coordinates of its own.
    bool Textured(int plane) const;
    // Whether every corner of plane i is one of the points, with finite coordinates.
    bool Valid(int plane) const;

    FstShape shape;
    // The image as the texture-coordinate file names it and as found; empty without one.
    std::string imageName;
    std::string imagePath;
    QByteArray imageBytes;
    // The image's format as Qt names it ("png", "jpeg", ...).
    QByteArray imageFormat;

private:
    void TakeImage(const std::string& name, const std::string& found);
};
