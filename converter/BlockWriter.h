#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class FileReplacement;
class Progress;

// The bytes of a file gathered into blocks of about a megabyte and written a block at a
// time; after each block the progress is set from the items done over all items and
// events are handled. A failed write is kept: later writes are not tried.
class BlockWriter {
public:
    BlockWriter(FileReplacement& file, Progress& progress, std::size_t items);

    void Add(std::string_view text);
    void Add(const void* data, std::size_t size);
    // A number as text, in the shortest form that reads back as the same value.
    void AddNumber(float value);
    void AddNumber(unsigned long value);
    // Counts an item done; writes the block when it is full. False once a write failed.
    bool EndItem();
    // Writes what is gathered; false when this or an earlier write failed.
    bool Flush();

private:
    FileReplacement& file;
    Progress& progress;
    std::string bytes;
    std::size_t items;
    std::size_t done = 0;
    bool failed = false;
};
