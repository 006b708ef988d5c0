#include "ThreadRoom.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <malloc.h>
#include <pthread.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

long ReadNumber(const std::string& path) {
    std::ifstream file(path);
    std::string text;
    long number = -1;
    if (file >> text)
        std::from_chars(text.data(), text.data() + text.size(), number);
    return number;
}

// The room under one cgroup's pids.max; unlimited without one ("max", or no controller).
long RoomIn(const std::string& folder) {
    const long most = ReadNumber(folder + "/pids.max");
    const long current = ReadNumber(folder + "/pids.current");
    return most < 0 || current < 0 ? ThreadRoom::unlimited : std::max(most - current, 0L);
}

// The least room in folder and in every folder above it up to the hierarchy's mount point.
long RoomUpFrom(std::string folder, const std::string& top) {
    long room = RoomIn(folder);
    while (folder.size() > top.size() && folder.rfind('/') != std::string::npos) {
        folder.erase(folder.rfind('/'));
        room = std::min(room, RoomIn(folder));
    }
    return room;
}

// Where a cgroup hierarchy is mounted: "cgroup2", or "cgroup" with the pids controller.
// A mount whose root is below the hierarchy's (in a container) shows the cgroup's path
// from that root on.
long RoomInHierarchy(bool unified, const std::string& path) {
    std::ifstream mounts("/proc/self/mountinfo");
    std::string line;
    while (std::getline(mounts, line)) {
        std::istringstream fields(line);
        std::string id, parent, device, root, point, field;
        fields >> id >> parent >> device >> root >> point;
        while (fields >> field && field != "-") {
        }
        std::string type, source, options;
        fields >> type >> source >> options;
        const bool pids = ("," + options + ",").find(",pids,") != std::string::npos;
        if ((unified ? type == "cgroup2" : type == "cgroup" && pids) && path.starts_with(root)) {
            const std::string below = root == "/" ? path : path.substr(root.size());
            return RoomUpFrom(point + (below == "/" ? "" : below), point);
        }
    }
    return ThreadRoom::unlimited;
}

// The least room under the pids limits of every hierarchy this process is in.
long RoomUnderGroups() {
    std::ifstream groups("/proc/self/cgroup");
    std::string line;
    long room = ThreadRoom::unlimited;
    while (std::getline(groups, line)) {
        const std::size_t first = line.find(':');
        const std::size_t second = line.find(':', first + 1);
        if (first == std::string::npos || second == std::string::npos)
            continue;
        const std::string controllers = "," + line.substr(first + 1, second - first - 1) + ",";
        const bool unified = line.compare(0, first, "0") == 0 && controllers == ",,";
        if (unified || controllers.find(",pids,") != std::string::npos)
            room = std::min(room, RoomInHierarchy(unified, line.substr(second + 1)));
    }
    return room;
}

// The threads of the processes whose real user is this process's.
long UserThreads() {
    DIR* processes = opendir("/proc");
    if (processes == nullptr)
        return 0;
    long threads = 0;
    while (const dirent* entry = readdir(processes)) {
        std::ifstream status(std::string("/proc/") + entry->d_name + "/status");
        std::string line;
        bool mine = false;
        while (std::getline(status, line)) {
            if (line.starts_with("Uid:"))
                mine = std::atol(line.c_str() + 4) == static_cast<long>(getuid());
            else if (mine && line.starts_with("Threads:"))
                threads += std::atol(line.c_str() + 8);
        }
    }
    closedir(processes);
    return threads;
}

// The room under RLIMIT_NPROC, which the kernel does not hold root to.
long RoomUnderUserLimit() {
    rlimit limit{};
    if (getuid() == 0 || getrlimit(RLIMIT_NPROC, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return ThreadRoom::unlimited;
    return std::max(static_cast<long>(limit.rlim_cur) - UserThreads(), 0L);
}

}  // namespace

int ThreadRoom::Left() {
    return static_cast<int>(std::min({RoomUnderGroups(), RoomUnderUserLimit(), static_cast<long>(unlimited)}));
}

ThreadRoom::ThreadRoom(int left, int own, int processors) : pool(processors), tight(left < own + 2) {
    if (left == unlimited)
        return;
    if (tight)
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    // llvmpipe starts as many threads for compute shaders beside the rasterizer's; those
    // it does without when they cannot be started.
    const int room = left - own - 1 - (tight ? 0 : 1);
    int rasterizer = std::clamp(room / 2, 0, processors);
    if (const char* set = std::getenv("LP_NUM_THREADS"); set != nullptr)
        rasterizer = std::max(std::atoi(set), 0);
    else
        setenv("LP_NUM_THREADS", std::to_string(rasterizer).c_str(), 1);
    pool = std::clamp(room - 2 * rasterizer + 1, 1, processors);
}

bool ThreadRoom::FitAddressSpace() {
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return false;
    constexpr rlim_t arenaBytes = 64 << 20;
    mallopt(M_ARENA_MAX, static_cast<int>(std::max<rlim_t>(limit.rlim_cur / 8 / arenaBytes, 1)));
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, 2 << 20);
    pthread_setattr_default_np(&attributes);
    pthread_attr_destroy(&attributes);
    return true;
}
