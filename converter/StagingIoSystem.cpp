#include "StagingIoSystem.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "StagedFile.h"

StagingIoSystem::~StagingIoSystem() {
    for (const Entry& entry : staged)
        if (!entry.temporary.empty())
            unlink(entry.temporary.c_str());
}

Assimp::IOStream* StagingIoSystem::Open(const char* file, const char* mode) {
    if (std::strchr(mode, 'w') == nullptr)
        return DefaultIOSystem::Open(file, mode);
    Entry& entry = Add(file);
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
    for (const Entry& entry : staged)
        if (entry.error != 0)
            return false;
    std::vector<std::string> placed;
    for (Entry& entry : staged) {
        if (entry.target == last)
            continue;
        if (!Rename(entry))
            return Withdraw(placed);
        placed.push_back(entry.target);
    }
    for (Entry& entry : staged)
        if (entry.target == last && !Rename(entry))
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
    for (const Entry& entry : staged)
        if (entry.error != 0)
            return entry.target + ": " + std::strerror(entry.error);
    return {};
}

// The temporary file is made in the target's folder, so that renaming it stays within
// one file system, with a hidden name of its own.
StagingIoSystem::Entry& StagingIoSystem::Add(const std::string& target) {
    Entry& entry = staged.emplace_back();
    entry.target = target;
    const std::size_t slash = target.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    std::string pattern = target.substr(0, nameStart) + "." + target.substr(nameStart) + ".XXXXXX";
    const int descriptor = mkstemp(pattern.data());
    if (descriptor < 0) {
        entry.error = errno;
        return entry;
    }
    // mkstemp makes the file for its owner only; the export gets the usual permissions.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(descriptor, 0666 & ~mask);
    close(descriptor);
    entry.temporary = pattern;
    return entry;
}

bool StagingIoSystem::Rename(Entry& entry) {
    if (std::rename(entry.temporary.c_str(), entry.target.c_str()) != 0) {
        entry.error = errno;
        return false;
    }
    entry.temporary.clear();
    return true;
}
