/*
 * Keeps one flag per thread, which starts false and is never cleared.
 */
#include "QuietRefusal.h"

thread_local bool QuietRefusal::set = false;

void QuietRefusal::Set() {
    set = true;
}

bool QuietRefusal::IsSet() {
    return set;
}
