#include "StagingIoSystem.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "SignalBlock.h"
#include "StagedFile.h"
#include "TemporaryFiles.h"

namespace {

void Remove(std::string& path) {
    if (path.empty())
        return;
    unlink(path.c_str());
    TemporaryFiles::Forget(path);
    path.clear();
}

}  // namespace

StagingIoSystem::~StagingIoSystem() {
    for (Entry& entry : staged)
        Remove(entry.temporary);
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

// Termination signals wait until the files are all in place or all put back, so that
// the folder is never left between the two.
bool StagingIoSystem::Commit(const std::string& last) {
    for (const Entry& entry : staged)
        if (entry.error != 0)
            return false;
    SignalBlock block;
    bool whole = true;
    for (Entry& entry : staged)
        whole = whole && (entry.target == last || Place(entry));
    for (Entry& entry : staged)
        whole = whole && (entry.target != last || Place(entry));
    if (whole && block.Pending()) {
        staged.front().error = EINTR;
        whole = false;
    }
    if (!whole)
        PutBack();
    DropBackups();
    if (whole)
        block.HoldOn();
    return whole;
}

std::string StagingIoSystem::Error() const {
    for (const Entry& entry : staged)
        if (entry.error != 0)
            return entry.target + ": " + std::strerror(entry.error);
    return {};
}

StagingIoSystem::Entry& StagingIoSystem::Add(const std::string& target) {
    Entry& entry = staged.emplace_back();
    entry.target = target;
    entry.temporary = TemporaryFiles::Make(target);
    if (entry.temporary.empty())
        entry.error = errno;
    return entry;
}

// The file that the target names is kept as a backup first, then the staged file takes
// its name.
bool StagingIoSystem::Place(Entry& entry) {
    if (!KeepBackup(entry) || std::rename(entry.temporary.c_str(), entry.target.c_str()) != 0) {
        entry.error = errno;
        return false;
    }
    TemporaryFiles::Forget(entry.temporary);
    entry.temporary.clear();
    entry.placed = true;
    return true;
}

// A regular file or a link is linked to a hidden name beside it, so that its name never
// goes missing; where the file system has no hard links it is renamed to it. A folder or
// anything else in the way is left for the renaming to refuse.
bool StagingIoSystem::KeepBackup(Entry& entry) {
    struct stat status;
    if (lstat(entry.target.c_str(), &status) != 0)
        return errno == ENOENT;
    if (!S_ISREG(status.st_mode) && !S_ISLNK(status.st_mode))
        return true;
    entry.backup = TemporaryFiles::Make(entry.target);
    if (entry.backup.empty())
        return false;
    unlink(entry.backup.c_str());
    if (link(entry.target.c_str(), entry.backup.c_str()) == 0 ||
        std::rename(entry.target.c_str(), entry.backup.c_str()) == 0)
        return true;
    const int error = errno;
    Remove(entry.backup);
    errno = error;
    return false;
}

// Undoes the renames: each replaced file gets its name back, each new one goes.
void StagingIoSystem::PutBack() {
    for (Entry& entry : staged) {
        if (!entry.placed)
            continue;
        if (entry.backup.empty()) {
            unlink(entry.target.c_str());
        } else if (std::rename(entry.backup.c_str(), entry.target.c_str()) == 0) {
            TemporaryFiles::Forget(entry.backup);
            entry.backup.clear();
        }
        entry.placed = false;
    }
    // A backup whose file was not replaced holds the file itself where it was renamed
    // rather than linked.
    for (Entry& entry : staged)
        if (!entry.backup.empty() && access(entry.target.c_str(), F_OK) != 0 && errno == ENOENT &&
            std::rename(entry.backup.c_str(), entry.target.c_str()) == 0) {
            TemporaryFiles::Forget(entry.backup);
            entry.backup.clear();
        }
}

void StagingIoSystem::DropBackups() {
    for (Entry& entry : staged)
        Remove(entry.backup);
}
