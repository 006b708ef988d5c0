#pragma once

#include <atomic>
#include <string>
#include <sys/types.h>
#include <vector>

#include "PlaneTexCoords.h"

// The plane lines of a .tx file read on several threads, each a part of the file: every
// part first counts the lines that start in it, then, the lines of the parts before it
// known, reads its own lines into their places. Record i gets the numbers of line i as
// FstShape::ReadTexCoordLine gives them; records past the file's last line stay as they
// are, as a line read past the end of a file is empty and gives zeros.
class PlaneLineReader {
public:
    // How many parts to read a region of that many bytes in here: as Processors::ForParts
    // gives, none smaller than smallest (a megabyte, below which threads cost more than
    // they save).
    static int PartsFor(off_t bytes, off_t smallest = 1 << 20);

    // The lines that start at or after first and before size: records[0 .. count) in
    // parts. False when the file cannot be read to the end or stop is set first; the
    // records are then incomplete.
    static bool Read(const std::string& path, off_t first, off_t size, int count, int parts,
                     PlaneTexCoords* records, const std::atomic<bool>& stop);

private:
    struct Part {
        off_t begin = 0;  // the part holds the lines that start in begin .. end
        off_t end = 0;
        bool startsLine = false;  // begin is where a line starts
        off_t firstLine = 0;
        int lines = 0;
        int index = 0;  // of its first line
        bool read = false;
    };

    static void Count(const std::string& path, Part& part, const std::atomic<bool>& stop);
    static void ReadLines(const std::string& path, Part& part, int count, PlaneTexCoords* records,
                          const std::atomic<bool>& stop);
};
