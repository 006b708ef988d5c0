/*
 * Gathers text and raw bytes in memory and appends them to the file once EndItem finds a full
 * block. The caller ends with Flush, which writes the remainder.
 */
#include "BlockWriter.h"

#include <charconv>

#include "FileReplacement.h"
#include "Progress.h"

namespace {

constexpr std::size_t blockBytes = 1 << 20;

}  // namespace

BlockWriter::BlockWriter(FileReplacement& file, Progress& progress, std::size_t items)
    : file(file), progress(progress), items(items) {
    // The limit is checked only between items, so a block may run past it; the spare 256 bytes
    // take a short overrun without reallocating.
    bytes.reserve(blockBytes + 256);
}

void BlockWriter::Add(std::string_view text) {
    bytes.append(text);
}

void BlockWriter::Add(const void* data, std::size_t size) {
    bytes.append(static_cast<const char*>(data), size);
}

void BlockWriter::AddNumber(float value) {
    char digits[32];
    bytes.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

void BlockWriter::AddNumber(unsigned long value) {
    char digits[24];
    bytes.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

bool BlockWriter::EndItem() {
    ++done;
    return bytes.size() < blockBytes ? !failed : Flush();
}

bool BlockWriter::Flush() {
    if (!failed && !bytes.empty())
        failed = !file.Append(bytes);
    bytes.clear();
    // No items counts as all done, which also avoids dividing by zero; 3 of 4 items give 75.
    progress.SetPos(items == 0 ? 100 : static_cast<int>(100.0 * static_cast<double>(done) / static_cast<double>(items)));
    progress.PumpMessages();
    return !failed;
}
