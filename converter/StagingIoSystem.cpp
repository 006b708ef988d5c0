#include "StagingIoSystem.h"

#include <cstring>
#include <memory>
#include <vector>
#include <unistd.h>

#include "StagedFile.h"

Assimp::IOStream* StagingIoSystem::Open(const char* file, const char* mode) {
    if (std::strchr(mode, 'w') == nullptr)
        return DefaultIOSystem::Open(file, mode);
    FileReplacement& entry = Add(file);
    if (entry.error != 0)
        return nullptr;
    auto stream = std::make_unique<StagedFile>(entry.temporary, entry.error);
    return entry.error != 0 ? nullptr : stream.release();
}

bool StagingIoSystem::Stage(const std::string& path, const char* data, size_t size) {
    std::unique_ptr<Assimp::IOStream> stream(Open(path.c_str(), "wb"));
    return stream != nullptr && stream->Write(data, 1, size) == size;
}

bool StagingIoSystem::Commit(const std::string& last) {
    for (const FileReplacement& entry : staged)
        if (entry.error != 0)
            return false;
    std::vector<std::string> placed;
    for (FileReplacement& entry : staged) {
        if (entry.target == last)
            continue;
        if (!entry.Commit())
            return Withdraw(placed);
        placed.push_back(entry.target);
    }
    for (FileReplacement& entry : staged)
        if (entry.target == last && !entry.Commit())
            return Withdraw(placed);
    return true;
}

// A file put in place is taken away again when the one it belongs with cannot follow.
bool StagingIoSystem::Withdraw(const std::vector<std::string>& placed) {
    for (const std::string& path : placed)
        unlink(path.c_str());
    return false;
}

std::string StagingIoSystem::Error() const {
    for (const FileReplacement& entry : staged)
        if (entry.error != 0)
            return entry.target + ": " + std::strerror(entry.error);
    return {};
}

FileReplacement& StagingIoSystem::Add(const std::string& target) {
    FileReplacement& entry = staged.emplace_back();
    entry.Create(target);
    return entry;
}
