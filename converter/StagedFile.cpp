#include "StagedFile.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

StagedFile::StagedFile(const std::string& path, int& error)
    : file(std::fopen(path.c_str(), "wb")), error(error) {
    if (file == nullptr)
        Fail();
}

// The data reach the disk before the file may take its name: a file system that sets
// space aside only when it writes (delayed allocation) tells a full disk no sooner.
StagedFile::~StagedFile() {
    if (file == nullptr)
        return;
    if (std::fflush(file) != 0 || fsync(fileno(file)) != 0)
        Fail();
    if (std::fclose(file) != 0)
        Fail();
}

size_t StagedFile::Read(void*, size_t, size_t) {
    return 0;
}

// A whole file handed over at once is written a megabyte at a time.
size_t StagedFile::Write(const void* buffer, size_t size, size_t count) {
    constexpr size_t piece = 1 << 20;
    const auto* bytes = static_cast<const char*>(buffer);
    const size_t total = size * count;
    size_t done = 0;
    while (file != nullptr && done < total) {
        const size_t written = std::fwrite(bytes + done, 1, std::min(piece, total - done), file);
        done += written;
        if (written == 0)
            break;
    }
    if (done != total)
        Fail();
    return size == 0 ? 0 : done / size;
}

aiReturn StagedFile::Seek(size_t offset, aiOrigin origin) {
    const int whence = origin == aiOrigin_SET ? SEEK_SET : origin == aiOrigin_CUR ? SEEK_CUR : SEEK_END;
    if (file == nullptr || std::fseek(file, static_cast<long>(offset), whence) != 0)
        return aiReturn_FAILURE;
    return aiReturn_SUCCESS;
}

size_t StagedFile::Tell() const {
    return file == nullptr ? 0 : static_cast<size_t>(std::ftell(file));
}

size_t StagedFile::FileSize() const {
    if (file == nullptr)
        return 0;
    const long here = std::ftell(file);
    std::fseek(file, 0, SEEK_END);
    const long end = std::ftell(file);
    std::fseek(file, here, SEEK_SET);
    return static_cast<size_t>(end);
}

void StagedFile::Flush() {
    if (file != nullptr && std::fflush(file) != 0)
        Fail();
}

void StagedFile::Fail() {
    if (error == 0)
        error = errno != 0 ? errno : EIO;
}
