#include "ModelPaths.h"

#include <filesystem>

std::string ModelPaths::BaseName(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    return dot == std::string::npos ? path : path.substr(0, dot);
}

std::string ModelPaths::TexturePath(const std::string& imageName, const std::string& baseName) {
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
