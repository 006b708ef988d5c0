/*
 * Splits a byte range of a text file evenly, blind to its contents, and makes two threaded passes
 * over the parts. Count finds each part's first line and number of lines; Read then adds the
 * counts up in file order, which gives ReadLines disjoint ranges of records to fill without a
 * lock. Each worker opens the file itself and reports failure through Part::read, since file and
 * memory errors end inside it.
 */
#include "PlaneLineReader.h"

#include <algorithm>
#include <new>

#include "FileError.h"
#include "FstShape.h"
#include "LineFile.h"
#include "Processors.h"
#include "ShapeAllocator.h"

int PlaneLineReader::PartsFor(off_t bytes, off_t smallest) {
    // Rounds down to whole parts of smallest bytes but never to none: 3.5 MB gives at most 3
    // parts, 10 bytes give 1.
    return static_cast<int>(std::min<off_t>(Processors::ForParts(), std::max<off_t>(bytes / smallest, 1)));
}

bool PlaneLineReader::Read(const std::string& path, off_t first, off_t size, int count, int parts,
                           PlaneTexCoords* records, const std::atomic<bool>& stop) {
    parts = std::max(parts, 1);
    std::vector<Part> split(static_cast<std::size_t>(parts));
    const off_t bytes = std::max<off_t>(size - first, 0);
    for (std::size_t j = 0; j < split.size(); ++j) {
        // Multiplying before dividing makes each end the next begin and the last end size: offsets
        // 50 to 150 in 3 parts give 50, 83, 116, 150.
        split[j].begin = first + bytes * static_cast<off_t>(j) / static_cast<off_t>(split.size());
        split[j].end = first + bytes * static_cast<off_t>(j + 1) / static_cast<off_t>(split.size());
    }
    split[0].startsLine = true;
    Processors::Run(parts, [&](int j) { Count(path, split[j], stop); });
    int index = 0;
    for (Part& part : split) {
        if (!part.read)
            return false;
        part.index = index;
        // Compared by subtraction so that the sum cannot overflow; with count 10, index 7 and 5
        // lines, later parts start at 10 and read nothing.
        index = part.lines > count - index ? count : index + part.lines;
    }
    Processors::Run(parts, [&](int j) { ReadLines(path, split[j], count, records, stop); });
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
} catch (const FileError&) {
} catch (const std::bad_alloc&) {
}

void PlaneLineReader::ReadLines(const std::string& path, Part& part, int count, PlaneTexCoords* records,
                                const std::atomic<bool>& stop) try {
    // Cleared again, or the success of Count would pass for that of this pass.
    part.read = false;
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
    part.read = true;
} catch (const FileError&) {
} catch (const std::bad_alloc&) {
}
