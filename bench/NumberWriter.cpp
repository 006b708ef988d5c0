/*
 * Gathers output in a 1 MB buffer and hands it to fwrite when little room is left. A failed write
 * is remembered until Close reports it, so callers need to check only IsOpen and Close.
 */
#include "NumberWriter.h"

#include <charconv>

NumberWriter::NumberWriter(const std::string& path)
    : file(std::fopen(path.c_str(), "wb"), &std::fclose), buffer(std::make_unique<char[]>(size)) {}

NumberWriter::~NumberWriter() {
    // Writes what is left if Close was not called; after Close the file is null and this does
    // nothing.
    Flush();
}

bool NumberWriter::IsOpen() const {
    return file != nullptr;
}

void NumberWriter::Text(const char* text) {
    for (; *text != '\0'; ++text)
        Put(*text);
}

void NumberWriter::Int(long long value) {
    Append(std::to_chars(Room(), buffer.get() + size, value).ptr);
}

void NumberWriter::Real(double value, int decimals) {
    Append(std::to_chars(Room(), buffer.get() + size, value, std::chars_format::fixed, decimals).ptr);
}

void NumberWriter::Put(char c) {
    *Room() = c;
    ++used;
}

bool NumberWriter::Close() {
    Flush();
    // release() keeps the pointer's deleter from closing the file again. Call this only on an open
    // file.
    return std::fclose(file.release()) == 0 && !failed;
}

// Room for at least one number.
char* NumberWriter::Room() {
    // 64 spare bytes are ample for a long long, which takes at most 20 characters.
    if (used > size - 64)
        Flush();
    return buffer.get() + used;
}

void NumberWriter::Append(char* end) {
    used = static_cast<int>(end - buffer.get());
}

void NumberWriter::Flush() {
    if (file && used > 0)
        failed |= std::fwrite(buffer.get(), 1, static_cast<std::size_t>(used), file.get()) != static_cast<std::size_t>(used);
    used = 0;
}
