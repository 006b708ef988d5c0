/*
 * Holds the changes as data, so that a test can run once per row: each row pairs a function that
 * alters the file, or points path elsewhere, with whether a read ahead is still served afterwards.
 */
#include "FileChange.h"

#include <chrono>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

const FileChange FileChange::rows[6] = {
    {"Unchanged", [](const ScratchFolder&, std::string&, const std::string&) {}, true},
    {"AnotherPathWithTheSameBytes",
     [](const ScratchFolder& dir, std::string& path, const std::string& bytes) { path = dir.Write("copy", bytes); },
     false},
    {"ReplacedByAnotherFile",
     [](const ScratchFolder& dir, std::string& path, const std::string& bytes) {
         // The new file takes over the old path with the same bytes, so neither the path nor the
         // contents show the change.
         fs::rename(dir.Write("new", bytes), path);
     },
     false},
    {"ModifiedSince",
     [](const ScratchFolder&, std::string& path, const std::string&) {
         fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(1));
     },
     false},
    // As an editor may save: the same file, the same size, other bytes, and its
    // modification time put back; only the change time tells.
    {"RewrittenInPlaceWithItsTimePutBack",
     [](const ScratchFolder&, std::string& path, const std::string& bytes) {
         const fs::file_time_type modified = fs::last_write_time(path);
         // Opening for both in and out keeps the file from being truncated, and the temporary
         // stream closes at the end of the statement, so the write is done before the time is put
         // back.
         std::fstream(path, std::ios::in | std::ios::out | std::ios::binary) << std::string(bytes.size(), ' ');
         fs::last_write_time(path, modified);
     },
     false},
    {"RemovedSince", [](const ScratchFolder&, std::string& path, const std::string&) { fs::remove(path); }, false},
};
