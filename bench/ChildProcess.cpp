/*
 * Starts a program through posix_spawnp and reaps it with wait4, the pid being all that links the
 * two calls.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

pid_t ChildProcess::Spawn(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    // The list must end in null; the pointers before it borrow from arguments.
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    // Follows the open, so stderr joins stdout in /dev/null.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

bool ChildProcess::WaitForExit(pid_t pid, double& peakMegabytes) {
    int status = 0;
    rusage usage{};
    const bool ended = wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    // Linux counts ru_maxrss in KiB: 2048 gives 2.0. A failed wait leaves 0.
    peakMegabytes = usage.ru_maxrss / 1024.0;
    return ended;
}
