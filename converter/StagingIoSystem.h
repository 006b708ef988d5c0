#pragma once

#include <assimp/DefaultIOSystem.h>
#include <list>
#include <string>
#include <vector>

#include "FileReplacement.h"

// The exporter's files system: every file opened for writing is written under a
// temporary name beside it and put in place by Commit, so that a failed export leaves
// nothing behind. Files that were not committed are removed with the object.
class StagingIoSystem : public Assimp::DefaultIOSystem {
public:
    StagingIoSystem() = default;
    StagingIoSystem(const StagingIoSystem&) = delete;
    StagingIoSystem& operator=(const StagingIoSystem&) = delete;

    Assimp::IOStream* Open(const char* file, const char* mode = "rb") override;
    // Writes data to path the same way.
    bool Stage(const std::string& path, const char* data, size_t size);
    // Gives every staged file its own name, the one named last last, so that last
    // appears only with all the files beside it. False, with Error() set, when any
    // write or renaming failed; what was put in place by then is removed again.
    bool Commit(const std::string& last);
    // What went wrong, with the file's name.
    std::string Error() const;

private:
    FileReplacement& Add(const std::string& target);
    static bool Withdraw(const std::vector<std::string>& placed);

    // Files that were not committed are removed with them.
    std::list<FileReplacement> staged;
};
