#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What every fuzz target needs around the code under test: a QApplication on the
// offscreen platform (the readers show a progress window and message boxes), a folder
// that each input is written into as a file, and the closing of every message box that
// comes up, with its text kept, so that no input leaves the run waiting on a box.
class FuzzHost {
public:
    static void Start(int* argc, char*** argv);
    // Writes the bytes into name in this process's folder and returns the file's path.
    static std::string WriteFile(const std::string& name, const std::uint8_t* data, std::size_t size);
    // The same, the file then made to claim a terabyte: the rest is a hole. Writes beside
    // it, named "held-" + name, a file without the hole: the bytes the sparse one holds
    // (the file system keeps the zeros up to the end of its last block). Returns the paths.
    struct SparseFile {
        std::string path;
        std::string heldPath;
    };
    static SparseFile WriteSparseFile(const std::string& name, const std::uint8_t* data, std::size_t size);
    // The bytes (one or more) with a hole of 8 KB to a megabyte inside, where the first half
    // of them ends, and beside it, "held-" + name, a file of the bytes before the hole as
    // the file system holds them (the zeros to the end of the block they end in).
    static SparseFile WriteHoledFile(const std::string& name, const std::uint8_t* data, std::size_t size);
    // A new folder in memory (/dev/shm where there is one), named after name and
    // removed when the process ends, for targets whose files are synced to their disk as
    // they are written; its path ends in '/'.
    static std::string MemoryFolder(const std::string& name);
    // The names in the folder, sorted.
    static std::vector<std::string> Entries(const std::string& folder);
    // The texts of the boxes closed since the last call.
    static std::vector<std::string> TakeMessages();
    // A broken expectation is a finding: it is told and the process aborts.
    static void Expect(bool condition, const std::string& what);
    // Whether the image file (its bytes given too) tells a size of at most about 4 million
    // pixels, or none: decoding and uploading one of 16 million pixels takes close to a
    // gigabyte under the sanitizers, and more by design for larger ones, more than a
    // fuzzing run may take.
    static bool ImageWithinBudget(const std::string& path, const std::uint8_t* data, std::size_t size);
    static bool ImageWithinBudget(int width, int height);
};
