/*
 * Finds a model's files on disk by trying candidate names in a fixed order and returning the first
 * that fits. When nothing fits, the plain name comes back instead of an error, so the caller meets
 * the failure on opening it. ModelFile expects the baseName that BaseName gives for the same path,
 * since it cuts the extension off by length.
 */
#include "ModelPaths.h"

#include <algorithm>
#include <filesystem>

#include "FileName.h"

namespace {

bool Exists(const std::string& path) {
    // With an error_code a failed lookup counts as absent instead of throwing.
    std::error_code error;
    return std::filesystem::exists(path, error);
}

bool SameIgnoringCase(const std::string& a, const std::string& b) {
    // Folds ASCII letters only, independent of locale; other bytes must match exactly.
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
    // Digits are ignored but one capital is required: "FSD" passes, "Fsd", "123" and "" do not.
    return text.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") != std::string::npos &&
           text.find_first_of("abcdefghijklmnopqrstuvwxyz") == std::string::npos;
}

// A file in the base name's folder named as the base name and the extension in any case
// (the first of them in byte order); empty when there is none.
std::string AnyCase(const std::string& baseName, const std::string& extension) {
    namespace fs = std::filesystem;
    const std::size_t slash = baseName.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : baseName.substr(0, slash + 1);
    const std::string stem = FileName::Of(baseName) + ".";
    std::string found;
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        // The length test comes first, so the substr below cannot start past the end of a shorter
        // name.
        if (name.size() == stem.size() + extension.size() && name.compare(0, stem.size(), stem) == 0 &&
            SameIgnoringCase(name.substr(stem.size()), extension) && (found.empty() || name < found))
            found = name;
    }
    // Without a slash, npos + 1 wraps to 0, so the name gets no folder prefix, not even "./".
    return found.empty() ? found : baseName.substr(0, slash + 1) + found;
}

}  // namespace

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

std::string ModelPaths::ModelFile(const std::string& path, const std::string& baseName, const std::string& extension) {
    const std::string named = baseName + "." + extension;
    if (Exists(named))
        return named;
    // For "SCAN.FSD" and base "SCAN" this is substr(5), "FSD"; a path without a dot equals its
    // base and gives "".
    const std::string given = path.size() > baseName.size() ? path.substr(baseName.size() + 1) : "";
    if (IsUpperCase(given) && Exists(baseName + "." + UpperCase(extension)))
        return baseName + "." + UpperCase(extension);
    const std::string other = AnyCase(baseName, extension);
    return other.empty() ? named : other;
}
