#pragma once

// How a block for what a file holds that cannot be had is refused on the calling thread:
// told to the user, and the program ends, on the thread of the windows; quietly, by
// std::bad_alloc, on a thread away from them, whose work then fails for the thread that
// takes it to tell.
class QuietRefusal {
public:
    // From then on, on the calling thread, refusals are quiet.
    static void Set();
    static bool IsSet();

private:
    static thread_local bool set;
};
