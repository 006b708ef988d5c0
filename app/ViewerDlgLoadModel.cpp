#include <QScopeGuard>
#include <cstdio>
#include <new>

#include "ByteFile.h"
#include "ModelPaths.h"
#include "ShapeAllocator.h"
#include "ViewerDlg.h"
#include "WindowServices.h"

namespace {

std::string Caption(const std::string& displayName, int planes, int points) {
    const char* format = "Object %s consists of %i planes (%i points)";
    const int length = std::snprintf(nullptr, 0, format, displayName.c_str(), planes, points);
    std::string text(static_cast<std::size_t>(length), '\0');
    std::snprintf(text.data(), text.size() + 1, format, displayName.c_str(), planes, points);
    return text;
}

}  // namespace

// An allocation for what the files hold that cannot be had ends the program as the
// readers' own do.
void ViewerDlg::LoadModel(std::string path) try {
    loading = true;
    const auto loaded = qScopeGuard([this] { loading = false; });
    // The simplified copy is read from the shape that the load replaces.
    budget.Drop();

    bool textured = false;
    if (!LoadModelFiles(shape, view, path, textured, std::move(startRead)))
        return;

    const std::size_t slash = path.find_last_of("/\\");
    const std::string displayName = slash == std::string::npos ? path : path.substr(slash + 1);
    SetWindowText(Caption(displayName, shape.GetPlaneCount(), shape.GetPointCount()));
} catch (const std::bad_alloc&) {
    ShapeAllocator::Fail();
}

bool ViewerDlg::LoadModelFiles(FstShape& shape, GlView& view, const std::string& path,
                               bool& textured, std::unique_ptr<ModelReadAhead> ahead) {
    textured = false;
    const std::string baseName = BaseName(path);
    const std::string fsdPath = ModelPaths::ModelFile(path, baseName, "fsd");
    const std::string txPath = ModelPaths::ModelFile(path, baseName, "tx");
    // A shape file that cannot be opened ends the load with the reason: the shape, the
    // texture and the caption stay those of the model on show.
    ByteFile probe;
    if (!probe.OpenFile(fsdPath)) {
        WindowServices::MessageBox("Cannot open file " + fsdPath + ": " + probe.OpenFailure());
        return false;
    }
    probe.Close();
    // The files are read on another thread (at start-up, from the program's start on)
    // while this one shows their progress and, once the shape is in, decodes the image.
    // When that read cannot serve, it is stopped and the files are read here.
    if (!ahead || ahead->BaseName() != baseName)
        ahead = ModelReadAhead::Start(baseName);
    const bool shapeTaken = ahead && ahead->TakeShape(shape);
    if (!shapeTaken) {
        ahead.reset();
        shape.LoadFsd(fsdPath);
    }

    std::string imageName;
    if (shape.ReadTexCoords(txPath, -1, -1, imageName) == 1) {
        std::pair<int, int> size(0, 0);
        view.LoadTexture(view.textureName, size, TexturePath(imageName, baseName));
        PlaneTexCoords* numbers = shapeTaken ? ahead->TakeTexCoordNumbers(shape.GetPlaneCount()) : nullptr;
        textured = shape.ReadTexCoords(txPath, size.first, size.second, imageName, numbers) == 1 &&
                   size.first > 0 && size.second > 0;
        view.SetTextureScale(shape.GetTextureExtent());
    }

    const double z = shape.GetMean(2);
    const double y = shape.GetMean(1);
    const double x = shape.GetMean(0);
    view.SetTranslation(-x, -y, -z);
    return true;
}

std::string ViewerDlg::BaseName(const std::string& path) {
    return ModelPaths::BaseName(path);
}

std::string ViewerDlg::TexturePath(const std::string& imageName,
                                   const std::string& baseName) {
    return ModelPaths::TexturePath(imageName, baseName);
}
