#include "FileReplacement.h"

#include <cerrno>
#include <cstdio>
#include <unistd.h>

#include "FileName.h"
#include "TemporaryFiles.h"

FileReplacement::~FileReplacement() {
    Discard();
}

bool FileReplacement::Replace(const std::string& target, const std::string& data) {
    if (!Create(target))
        return false;
    return WriteAll(descriptor, data) ? Commit() : Fail();
}

bool FileReplacement::WriteAll(int descriptor, std::string_view data, off_t offset) {
    for (std::size_t done = 0; done < data.size();) {
        const ssize_t count =
            pwrite(descriptor, data.data() + done, data.size() - done, offset + static_cast<off_t>(done));
        if (count < 0 && errno != EINTR)
            return false;
        done += count > 0 ? static_cast<std::size_t>(count) : 0;
    }
    return true;
}

// The temporary file is made in the target's folder, so that renaming it stays within one
// file system.
bool FileReplacement::Create(const std::string& target) {
    this->target = target;
    const std::string name = FileName::Of(target);
    std::string pattern = target.substr(0, target.size() - name.size()) + "." + name + ".XXXXXX";
    descriptor = TemporaryFiles::Make(pattern);
    if (descriptor < 0)
        return Fail();
    temporary = pattern;
    return true;
}

// Without a temporary file (before Create, or after a failure) there is nothing to write.
bool FileReplacement::Append(std::string_view data) {
    if (descriptor < 0)
        errno = EBADF;
    if (descriptor < 0 || !WriteAll(descriptor, data, appended))
        return Fail();
    appended += static_cast<off_t>(data.size());
    return true;
}

bool FileReplacement::Sync() {
    if (descriptor < 0)
        errno = EBADF;
    return (descriptor >= 0 && fsync(descriptor) == 0) || Fail();
}

bool FileReplacement::Commit() {
    const int closed = close(descriptor);
    descriptor = -1;
    if (closed != 0 || std::rename(temporary.c_str(), target.c_str()) != 0)
        return Fail();
    TemporaryFiles::Forget(temporary);
    temporary.clear();
    return true;
}

// The temporary file goes at once, so that nothing is left beside the target while the
// caller tells the failure.
bool FileReplacement::Fail() {
    if (error == 0)
        error = errno;
    Discard();
    return false;
}

void FileReplacement::Discard() {
    if (descriptor >= 0)
        close(descriptor);
    descriptor = -1;
    if (temporary.empty())
        return;
    unlink(temporary.c_str());
    TemporaryFiles::Forget(temporary);
    temporary.clear();
}
