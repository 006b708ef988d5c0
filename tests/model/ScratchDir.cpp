/*
 * Makes a uniquely named folder under the system's temporary directory on construction and deletes
 * it with its contents on destruction.
 */
#include "ScratchDir.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace {
std::filesystem::path MakeFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vantiro-model-XXXXXX").string();
    // mkdtemp overwrites the six X's in place, so the string afterwards holds the real path.
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a temporary folder");
    return pattern;
}
}  // namespace

ScratchDir::ScratchDir() : root(MakeFolder()) {}

ScratchDir::~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
}

std::string ScratchDir::Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(root / name, std::ios::binary) << bytes;
    return Path(name);
}

std::string ScratchDir::Path(const std::string& name) const {
    return (root / name).string();
}
