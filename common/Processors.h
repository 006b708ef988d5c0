#pragma once

#include <functional>

// The processors this process may run on, and work shared out among them.
class Processors {
public:
    static int Available();
    // How many threads to give work that parts well: half of the processors, as the
    // program and the other read keep the rest busy, but two on two or three processors
    // (the reads gain more by starting early than they lose by sharing), up to eight; one
    // on a single processor.
    static int ForParts();
    // Runs work(1) .. work(parts - 1) each on a thread of its own (on this one when no
    // thread can be had), work(0) on this thread meanwhile, and returns when all are done,
    // an exception of this thread's work included. The threads it starts refuse quietly
    // (QuietRefusal).
    static void Run(int parts, const std::function<void(int)>& work);
    // For a program's start, before any thread: malloc gives each thread that allocates an
    // arena of its own, up to eight per processor, each holding 64 MB of address space;
    // under an address-space limit (sandboxes, batch systems) the arenas of the renderer's
    // and the readers' threads took more than half of 2 GB. From then on the threads share
    // as many arenas as the readers have threads, and the main thread one.
    static void ShareMallocArenas();
};
