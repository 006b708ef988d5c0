/*
 * Takes one lstat of the path when made and answers the questions of kind from it, so those do not
 * see later changes. The questions of content open the path afresh each time, following a link.
 */
#include "ExistingFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <utility>
#include <vector>

ExistingFile::ExistingFile(std::string path) : path(std::move(path)) {
    // Plain path would be the parameter, which has already been moved from.
    if (lstat(this->path.c_str(), &status) != 0)
        error = errno;
}

std::string ExistingFile::NodeKind() const {
    if (error != 0)
        return {};
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode))
        return "a device";
    if (S_ISFIFO(status.st_mode))
        return "a FIFO";
    return S_ISSOCK(status.st_mode) ? "a socket" : std::string();
}

bool ExistingFile::IsFile() const {
    return error == 0 && (S_ISREG(status.st_mode) || S_ISLNK(status.st_mode));
}

bool ExistingFile::HeadHolds(const std::string& text) const {
    std::string head(64 << 10, '\0');
    const int descriptor = OpenRegular();
    const ssize_t count = descriptor < 0 ? 0 : pread(descriptor, head.data(), head.size(), 0);
    if (descriptor >= 0)
        close(descriptor);
    // Cut to what was read, so that the padding zeros are not searched; a failed open or read
    // leaves it empty.
    head.resize(count > 0 ? static_cast<std::size_t>(count) : 0);
    return head.find(text) != std::string::npos;
}

// Compared a megabyte at a time, so that a large image is not read whole.
bool ExistingFile::Holds(const char* data, std::size_t size) const {
    const int descriptor = OpenRegular();
    if (descriptor < 0)
        return false;
    std::vector<char> piece(1 << 20);
    std::size_t done = 0;
    ssize_t count = 0;
    while ((count = read(descriptor, piece.data(), piece.size())) > 0) {
        const auto length = static_cast<std::size_t>(count);
        // The length is tested first, which keeps memcmp inside data when the file is longer; done
        // never passes size, so the subtraction cannot wrap.
        if (length > size - done || std::memcmp(piece.data(), data + done, length) != 0)
            break;
        done += length;
    }
    close(descriptor);
    // A mismatch leaves count positive and a read error leaves it -1, so 0 means the end was
    // reached; a shorter file then has done below size.
    return count == 0 && done == size;
}

// Without blocking: a link may lead to a FIFO or a device, which is not read.
int ExistingFile::OpenRegular() const {
    const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat target;
    // Checked on the descriptor rather than the path, so that the file tested is the one read.
    if (descriptor >= 0 && (fstat(descriptor, &target) != 0 || !S_ISREG(target.st_mode))) {
        close(descriptor);
        return -1;
    }
    return descriptor;
}
