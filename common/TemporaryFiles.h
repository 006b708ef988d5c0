#pragma once

#include <string>

// The temporary files of this process that a termination signal (see SignalBlock)
// removes before the process ends as that signal ends it. The names are kept in a fixed
// table that the signal handler reads without allocating. A signal that the process
// ignores or handles itself when it makes its first one is left as it is.
class TemporaryFiles {
public:
    // Makes a file of a unique name from pattern, whose last six characters, XXXXXX, are
    // replaced as mkstemp does, with the permissions a new file gets (0666 less the
    // umask), and keeps its name. Returns the file's descriptor, open for writing; -1,
    // with errno set, when it cannot be made.
    static int Make(std::string& pattern);
    // The file is no longer removed on a signal: it was renamed or removed.
    static void Forget(const std::string& path);
};
