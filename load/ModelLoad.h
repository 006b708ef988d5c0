#pragma once

#include <memory>
#include <string>
#include <utility>

#include "ModelRead.h"
#include "TextureImage.h"

class FstShape;

// The load of one model's files, the same for the viewer, vantiro-render and
// vantiro-convert: the .fsd and .tx files found from the path (ModelPaths), read once on
// other threads where they can be (ModelRead), the texture image found by the name the .tx
// file gives and taken by the texture rules of TextureImage, with the same messages. In
// two steps, around the texture, which the caller takes: into a view (GlView::LoadModel),
// or decoded here (DecodeTexture).
class ModelLoad {
public:
    // Reads the shape of the model that path names into shape, and the first line of its
    // .tx file. read: a read of the model's files already under way (StartRead), taken
    // when it reads this model's files; otherwise the load starts its own. False, with
    // "Cannot open file" told, when the shape file cannot be opened: the shape is as it
    // was. A file error in the middle of a read reaches the caller.
    bool ReadShape(FstShape& shape, const std::string& path, std::unique_ptr<ModelRead> read = nullptr);
    // After ReadShape, with a .tx file: the texture coordinates for an image of size, (0, 0)
    // when it cannot be used.
    void ReadTexCoords(FstShape& shape, std::pair<int, int> size);
    // After ReadShape, with a .tx file, for a program without OpenGL: the image decoded by
    // the texture rules into image (no pixels when it cannot be used), afterwards counting
    // what the caller holds beside it, then ReadTexCoords.
    void DecodeTexture(FstShape& shape, const TextureImage::Afterwards& afterwards);
    // The read of the files of the model that path names, started.
    static std::unique_ptr<ModelRead> StartRead(const std::string& path);

    // False when the shape file cannot be opened.
    bool opened = false;
    // The .tx file opened: the image is named, and the texture is the caller's to take.
    bool texCoordFile = false;
    // The shape got texture coordinates that match it and an image to go with them.
    bool textured = false;
    // The image as the .tx file names it, and as found; empty without a .tx file.
    std::string imageName;
    std::string imagePath;
    // After DecodeTexture: the decoded image; no pixels when it cannot be used.
    TextureImage image;

private:
    std::unique_ptr<ModelRead> read;
};
