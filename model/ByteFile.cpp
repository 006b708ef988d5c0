#include "ByteFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "FileError.h"

ByteFile::~ByteFile() {
    Close();
}

bool ByteFile::OpenFile(const std::string& path) {
    Close();
    descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    name = path;
    return descriptor >= 0;
}

int ByteFile::Read(void* destination, int count) {
    for (;;) {
        const ssize_t got = ::read(descriptor, destination, static_cast<size_t>(count));
        if (got >= 0)
            return static_cast<int>(got);
        if (errno != EINTR)
            throw FileError("Cannot read " + name + ": " + std::strerror(errno));
    }
}

void ByteFile::Close() {
    if (descriptor >= 0)
        ::close(descriptor);
    descriptor = -1;
}
