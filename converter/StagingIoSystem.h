#pragma once

#include <assimp/DefaultIOSystem.h>
#include <list>
#include <string>
#include <vector>

// The exporter's files system: every file opened for writing is written under a
// temporary name beside it and put in place by Commit, so that a failed export leaves
// nothing behind. Files that were not committed are removed with the object.
class StagingIoSystem : public Assimp::DefaultIOSystem {
public:
    StagingIoSystem() = default;
    ~StagingIoSystem() override;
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
    struct Entry {
        std::string temporary;
        std::string target;
        int error = 0;
    };

    Entry& Add(const std::string& target);
    bool Rename(Entry& entry);
    static bool Withdraw(const std::vector<std::string>& placed);

    std::list<Entry> staged;
};
