/*
 * Runs a program in a forked child under ptrace and measures it. The child stops itself before
 * execv, which gives the parent time to set the trace options; the parent then resumes it at every
 * stop until it ends. The standard error is read back from its file only after that, when it is
 * complete.
 */
#include "TracedRun.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ScratchFolder.h"

namespace {

// VmPeak is given in kB, hence the factor 1024; stoull skips the blanks after the 7 characters of
// the label. Gives 0 when the line is not there.
std::uint64_t AddressSpacePeak(pid_t process) {
    const std::string status = ReadFile("/proc/" + std::to_string(process) + "/status");
    const std::size_t at = status.find("VmPeak:");
    return at == std::string::npos ? 0 : std::stoull(status.substr(at + 7)) * 1024;
}

[[noreturn]] void Exec(const std::vector<std::string>& command, const std::string& errPath, rlim_t addressSpace) {
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(err, 2);
    ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
    raise(SIGSTOP);
    // Set only now, so that the limit holds for the program about to run and not for the parent.
    const rlimit limit{addressSpace, addressSpace};
    setrlimit(RLIMIT_AS, &limit);
    std::vector<char*> arguments;
    for (const std::string& argument : command)
        arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    execv(arguments[0], arguments.data());
    // Reached only when execv fails. _exit skips the exit handlers and static destructors copied
    // from the parent by the fork.
    _exit(127);
}

}  // namespace

TracedRun TracedRun::Of(const std::vector<std::string>& command, const std::string& errPath, rlim_t addressSpace) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0)
        Exec(command, errPath, addressSpace);
    TracedRun run;
    run.WaitForExit(child);
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.err = ReadFile(errPath);
    return run;
}

// Passes on the signals the child gets, and takes its peak address space at the stop
// before its exit.
void TracedRun::WaitForExit(int child) {
    int status = 0;
    waitpid(child, &status, 0);  // the child's own stop, before it runs the program
    ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL);
    ptrace(PTRACE_CONT, child, nullptr, 0);
    rusage usage{};
    while (wait4(child, &status, 0, &usage) == child && WIFSTOPPED(status)) {
        int signal = WSTOPSIG(status);
        // An exit event stop carries SIGTRAP in the low byte and the event number above it; the
        // process still has its memory then, so its status can be read.
        if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8)))
            addressSpacePeakBytes = AddressSpacePeak(child);
        // These two stops are not passed on; another signal, such as SIGSEGV, is delivered and
        // takes its usual effect.
        if (signal == SIGTRAP || signal == SIGSTOP)
            signal = 0;
        ptrace(PTRACE_CONT, child, nullptr, signal);
    }
    this->status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Linux gives ru_maxrss in kilobytes; the usage is that of the last wait, which reported the
    // child's end.
    residentPeakBytes = std::uint64_t(usage.ru_maxrss) * 1024;
}
