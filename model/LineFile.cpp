#include "LineFile.h"

#include <cstring>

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

std::string LineFile::ReadLine() {
    std::string line;
    ReadLine(line);
    return line;
}

void LineFile::ReadLine(std::string& line) {
    line.clear();
    while (begin < end || Fill()) {
        const char* first = buffer.get() + begin;
        const auto* newline = static_cast<const char*>(std::memchr(first, '\n', end - begin));
        if (newline == nullptr) {
            line.append(first, end - begin);
            begin = end;
            continue;
        }
        line.append(first, newline);
        begin = static_cast<int>(newline - buffer.get()) + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        return;
    }
    // a last line without a line end, or empty at the end of the file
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
