#pragma once

#include <string>

// The temporary files of this process that a termination signal (SIGINT, SIGTERM,
// SIGHUP) removes before the process ends as that signal ends it. The names are kept in
// a fixed table that the signal handler reads without allocating.
class TemporaryFiles {
public:
    // Makes a file of a unique hidden name beside target, with the permissions a new
    // file gets, and keeps its name; empty, with errno set, when it cannot be made.
    static std::string Make(const std::string& target);
    // The file is no longer removed on a signal: it was renamed or removed.
    static void Forget(const std::string& path);
};
