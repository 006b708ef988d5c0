#include "ByteFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

#include "FileError.h"

ByteFile::~ByteFile() {
    Close();
}

bool ByteFile::OpenFile(const std::string& path) {
    Close();
    name = path;
    openFailure.clear();
    const int opened = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (opened < 0) {
        openFailure = std::strerror(errno);
        return false;
    }
    struct stat status {};
    if (::fstat(opened, &status) != 0 || !S_ISREG(status.st_mode)) {
        openFailure = S_ISDIR(status.st_mode) ? std::strerror(EISDIR) : "Not a regular file";
        ::close(opened);
        return false;
    }
    descriptor = opened;
    position = 0;
    holeReached = false;
    return true;
}

const std::string& ByteFile::OpenFailure() const {
    return openFailure;
}

// Large reads that find no bytes read ahead go to the destination directly.
int ByteFile::Read(void* destination, int count) {
    auto* out = static_cast<char*>(destination);
    int copied = 0;
    while (copied < count) {
        if (begin == end && count - copied >= blockSize) {
            const int got = ReadFile(out + copied, count - copied);
            if (got == 0)
                break;
            copied += got;
            continue;
        }
        if (begin == end) {
            if (!block)
                block = std::make_unique<char[]>(blockSize);
            begin = 0;
            end = ReadFile(block.get(), blockSize);
            if (end == 0)
                break;
        }
        const int n = std::min(count - copied, end - begin);
        std::memcpy(out + copied, block.get() + begin, static_cast<std::size_t>(n));
        begin += n;
        copied += n;
    }
    return copied;
}

// Bytes of the end hole are left where they are and the file's offset put at its start,
// so that Offset() stays where the content ended.
int ByteFile::ReadFile(char* destination, int count) {
    if (holeReached)
        return 0;
    // A read that would end past the largest offset fails: one that a hole skipped brings
    // near it asks for no more than the room left.
    constexpr off_t largest = std::numeric_limits<off_t>::max();
    if (position > largest - count)
        count = static_cast<int>(largest - position);
    for (;;) {
        const ssize_t got = ::read(descriptor, destination, static_cast<size_t>(count));
        if (got >= 0) {
            const int content = got > 0 ? ContentIn(destination, static_cast<int>(got)) : 0;
            holeReached = content < got;
            position += content;
            return content;
        }
        if (errno != EINTR)
            throw FileError("Cannot read " + name + ": " + std::strerror(errno));
    }
}

// Only a read that ends in a zero byte asks the file system where the holes in what it
// read begin and whether content follows the last; the file's offset is then put after
// the content.
int ByteFile::ContentIn(const char* bytes, int count) const {
    if (bytes[count - 1] != 0)
        return count;
    const off_t readEnd = position + count;
    off_t contentEnd = readEnd;
    for (off_t hole = ::lseek(descriptor, position, SEEK_HOLE); hole >= position && hole < readEnd;) {
        const off_t data = ::lseek(descriptor, hole, SEEK_DATA);
        if (data < 0 && errno == ENXIO)
            contentEnd = hole;
        if (data < 0 || data >= readEnd)
            break;
        hole = ::lseek(descriptor, data, SEEK_HOLE);
    }
    if (::lseek(descriptor, contentEnd, SEEK_SET) != contentEnd)
        throw FileError("Cannot read " + name + ": " + std::strerror(errno));
    return static_cast<int>(contentEnd - position);
}

bool ByteFile::Seek(off_t offset) {
    if (::lseek(descriptor, offset, SEEK_SET) != offset)
        return false;
    position = offset;
    begin = end = 0;
    holeReached = false;
    return true;
}

// From data to the hole after it, run after run: as many steps as the file has runs of
// content, one for a file without holes.
// A file system that cannot tell holes gives the size.
off_t ByteFile::ContentEnd() {
    off_t data = ::lseek(descriptor, 0, SEEK_DATA);
    if (data < 0 && errno != ENXIO)
        data = 0;
    off_t contentEnd = 0;
    for (; data >= 0; data = ::lseek(descriptor, contentEnd, SEEK_DATA)) {
        const off_t hole = ::lseek(descriptor, data, SEEK_HOLE);
        if (hole < 0)
            contentEnd = ::lseek(descriptor, 0, SEEK_END);
        if (hole <= data)
            break;
        contentEnd = hole;
    }
    ::lseek(descriptor, position, SEEK_SET);
    return contentEnd;
}

off_t ByteFile::FirstHole() {
    const off_t hole = ::lseek(descriptor, 0, SEEK_HOLE);
    ::lseek(descriptor, position, SEEK_SET);
    return hole < 0 ? ::lseek(descriptor, 0, SEEK_END) : hole;
}

off_t ByteFile::DataFrom(off_t offset) {
    const off_t data = ::lseek(descriptor, offset, SEEK_DATA);
    ::lseek(descriptor, position, SEEK_SET);
    return data < offset ? offset : data;
}

off_t ByteFile::Offset() const {
    return position - (end - begin);
}

void ByteFile::Close() {
    if (descriptor >= 0)
        ::close(descriptor);
    descriptor = -1;
    begin = end = 0;
}
