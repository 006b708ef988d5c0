#include <QScopeGuard>
#include <cstdio>
#include <filesystem>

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

    const std::string baseName = BaseName(path);
    // The files are read on another thread (at start-up, from the program's start on)
    // while this one shows their progress and, once the shape is in, decodes the image.
    // When that read cannot serve, it is stopped and the files are read here.
    std::unique_ptr<ModelReadAhead> ahead = std::move(startRead);
    if (!ahead || ahead->BaseName() != baseName)
        ahead = ModelReadAhead::Start(baseName);
    const bool shapeTaken = ahead && ahead->TakeShape(shape);
    if (!shapeTaken) {
        ahead.reset();
        shape.LoadFsd(baseName + ".fsd");
    }

    std::string imageName;
    if (shape.ReadTexCoords(baseName + ".tx", -1, -1, imageName) == 1) {
        std::pair<int, int> size(0, 0);
        view.LoadTexture(view.textureName, size, TexturePath(imageName, baseName));
        PlaneTexCoords* numbers = shapeTaken ? ahead->TakeTexCoordNumbers(shape.GetPlaneCount()) : nullptr;
        shape.ReadTexCoords(baseName + ".tx", size.first, size.second, imageName, numbers);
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

    const std::size_t slash = path.find_last_of("/\\");
    const std::string displayName = slash == std::string::npos ? path : path.substr(slash + 1);
    SetWindowText(Caption(displayName, shape.GetPlaneCount(), shape.GetPointCount()));
}

std::string ViewerDlg::BaseName(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    return dot == std::string::npos ? path : path.substr(0, dot);
}

// A relative image name is taken relative to the current directory; when no such file is
// there but one is in the shape file's folder, that one.
std::string ViewerDlg::TexturePath(const std::string& imageName,
                                   const std::string& baseName) const {
    namespace fs = std::filesystem;
    const fs::path name(imageName);
    std::error_code error;
    if (imageName.empty() || name.is_absolute() || fs::exists(name, error))
        return imageName;
    const fs::path beside = fs::path(baseName).parent_path() / name;
    if (beside.has_parent_path() && fs::is_regular_file(beside, error))
        return beside.string();
    return imageName;
}
