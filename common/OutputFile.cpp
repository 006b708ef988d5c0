#include "OutputFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "FileReplacement.h"

namespace {

bool ReadAll(int descriptor, std::string& data) {
    for (std::size_t done = 0; done < data.size();) {
        const ssize_t count = pread(descriptor, data.data() + done, data.size() - done, static_cast<off_t>(done));
        if (count == 0)
            errno = EIO;  // the file shrank under the write: its old contents are unknown
        if (count == 0 || (count < 0 && errno != EINTR))
            return false;
        done += count > 0 ? static_cast<std::size_t>(count) : 0;
    }
    return true;
}

// A stream has no offsets to write at: each write goes on where the last one ended.
bool WriteOn(int descriptor, const std::string& data) {
    for (std::size_t done = 0; done < data.size();) {
        const ssize_t count = write(descriptor, data.data() + done, data.size() - done);
        if (count < 0 && errno != EINTR)
            return false;
        done += count > 0 ? static_cast<std::size_t>(count) : 0;
    }
    return true;
}

}  // namespace

OutputFile::OutputFile(std::string path) : path(std::move(path)) {}

// A path that cannot be opened for reading and writing (missing, read-only, a folder) is
// replaced by a new file, or the replacing fails with the reason.
bool OutputFile::Write(const std::string& data) {
    struct stat named {};
    if (stat(path.c_str(), &named) == 0 && !S_ISREG(named.st_mode) && !S_ISDIR(named.st_mode))
        return WriteStream(data);
    const int descriptor = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    struct stat status {};
    if (descriptor >= 0 && fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode))
        return WriteInPlace(descriptor, status.st_size, data);
    if (descriptor >= 0)
        close(descriptor);
    return WriteNew(data);
}

// The old bytes that the new contents cover are kept to put them back after a failed
// write; what lies beyond is cut off only once the new contents are in.
bool OutputFile::WriteInPlace(int descriptor, off_t oldSize, const std::string& data) {
    std::string old(std::min(static_cast<std::size_t>(oldSize), data.size()), '\0');
    bool written = ReadAll(descriptor, old) || Fail();
    if (written && (!FileReplacement::WriteAll(descriptor, data) ||
                    ftruncate(descriptor, static_cast<off_t>(data.size())) != 0)) {
        written = Fail();
        // The old bytes go back as far as the write reached: a limit that stopped the write
        // stops them at the same place, so that their own failure tells nothing more.
        if (FileReplacement::WriteAll(descriptor, old) && ftruncate(descriptor, oldSize) != 0)
            error += " (and its old size could not be put back)";
    }
    const bool closed = close(descriptor) == 0;
    return written && (closed || Fail());
}

bool OutputFile::WriteNew(const std::string& data) {
    FileReplacement replacement;
    if (replacement.Replace(path, data))
        return true;
    error = std::strerror(replacement.error);
    return false;
}

// Opened for writing only and waited for as cp waits: a FIFO until a reader comes.
bool OutputFile::WriteStream(const std::string& data) {
    const int descriptor = open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0)
        return Fail();
    const bool written = WriteOn(descriptor, data) || Fail();
    const bool closed = close(descriptor) == 0;
    return written && (closed || Fail());
}

bool OutputFile::Fail() {
    error = std::strerror(errno);
    return false;
}
