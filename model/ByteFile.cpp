/*
 * Reads a regular file through a descriptor and one block of read-ahead bytes. OpenFile finds
 * where the content ends, Read hands out bytes from the block or straight from ReadFile, and
 * ReadFile stops at that end. The file position runs ahead of the caller by the bytes still in the
 * block, which Seek and Offset take into account.
 */
#include "ByteFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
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
    // O_NONBLOCK keeps a FIFO without a writer from holding up the open.
    const int opened = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (opened < 0) {
        openFailure = std::strerror(errno);
        return false;
    }
    // Zeroed, so that S_ISDIR below is false when fstat fails. The descriptor is examined, not the
    // path, which may name another file by now.
    struct stat status {};
    if (::fstat(opened, &status) != 0 || !S_ISREG(status.st_mode)) {
        openFailure = S_ISDIR(status.st_mode) ? std::strerror(EISDIR) : "Not a regular file";
        ::close(opened);
        return false;
    }
    descriptor = opened;
    position = 0;
    // Without holes this gives the file's size. The search moves the descriptor, hence the seek
    // back to 0.
    const off_t hole = ::lseek(opened, 0, SEEK_HOLE);
    mapped = hole >= 0 && ::lseek(opened, 0, SEEK_SET) == 0;
    contentEnd = mapped ? hole : status.st_size;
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
        // With the block empty, a request for 200000 bytes that gets 150000 here takes the other
        // 50000 through the block.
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

int ByteFile::ReadFile(char* destination, int count) {
    // At position 4000 with content up to 4096, a request for 65536 becomes 96; past the end it
    // turns negative and yields 0.
    if (mapped)
        count = static_cast<int>(std::min<off_t>(count, contentEnd - position));
    if (count <= 0)
        return 0;
    for (;;) {
        const ssize_t got = ::read(descriptor, destination, static_cast<size_t>(count));
        if (got >= 0) {
            position += got;
            return static_cast<int>(got);
        }
        // A signal that interrupts the read only repeats it.
        if (errno != EINTR)
            throw FileError("Cannot read " + name + ": " + std::strerror(errno));
    }
}

bool ByteFile::Seek(off_t offset) {
    if (::lseek(descriptor, offset, SEEK_SET) != offset)
        return false;
    position = offset;
    // The block holds bytes from the old position, so they are dropped.
    begin = end = 0;
    return true;
}

off_t ByteFile::ContentEnd() const {
    return contentEnd;
}

off_t ByteFile::Offset() const {
    // After one full block with 100 bytes handed out: 65536 - 65436 = 100.
    return position - (end - begin);
}

void ByteFile::Close() {
    if (descriptor >= 0)
        ::close(descriptor);
    // Makes a second Close harmless, as the destructor calls it too.
    descriptor = -1;
    begin = end = 0;
}
