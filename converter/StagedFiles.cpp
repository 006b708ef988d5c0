#include "StagedFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <unistd.h>

#include "ExistingFile.h"
#include "SignalBlock.h"

FileReplacement* StagedFiles::Open(const std::string& path) {
    return Add(path, NodeRefusal(ExistingFile(path)));
}

FileReplacement* StagedFiles::OpenNamed(const std::string& path, const std::string& output,
                                        const std::string& reference) {
    const ExistingFile existing(path);
    std::string refusal = NodeRefusal(existing);
    if (refusal.empty() && existing.IsFile() && !ExistingFile(output).HeadHolds(reference))
        refusal = "kept, as it is not a file that an earlier " + output + " names";
    return Add(path, refusal);
}

bool StagedFiles::Stage(const std::string& path, const std::string& source, const char* data, std::size_t size) {
    std::error_code sameError;
    if (std::filesystem::equivalent(path, source, sameError))
        return true;
    const ExistingFile existing(path);
    std::string refusal = NodeRefusal(existing);
    if (refusal.empty() && existing.IsFile() && !existing.Holds(data, size))
        refusal = "kept, as it holds other bytes than the texture";
    FileReplacement* file = Add(path, refusal);
    return file != nullptr && file->Append(std::string_view(data, size));
}

FileReplacement* StagedFiles::OpenBeside(const std::string& path, const std::string& owner) {
    return Add(path, BesideRefusal(ExistingFile(path), owner));
}

void StagedFiles::Remove(const std::string& path, const std::string& owner) {
    const ExistingFile existing(path);
    if (existing.error == ENOENT)
        return;
    Entry& entry = staged.emplace_back();
    entry.file.target = path;
    entry.refusal = BesideRefusal(existing, owner);
    entry.removal = true;
}

void StagedFiles::Refuse(const std::string& reason) {
    writerRefusal = reason;
}

// Termination signals wait until the files are all in place or all put back, so that
// the folder is never left between the two.
bool StagedFiles::Commit(const std::string& last) {
    if (!Ready())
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

std::string StagedFiles::Error() const {
    if (!writerRefusal.empty())
        return writerRefusal;
    for (const Entry& entry : staged) {
        if (!entry.refusal.empty())
            return entry.file.target + ": " + entry.refusal;
        if (entry.file.error != 0)
            return entry.file.target + ": " + std::strerror(entry.file.error);
    }
    return {};
}

std::string StagedFiles::ErrorAbout(const std::string& output) const {
    const std::string error = Error();
    return error.starts_with(output + ": ") ? error.substr(output.size() + 2) : error;
}

FileReplacement* StagedFiles::Add(const std::string& target, const std::string& refusal) {
    Entry& entry = staged.emplace_back();
    entry.file.target = target;
    entry.refusal = refusal;
    return refusal.empty() && entry.file.Create(target) ? &entry.file : nullptr;
}

// The syncs come before any renaming: a full disk that shows only now fails the export
// with every file as it was.
bool StagedFiles::Ready() {
    if (!writerRefusal.empty())
        return false;
    for (Entry& entry : staged)
        if (entry.file.error != 0 || !entry.refusal.empty() || (!entry.removal && !entry.file.Sync()))
            return false;
    return true;
}

// A renaming takes the name of anything but a folder, and only a regular file or a link
// can be given it back; nodes are refused when staged, and again here, should one have
// come since.
std::string StagedFiles::NodeRefusal(const ExistingFile& existing) {
    const std::string kind = existing.NodeKind();
    return kind.empty() ? std::string() : "is " + kind + ", which is never replaced";
}

std::string StagedFiles::BesideRefusal(const ExistingFile& existing, const std::string& owner) {
    const std::string refusal = NodeRefusal(existing);
    if (refusal.empty() && existing.IsFile() && !ExistingFile(owner).IsFile())
        return "kept, as there is no " + owner + " that it belongs to";
    return refusal;
}

// The file that the target names is kept as a backup first, then the staged file takes
// its name, or the name goes.
bool StagedFiles::Place(Entry& entry) {
    if (!KeepBackup(entry))
        return false;
    if (!entry.removal) {
        entry.placed = entry.file.Commit();
        return entry.placed;
    }
    entry.placed = unlink(entry.file.target.c_str()) == 0 || errno == ENOENT;
    if (!entry.placed)
        entry.file.error = errno;
    return entry.placed;
}

// A regular file or a link is linked to the backup's hidden name, so that its name never
// goes missing; where the file system has no hard links it is renamed to it. A folder is
// left for the renaming to refuse; a node is refused. False, with the entry's error or
// refusal set, when the file cannot be kept.
bool StagedFiles::KeepBackup(Entry& entry) {
    const ExistingFile existing(entry.file.target);
    entry.refusal = NodeRefusal(existing);
    if (!entry.refusal.empty())
        return false;
    if (existing.error != 0 && existing.error != ENOENT) {
        entry.file.error = existing.error;
        return false;
    }
    if (!existing.IsFile())
        return true;
    const std::string& target = entry.file.target;
    FileReplacement& backup = entry.backup;
    if (!backup.Create(target)) {
        entry.file.error = backup.error;
        return false;
    }
    // The name was made free for the link.
    unlink(backup.temporary.c_str());
    if (link(target.c_str(), backup.temporary.c_str()) == 0 ||
        std::rename(target.c_str(), backup.temporary.c_str()) == 0)
        return true;
    entry.file.error = errno;
    backup.Discard();
    return false;
}

// Undoes the renames: each replaced file gets its name back, each new one goes.
void StagedFiles::PutBack() {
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

void StagedFiles::DropBackups() {
    for (Entry& entry : staged)
        entry.backup.Discard();
}
