#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Numbers for 64-bit keys in a flat table: a lookup there takes a fraction of the time of
// one in a node-based map, and the simplifier's passes look up millions.
class KeyTable {
public:
    // Room for count keys at most.
    explicit KeyTable(int count);

    // The number of key; a new key gets the next number.
    int Add(std::int64_t key);
    int Count() const;

private:
    struct Slot {
        std::int64_t key = 0;
        int number = 0;
    };

    // The top bits of the key times 2^64 over the golden ratio: every bit of the key
    // reaches them.
    std::size_t Hash(std::int64_t key) const;

    std::vector<Slot> slots;
    int shift = 60;
    int count = 0;
};
