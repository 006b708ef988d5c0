#pragma once

// The threads that this process can still start, and Mesa's rasterizer threads sized to
// them: llvmpipe waits for each rasterizer thread it asked for, so one that cannot be
// started hangs every frame.
class ThreadRoom {
public:
    static constexpr int unlimited = 1 << 30;

    // The least room under the pids limits (pids.max less pids.current) of this process's
    // cgroups and those above them, of version 1 and 2, and, for a user other than root,
    // under RLIMIT_NPROC less the user's threads; unlimited when nothing bounds it.
    static int Left();
    // Shares out left, for a program's start, before any OpenGL context and any thread
    // but those counted in own (the program's own threads to come). Unless LP_NUM_THREADS
    // is set, Mesa's rasterizer gets half the room that own, Mesa's shader cache and one
    // thread of a pool leave (its compute threads take the other half), up to one a
    // processor (none: it draws on the calling thread); the pool gets the rest, at least
    // one thread (a pool starts one whatever its limit). Tight when left does not hold
    // own, the cache and that thread: the shader cache is then done without
    // (MESA_SHADER_CACHE_DISABLE, unless set). With no bound on threads nothing is set.
    ThreadRoom(int left, int own, int processors);
    // For a program's start, before any thread, under a limit of address space (ulimit
    // -v): each malloc arena of a thread holds 64 MB of it and each stack RLIMIT_STACK's
    // 8 MB, so that with a model of a gigabyte in memory Qt's threads could not start.
    // Threads then get stacks of 2 MB, and share arenas that hold at most an eighth of the
    // limit. Returns whether there is such a limit.
    static bool FitAddressSpace();

    int pool;
    bool tight;
};
