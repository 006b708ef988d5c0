/*
 * Open-addressing hash table that numbers keys from 0 in order of first appearance; a collision
 * moves on to the next slot, wrapping at the end.
 */
#include "KeyTable.h"

KeyTable::KeyTable(int count) {
    // Sizes are powers of two at least twice count, so probing meets an empty slot; 9 keys get 32
    // slots and shift 59.
    std::size_t size = 16;
    for (shift = 60; size < 2 * static_cast<std::size_t>(count); --shift)
        size *= 2;
    slots.assign(size, Slot{});
}

// Slots hold key + 1, so that 0 marks an empty one.
int KeyTable::Add(std::int64_t key) {
    const std::size_t mask = slots.size() - 1;
    for (std::size_t at = Hash(key);; at = (at + 1) & mask) {
        if (slots[at].key == key + 1)
            return slots[at].number;
        if (slots[at].key == 0) {
            slots[at] = {key + 1, count};
            return count++;
        }
    }
}

int KeyTable::Count() const {
    return count;
}

std::size_t KeyTable::Hash(std::int64_t key) const {
    return static_cast<std::size_t>((static_cast<std::uint64_t>(key) * 0x9e3779b97f4a7c15u) >> shift);
}
