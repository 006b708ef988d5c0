#include "ModelLoad.h"

#include <limits>
#include <utility>

#include "ByteFile.h"
#include "FstShape.h"
#include "GlView.h"
#include "ModelPaths.h"
#include "TextureImage.h"
#include "WindowServices.h"

namespace {

// The image's width and height as the texture takes it, or (0, 0) when it cannot be used,
// which the user has been told. Through the view, which makes it its texture; without one,
// decoded by the same rules into image, with what the caller holds afterwards counted.
std::pair<int, int> TextureSize(GlView* view, const std::string& imagePath,
                                const TextureImage::Afterwards& afterwards, TextureImage& image) {
    std::pair<int, int> size(0, 0);
    if (view != nullptr) {
        view->LoadTexture(view->textureName, size, imagePath);
        return size;
    }
    if (image.Open(imagePath, std::numeric_limits<int>::max(), afterwards) && image.CheckDepth())
        size = {image.width, image.height};
    else
        image.pixels = {};
    return size;
}

}  // namespace

std::unique_ptr<ModelRead> ModelLoad::StartRead(const std::string& path) {
    const std::string baseName = ModelPaths::BaseName(path);
    return std::make_unique<ModelRead>(ModelPaths::ModelFile(path, baseName, "fsd"),
                                       ModelPaths::ModelFile(path, baseName, "tx"));
}

ModelLoad ModelLoad::Run(FstShape& shape, GlView* view, const std::string& path, std::unique_ptr<ModelRead> read,
                         const TextureImage::Afterwards& afterwards) {
    ModelLoad load;
    const std::string baseName = ModelPaths::BaseName(path);
    const std::string fsdPath = ModelPaths::ModelFile(path, baseName, "fsd");
    const std::string txPath = ModelPaths::ModelFile(path, baseName, "tx");
    // A shape file that cannot be opened ends the load with the reason: the shape, the
    // texture and the caption stay those of the model on show.
    ByteFile probe;
    if (!probe.OpenFile(fsdPath)) {
        WindowServices::MessageBox("Cannot open file " + fsdPath + ": " + probe.OpenFailure());
        return load;
    }
    probe.Close();
    load.opened = true;
    // The files are read on other threads (in the viewer, from the program's start on)
    // while this one shows their progress and, once the shape is in, decodes the image.
    if (!read || read->FsdPath() != fsdPath || read->TxPath() != txPath)
        read = std::make_unique<ModelRead>(fsdPath, txPath);
    shape.LoadFsd(*read);

    if (shape.ReadTexCoords(txPath, -1, -1, load.imageName, read.get()) == 1) {
        load.imagePath = ModelPaths::TexturePath(load.imageName, baseName);
        const std::pair<int, int> size = TextureSize(view, load.imagePath, afterwards, load.image);
        load.textured = shape.ReadTexCoords(txPath, size.first, size.second, load.imageName, read.get()) == 1 &&
                        size.first > 0 && size.second > 0;
        if (view != nullptr)
            view->SetTextureScale(shape.GetTextureExtent());
    }

    if (view != nullptr) {
        const double z = shape.GetMean(2);
        const double y = shape.GetMean(1);
        const double x = shape.GetMean(0);
        view->SetTranslation(-x, -y, -z);
    }
    return load;
}
