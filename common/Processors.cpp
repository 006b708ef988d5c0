#include "Processors.h"

#include <algorithm>
#include <malloc.h>
#include <new>
#include <sched.h>
#include <system_error>
#include <thread>
#include <vector>

#include "QuietRefusal.h"

int Processors::Available() {
    cpu_set_t processors;
    if (sched_getaffinity(0, sizeof processors, &processors) != 0)
        return 1;
    return std::max(CPU_COUNT(&processors), 1);
}

int Processors::ForParts() {
    constexpr int most = 8;
    const int available = Available();
    return available == 1 ? 1 : std::clamp(available / 2, 2, most);
}

void Processors::Run(int parts, const std::function<void(int)>& work) {
    // A thread that cannot be started (no thread left, or no memory for its state) leaves
    // its part to this one.
    std::vector<std::jthread> threads;
    threads.reserve(static_cast<std::size_t>(std::max(parts - 1, 0)));
    const auto quietly = [&work](int k) {
        QuietRefusal::Set();
        work(k);
    };
    for (int k = 1; k < parts; ++k) {
        try {
            threads.emplace_back(quietly, k);
        } catch (const std::system_error&) {
            work(k);
        } catch (const std::bad_alloc&) {
            work(k);
        }
    }
    work(0);
}

void Processors::ShareMallocArenas() {
    // Two readers, the shape's and the .tx file's, each with its parts.
    mallopt(M_ARENA_MAX, 2 * ForParts() + 1);
}
