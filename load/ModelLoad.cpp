#include "ModelLoad.h"

#include <limits>
#include <utility>

#include "ByteFile.h"
#include "FstShape.h"
#include "ModelPaths.h"
#include "Voice.h"

std::unique_ptr<ModelRead> ModelLoad::StartRead(const std::string& path) {
    const std::string baseName = ModelPaths::BaseName(path);
    return std::make_unique<ModelRead>(ModelPaths::ModelFile(path, baseName, "fsd"),
                                       ModelPaths::ModelFile(path, baseName, "tx"));
}

bool ModelLoad::ReadShape(FstShape& shape, const std::string& path, std::unique_ptr<ModelRead> started) {
    const std::string baseName = ModelPaths::BaseName(path);
    const std::string fsdPath = ModelPaths::ModelFile(path, baseName, "fsd");
    const std::string txPath = ModelPaths::ModelFile(path, baseName, "tx");
    // A shape file that cannot be opened ends the load with the reason: the shape, the
    // texture and the caption stay those of the model on show.
    ByteFile probe;
    if (!probe.OpenFile(fsdPath)) {
        Voice::Program().Tell("Cannot open file " + fsdPath + ": " + probe.OpenFailure());
        return false;
    }
    probe.Close();
    opened = true;
    // The files are read on other threads (in the viewer, from the program's start on)
    // while this one shows their progress and, once the shape is in, takes the image.
    read = std::move(started);
    if (!read || read->FsdPath() != fsdPath || read->TxPath() != txPath)
        read = std::make_unique<ModelRead>(fsdPath, txPath);
    shape.LoadFsd(*read);
    texCoordFile = shape.ReadTexCoords(txPath, -1, -1, imageName, read.get()) == 1;
    if (texCoordFile)
        imagePath = ModelPaths::TexturePath(imageName, baseName);
    return true;
}

void ModelLoad::ReadTexCoords(FstShape& shape, std::pair<int, int> size) {
    textured = shape.ReadTexCoords(read->TxPath(), size.first, size.second, imageName, read.get()) == 1 &&
               size.first > 0 && size.second > 0;
}

void ModelLoad::DecodeTexture(FstShape& shape, const TextureImage::Afterwards& afterwards) {
    std::pair<int, int> size(0, 0);
    if (image.Open(imagePath, std::numeric_limits<int>::max(), afterwards) && image.CheckDepth())
        size = {image.width, image.height};
    else
        image.pixels = {};
    ReadTexCoords(shape, size);
}
