#include "HangReport.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int reportSeconds = 20;  // before the timeout, time enough for gdb to read the stacks

// The shell's command, its arguments and its environment, made before the timer fires: the
// handler only starts it.
const char* const shell = "/bin/sh";
const char* const script =
    "{ echo; echo \"The test has run for $1 seconds; the stacks of its threads and of the processes it started:\"; "
    "  for p in $0 $(cat /proc/$0/task/*/children); do "
    "    echo \"== process $p: $(tr '\\0' ' ' < /proc/$p/cmdline)\"; "
    "    gdb -batch -nx -p $p -ex 'thread apply all bt' 2>&1; "
    "  done; } >&2";
std::string pidText;
std::string elapsedText;
const char* arguments[6];  // sh -c script $0 $1
char* const environment[] = {const_cast<char*>("PATH=/usr/bin:/bin"), nullptr};

// Only calls that are safe in a signal handler. The fork is the system's own, without the
// handlers that the C library and the sanitizers run around fork(): the thread that the
// signal interrupted may hold their locks.
void Report(int) {
    const pid_t child = static_cast<pid_t>(syscall(SYS_fork));
    if (child == 0) {
        execve(shell, const_cast<char* const*>(arguments), environment);
        _exit(127);
    }
    if (child > 0)
        waitpid(child, nullptr, 0);
}

bool HasGdb() {
    return access("/usr/bin/gdb", X_OK) == 0 || access("/bin/gdb", X_OK) == 0;
}

}  // namespace

void HangReport::Arm() {
    const char* timeout = std::getenv("VANTIRO_TEST_TIMEOUT");
    const int seconds = timeout == nullptr ? 0 : std::atoi(timeout);
    if (seconds <= reportSeconds || !HasGdb())
        return;
    pidText = std::to_string(getpid());
    elapsedText = std::to_string(seconds - reportSeconds);
    arguments[0] = shell;
    arguments[1] = "-c";
    arguments[2] = script;
    arguments[3] = pidText.c_str();
    arguments[4] = elapsedText.c_str();
    arguments[5] = nullptr;
    // gdb runs as a child of this process, which a restricted ptrace (Yama) allows only
    // when the process says so.
    prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY);
    // A real-time signal of a timer of its own: the signals that tests send and handle,
    // and their handlers, stay as they are.
    const int signal = SIGRTMIN + 8;
    struct sigaction action = {};
    action.sa_handler = Report;
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, nullptr);
    sigevent event = {};
    event.sigev_notify = SIGEV_SIGNAL;
    event.sigev_signo = signal;
    timer_t timer;
    if (timer_create(CLOCK_MONOTONIC, &event, &timer) != 0)
        return;
    itimerspec when = {};
    when.it_value.tv_sec = seconds - reportSeconds;
    timer_settime(timer, 0, &when, nullptr);
}
