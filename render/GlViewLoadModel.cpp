#include "FstShape.h"
#include "GlView.h"
#include "ModelLoad.h"

// The image becomes the view's texture between the two passes over the .tx file.
ModelLoad GlView::LoadModel(FstShape& shape, const std::string& path, std::unique_ptr<ModelRead> read) {
    ModelLoad load;
    if (!load.ReadShape(shape, path, std::move(read)))
        return load;
    if (load.texCoordFile) {
        std::pair<int, int> size;
        LoadTexture(textureName, size, load.imagePath);
        load.ReadTexCoords(shape, size);
        SetTextureScale(shape.GetTextureExtent());
    }
    const double z = shape.GetMean(2);
    const double y = shape.GetMean(1);
    const double x = shape.GetMean(0);
    SetTranslation(-x, -y, -z);
    return load;
}
