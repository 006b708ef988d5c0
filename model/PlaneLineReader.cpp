#include "PlaneLineReader.h"

#include <algorithm>
#include <string_view>
#include <system_error>
#include <thread>

#include "FstShape.h"
#include "LineFile.h"
#include "Processors.h"

int PlaneLineReader::PartsFor(off_t bytes) {
    constexpr off_t smallest = 1 << 20;
    constexpr int most = 4;
    return static_cast<int>(std::min<off_t>(Processors::ForParts(most), std::max<off_t>(bytes / smallest, 1)));
}

bool PlaneLineReader::Read(const std::string& path, off_t first, off_t size, int count, int parts,
                           PlaneTexCoords* records, const std::atomic<bool>& stop) {
    std::vector<Part> split(static_cast<std::size_t>(std::max(parts, 1)));
    const off_t bytes = std::max<off_t>(size - first, 0);
    for (std::size_t j = 0; j < split.size(); ++j) {
        split[j].begin = first + bytes * static_cast<off_t>(j) / static_cast<off_t>(split.size());
        split[j].end = first + bytes * static_cast<off_t>(j + 1) / static_cast<off_t>(split.size());
    }
    split[0].startsLine = true;
    RunParts(split, [&](Part& part) { Count(path, part, stop); });
    int index = 0;
    for (Part& part : split) {
        if (!part.read)
            return false;
        part.index = index;
        index = part.lines > count - index ? count : index + part.lines;
    }
    RunParts(split, [&](Part& part) { ReadLines(path, part, count, records, stop, part.read); });
    return std::all_of(split.begin(), split.end(), [](const Part& part) { return part.read; }) && !stop;
}

// A part after the first starts at the first line that begins in it: past the line end at
// or after the byte before it.
void PlaneLineReader::Count(const std::string& path, Part& part, const std::atomic<bool>& stop) try {
    LineFile file;
    part.read = false;
    if (!file.Open(path) || !file.Seek(part.startsLine ? part.begin : part.begin - 1))
        return;
    if (!part.startsLine)
        file.SkipLine();
    part.firstLine = file.Offset();
    part.lines = 0;
    for (off_t at = part.firstLine; at < part.end && !stop; ++part.lines) {
        file.SkipLine();
        const off_t next = file.Offset();
        if (next == at)
            break;  // the file ended before the part
        at = next;
    }
    part.read = !stop;
} catch (...) {
}

void PlaneLineReader::ReadLines(const std::string& path, const Part& part, int count, PlaneTexCoords* records,
                                const std::atomic<bool>& stop, bool& read) try {
    read = false;
    LineFile file;
    if (!file.Open(path) || !file.Seek(part.firstLine))
        return;
    std::string storage;
    const int last = std::min(part.index + part.lines, count);
    for (int i = part.index; i < last; ++i) {
        if (stop)
            return;
        records[i] = FstShape::ReadTexCoordLine(file.ReadLine(storage));
    }
    read = true;
} catch (...) {
}

// The first part on this thread, the others on threads of their own, or on this one too
// when no thread can be had.
template <class Work>
void PlaneLineReader::RunParts(std::vector<Part>& parts, Work work) {
    std::vector<std::thread> threads;
    for (std::size_t j = 1; j < parts.size(); ++j) {
        try {
            threads.emplace_back(work, std::ref(parts[j]));
        } catch (const std::system_error&) {
            work(parts[j]);
        }
    }
    work(parts[0]);
    for (std::thread& thread : threads)
        thread.join();
}
