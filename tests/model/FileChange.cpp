/*
 * Lists what tests do to a file once it has been read ahead, each with whether that read may still
 * serve; a row leaves all as it is, changes the file or points the caller's path elsewhere.
 */
#include "FileChange.h"

#include <chrono>
#include <filesystem>

namespace fs = std::filesystem;

const FileChange FileChange::rows[5] = {
    {"Unchanged", [](const ScratchFolder&, std::string&, const std::string&) {}, true},
    {"AnotherPathWithTheSameBytes",
     [](const ScratchFolder& dir, std::string& path, const std::string& bytes) { path = dir.Write("copy", bytes); },
     false},
    {"ReplacedByAnotherFile",
     [](const ScratchFolder& dir, std::string& path, const std::string& bytes) {
         // Path and bytes stay the same; the file behind them is another.
         fs::rename(dir.Write("new", bytes), path);
     },
     false},
    {"ModifiedSince",
     [](const ScratchFolder&, std::string& path, const std::string&) {
         fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(1));
     },
     false},
    {"RemovedSince", [](const ScratchFolder&, std::string& path, const std::string&) { fs::remove(path); }, false},
};
