#include <QScopeGuard>
#include <cstdio>

#include "ModelPaths.h"
#include "ViewerDlg.h"

namespace {

std::string Caption(const std::string& displayName, int planes, int points) {
    const char* format = "Object %s consists of %i planes (%i points)";
    const int length = std::snprintf(nullptr, 0, format, displayName.c_str(), planes, points);
    std::string text(static_cast<std::size_t>(length), '\0');
    std::snprintf(text.data(), text.size() + 1, format, displayName.c_str(), planes, points);
    return text;
}

}  // namespace

void ViewerDlg::LoadModel(std::string path) {
    loading = true;
    const auto loaded = qScopeGuard([this] { loading = false; });

    LoadModelFiles(shape, view, path);

    const std::size_t slash = path.find_last_of("/\\");
    const std::string displayName = slash == std::string::npos ? path : path.substr(slash + 1);
    SetWindowText(Caption(displayName, shape.GetPlaneCount(), shape.GetPointCount()));
}

bool ViewerDlg::LoadModelFiles(FstShape& shape, GlView& view, const std::string& path) {
    bool textured = false;
    const std::string baseName = BaseName(path);
    // The texture coordinates are read on another thread while the shape file is read
    // (at start-up, from the program's start on).
    shape.ReadTexCoordsAhead(baseName + ".tx");
    shape.LoadFsd(baseName + ".fsd");

    std::string imageName;
    if (shape.ReadTexCoords(baseName + ".tx", -1, -1, imageName) == 1) {
        std::pair<int, int> size(0, 0);
        view.LoadTexture(view.textureName, size, TexturePath(imageName, baseName));
        textured = shape.ReadTexCoords(baseName + ".tx", size.first, size.second, imageName) == 1 &&
                   size.first > 0 && size.second > 0;
        view.SetTextureScale(shape.GetTextureExtent());
    }

    // A shape without points has no centre (its mean is NaN, which would hide the whole
    // scene): the view then stays where it is.
    if (shape.GetPointCount() > 0) {
        const double z = shape.GetMean(2);
        const double y = shape.GetMean(1);
        const double x = shape.GetMean(0);
        view.SetTranslation(-x, -y, -z);
    }
    return textured;
}

std::string ViewerDlg::BaseName(const std::string& path) {
    return ModelPaths::BaseName(path);
}

std::string ViewerDlg::TexturePath(const std::string& imageName,
                                   const std::string& baseName) {
    return ModelPaths::TexturePath(imageName, baseName);
}
