#include "LineFile.h"

#include <cstring>
#include <new>

#include "ShapeAllocator.h"

LineFile::~LineFile() {
    Close();
}

bool LineFile::Open(const std::string& path) {
    if (!buffer)
        buffer = std::make_unique<char[]>(bufferSize);
    begin = end = 0;
    atEnd = false;
    return file.OpenFile(path);
}

// A line put together in storage is handed over as it is, not copied.
std::string LineFile::ReadLine() {
    std::string storage;
    const std::string_view line = ReadLine(storage);
    if (line.data() == storage.data())
        return storage;
    return std::string(line);
}

std::string_view LineFile::ReadLine(std::string& storage) {
    const char* first = buffer.get() + begin;
    const auto* newline = begin < end ? static_cast<const char*>(std::memchr(first, '\n', end - begin)) : nullptr;
    if (newline == nullptr) {
        AssembleLine(storage);
        return storage;
    }
    begin = static_cast<int>(newline - buffer.get()) + 1;
    const std::size_t length = static_cast<std::size_t>(newline - first);
    return {first, length > 0 && first[length - 1] == '\r' ? length - 1 : length};
}

// A line that runs past the end of the buffer, read on from further fills.
void LineFile::AssembleLine(std::string& line) {
    line.clear();
    while (begin < end || Fill()) {
        const char* first = buffer.get() + begin;
        const auto* newline = static_cast<const char*>(std::memchr(first, '\n', end - begin));
        if (newline == nullptr) {
            Append(line, first, buffer.get() + end);
            begin = end;
            continue;
        }
        Append(line, first, newline);
        begin = static_cast<int>(newline - buffer.get()) + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        return;
    }
    // a last line without a line end, or empty at the end of the file
}

// A line longer than memory allows ends the program as any other block that cannot be had.
void LineFile::Append(std::string& line, const char* first, const char* last) {
    try {
        line.append(first, last);
    } catch (const std::bad_alloc&) {
        ShapeAllocator::Fail();
    }
}

void LineFile::SkipLine() {
    while (begin < end || Fill()) {
        const char* first = buffer.get() + begin;
        const auto* newline = static_cast<const char*>(std::memchr(first, '\n', end - begin));
        if (newline != nullptr) {
            begin = static_cast<int>(newline - buffer.get()) + 1;
            return;
        }
        begin = end;
    }
}

bool LineFile::Seek(off_t offset) {
    begin = end = 0;
    atEnd = false;
    return file.Seek(offset);
}

off_t LineFile::Offset() const {
    return file.Offset() - (end - begin);
}

off_t LineFile::ContentEnd() const {
    return file.ContentEnd();
}

void LineFile::Close() {
    file.Close();
}

bool LineFile::Fill() {
    if (atEnd)
        return false;
    end = file.Read(buffer.get(), bufferSize);
    begin = 0;
    atEnd = end == 0;
    return !atEnd;
}
