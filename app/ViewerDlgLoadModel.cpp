#include <QScopeGuard>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <new>

#include "ByteFile.h"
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

bool Exists(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

bool SameIgnoringCase(const std::string& a, const std::string& b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) {
               return lower(x) == lower(y);
           });
}

std::string UpperCase(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

bool IsUpperCase(const std::string& text) {
    return text.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") != std::string::npos &&
           text.find_first_of("abcdefghijklmnopqrstuvwxyz") == std::string::npos;
}

// A file in the base name's folder named as the base name and the extension in any case
// (the first of them in byte order); empty when there is none.
std::string AnyCase(const std::string& baseName, const std::string& extension) {
    namespace fs = std::filesystem;
    const std::size_t slash = baseName.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : baseName.substr(0, slash + 1);
    const std::string stem = baseName.substr(slash == std::string::npos ? 0 : slash + 1) + ".";
    std::string found;
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (name.size() == stem.size() + extension.size() && name.compare(0, stem.size(), stem) == 0 &&
            SameIgnoringCase(name.substr(stem.size()), extension) && (found.empty() || name < found))
            found = name;
    }
    return found.empty() ? found : baseName.substr(0, slash + 1) + found;
}

// The model's file with the lower-case extension given: baseName with it when that
// exists; else with it in upper case when the path's own extension is upper case (as
// scanners writing to FAT media name SCAN.FSD and SCAN.TX); else the first file there
// that differs from it only in the case of the extension; else baseName with it.
std::string ModelFile(const std::string& path, const std::string& baseName, const std::string& extension) {
    const std::string named = baseName + "." + extension;
    if (Exists(named))
        return named;
    const std::string given = path.size() > baseName.size() ? path.substr(baseName.size() + 1) : "";
    if (IsUpperCase(given) && Exists(baseName + "." + UpperCase(extension)))
        return baseName + "." + UpperCase(extension);
    const std::string other = AnyCase(baseName, extension);
    return other.empty() ? named : other;
}

}  // namespace

// An allocation for what the files hold that cannot be had ends the program as the
// readers' own do.
void ViewerDlg::LoadModel(std::string path) try {
    loading = true;
    const auto loaded = qScopeGuard([this] { loading = false; });

    bool textured = false;
    if (!LoadModelFiles(shape, view, path, textured))
        return;

    const std::size_t slash = path.find_last_of("/\\");
    const std::string displayName = slash == std::string::npos ? path : path.substr(slash + 1);
    SetWindowText(Caption(displayName, shape.GetPlaneCount(), shape.GetPointCount()));
} catch (const std::bad_alloc&) {
    ShapeAllocator::Fail();
}

bool ViewerDlg::LoadModelFiles(FstShape& shape, GlView& view, const std::string& path,
                               bool& textured) {
    textured = false;
    const std::string baseName = BaseName(path);
    const std::string fsdPath = ModelFile(path, baseName, "fsd");
    const std::string txPath = ModelFile(path, baseName, "tx");
    // A shape file that cannot be opened ends the load with the reason: the shape, the
    // texture and the caption stay those of the model on show.
    ByteFile probe;
    if (!probe.OpenFile(fsdPath)) {
        WindowServices::MessageBox("Cannot open file " + fsdPath + ": " + probe.OpenFailure());
        return false;
    }
    probe.Close();
    // The texture coordinates are read on another thread while the shape file is read
    // (at start-up, from the program's start on).
    shape.ReadTexCoordsAhead(txPath);
    shape.LoadFsd(fsdPath);

    std::string imageName;
    if (shape.ReadTexCoords(txPath, -1, -1, imageName) == 1) {
        std::pair<int, int> size(0, 0);
        view.LoadTexture(view.textureName, size, TexturePath(imageName, baseName));
        textured = shape.ReadTexCoords(txPath, size.first, size.second, imageName) == 1 &&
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
    const std::size_t dot = path.rfind('.');
    return dot == std::string::npos ? path : path.substr(0, dot);
}

// A relative image name is taken relative to the current directory; when no such file is
// there but one is in the shape file's folder, that one.
std::string ViewerDlg::TexturePath(const std::string& imageName,
                                   const std::string& baseName) {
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
