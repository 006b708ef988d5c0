#pragma once

// The processors this process may run on.
class Processors {
public:
    static int Available();
    // How many threads to give work that parts well: half of the processors, as the
    // program and the other reads keep some busy, up to most; one on two processors or
    // fewer.
    static int ForParts(int most);
};
