#include "FileChange.h"

#include <chrono>
#include <filesystem>

namespace fs = std::filesystem;

const FileChange FileChange::rows[5] = {
    {"Unchanged", [](const ScratchDir&, std::string&, const std::string&) {}, true},
    {"AnotherPathWithTheSameBytes",
     [](const ScratchDir& dir, std::string& path, const std::string& bytes) { path = dir.Write("copy", bytes); },
     false},
    {"ReplacedByAnotherFile",
     [](const ScratchDir& dir, std::string& path, const std::string& bytes) {
         fs::rename(dir.Write("new", bytes), path);
     },
     false},
    {"ModifiedSince",
     [](const ScratchDir&, std::string& path, const std::string&) {
         fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(1));
     },
     false},
    {"RemovedSince", [](const ScratchDir&, std::string& path, const std::string&) { fs::remove(path); }, false},
};
