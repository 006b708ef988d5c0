#include "StagingIoSystem.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "SignalBlock.h"
#include "StagedFile.h"

Assimp::IOStream* StagingIoSystem::Open(const char* file, const char* mode) {
    if (std::strchr(mode, 'w') == nullptr)
        return DefaultIOSystem::Open(file, mode);
    FileReplacement& staged = Add(file);
    if (staged.error != 0)
        return nullptr;
    auto stream = std::make_unique<StagedFile>(staged.temporary, staged.error);
    return staged.error != 0 ? nullptr : stream.release();
}

bool StagingIoSystem::Stage(const std::string& path, const char* data, size_t size) {
    std::unique_ptr<Assimp::IOStream> stream(Open(path.c_str(), "wb"));
    return stream != nullptr && stream->Write(data, 1, size) == size;
}

// Termination signals wait until the files are all in place or all put back, so that
// the folder is never left between the two.
bool StagingIoSystem::Commit(const std::string& last) {
    for (const Entry& entry : staged)
        if (entry.file.error != 0)
            return false;
    SignalBlock block;
    bool whole = true;
    for (Entry& entry : staged)
        whole = whole && (entry.file.target == last || Place(entry));
    for (Entry& entry : staged)
        whole = whole && (entry.file.target != last || Place(entry));
    if (whole && block.Pending()) {
        staged.front().file.error = EINTR;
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
        if (entry.file.error != 0)
            return entry.file.target + ": " + std::strerror(entry.file.error);
    return {};
}

FileReplacement& StagingIoSystem::Add(const std::string& target) {
    FileReplacement& file = staged.emplace_back().file;
    file.Create(target);
    return file;
}

// The file that the target names is kept as a backup first, then the staged file takes
// its name.
bool StagingIoSystem::Place(Entry& entry) {
    if (!KeepBackup(entry)) {
        entry.file.error = errno;
        return false;
    }
    entry.placed = entry.file.Commit();
    return entry.placed;
}

// A regular file or a link is linked to the backup's hidden name, so that its name never
// goes missing; where the file system has no hard links it is renamed to it. A folder or
// anything else in the way is left for the renaming to refuse.
bool StagingIoSystem::KeepBackup(Entry& entry) {
    const std::string& target = entry.file.target;
    struct stat status;
    if (lstat(target.c_str(), &status) != 0)
        return errno == ENOENT;
    if (!S_ISREG(status.st_mode) && !S_ISLNK(status.st_mode))
        return true;
    FileReplacement& backup = entry.backup;
    if (!backup.Create(target)) {
        errno = backup.error;
        return false;
    }
    // The name was made free for the link.
    unlink(backup.temporary.c_str());
    if (link(target.c_str(), backup.temporary.c_str()) == 0 ||
        std::rename(target.c_str(), backup.temporary.c_str()) == 0)
        return true;
    const int error = errno;
    backup.Discard();
    errno = error;
    return false;
}

// Undoes the renames: each replaced file gets its name back, each new one goes.
void StagingIoSystem::PutBack() {
    for (Entry& entry : staged) {
        if (!entry.placed)
            continue;
        if (entry.backup.temporary.empty())
            unlink(entry.file.target.c_str());
        else
            entry.backup.Commit();
        entry.placed = false;
    }
    // A backup whose file was not replaced holds the file itself where it was renamed
    // rather than linked.
    for (Entry& entry : staged)
        if (!entry.backup.temporary.empty() && access(entry.file.target.c_str(), F_OK) != 0 &&
            errno == ENOENT)
            entry.backup.Commit();
}

void StagingIoSystem::DropBackups() {
    for (Entry& entry : staged)
        entry.backup.Discard();
}
