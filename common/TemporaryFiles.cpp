#include "TemporaryFiles.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "SignalBlock.h"

namespace {

// An export stages a handful of files at once: the model, its material library, its
// texture and the files they replace.
constexpr int slotCount = 32;

struct Slot {
    volatile sig_atomic_t used = 0;
    char path[PATH_MAX] = {};
};

Slot slots[slotCount];

void RemoveAndEnd(int signal) {
    for (Slot& slot : slots)
        if (slot.used != 0)
            unlink(slot.path);
    std::signal(signal, SIG_DFL);
    raise(signal);
}

void InstallHandlers() {
    static const bool installed = [] {
        struct sigaction action = {};
        action.sa_handler = RemoveAndEnd;
        action.sa_mask = SignalBlock::Termination();
        for (const int signal : SignalBlock::terminationSignals) {
            struct sigaction previous = {};
            if (sigaction(signal, nullptr, &previous) == 0 && (previous.sa_flags & SA_SIGINFO) == 0 &&
                previous.sa_handler == SIG_DFL)
                sigaction(signal, &action, nullptr);
        }
        return true;
    }();
    (void)installed;
}

bool Keep(const std::string& path) {
    for (Slot& slot : slots) {
        if (slot.used == 0 && path.size() < sizeof slot.path) {
            std::memcpy(slot.path, path.c_str(), path.size() + 1);
            slot.used = 1;
            return true;
        }
    }
    errno = ENFILE;
    return false;
}

}  // namespace

// Signals are held back from making the file to keeping its name, so that none is
// left behind unnamed.
int TemporaryFiles::Make(std::string& pattern) {
    InstallHandlers();
    const SignalBlock block;
    const int descriptor = mkostemp(pattern.data(), O_CLOEXEC);
    if (descriptor < 0)
        return -1;
    // mkstemp makes the file for its owner only.
    const mode_t mask = umask(0);
    umask(mask);
    if (fchmod(descriptor, 0666 & ~mask) == 0 && Keep(pattern))
        return descriptor;
    const int error = errno;
    close(descriptor);
    unlink(pattern.c_str());
    errno = error;
    return -1;
}

void TemporaryFiles::Forget(const std::string& path) {
    const SignalBlock block;
    for (Slot& slot : slots)
        if (slot.used != 0 && path == slot.path)
            slot.used = 0;
}
