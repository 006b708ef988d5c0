/*
 * Ties a uniquely named folder's life to an object, path recording whether there is one to remove.
 */
#include "BenchFolder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

BenchFolder::BenchFolder(const std::string& name) {
    // mkdtemp overwrites the six X's in place.
    std::string pattern = (std::filesystem::temp_directory_path() / (name + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) != nullptr)
        path = pattern;
}

BenchFolder::~BenchFolder() {
    // With an error_code, a failed removal does not throw out of the destructor.
    std::error_code ignored;
    if (!path.empty())
        std::filesystem::remove_all(path, ignored);
}
