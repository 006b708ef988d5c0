#pragma once

#include <memory>
#include <string>

#include "ModelRead.h"
#include "TextureImage.h"

class FstShape;
class GlView;

// What loading one model's files did. The load is the same for the viewer, vantiro-render
// and vantiro-convert: the .fsd and .tx files found from the path (ModelPaths), read once
// on other threads where they can be (ModelRead), the texture image found by the
// name the .tx file gives and taken by the texture rules of TextureImage, with the same
// messages.
class ModelLoad {
public:
    // Loads the model that path names into shape. With a view, the image becomes the
    // view's texture (GlView::LoadTexture), the view takes the shape's texture scale and is
    // centred on the shape; without one (a program without OpenGL), the image is decoded
    // by the same rules into image, afterwards counting what the caller holds beside it.
    // read: a read of the model's files already under way (StartRead), taken when it reads
    // this model's files; otherwise the load starts its own. A file error in the middle of
    // a read reaches the caller.
    static ModelLoad Run(FstShape& shape, GlView* view, const std::string& path,
                         std::unique_ptr<ModelRead> read = nullptr,
                         const TextureImage::Afterwards& afterwards = {});
    // The read of the files of the model that path names, started.
    static std::unique_ptr<ModelRead> StartRead(const std::string& path);

    // False when the shape file cannot be opened: the user has been told, and the shape
    // and the view are as they were.
    bool opened = false;
    // The shape got texture coordinates that match it and an image to go with them.
    bool textured = false;
    // The image as the .tx file names it, and as found; empty without a .tx file.
    std::string imageName;
    std::string imagePath;
    // Without a view: the decoded image; no pixels when it cannot be used.
    TextureImage image;
};
