#include "book/position_table.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>

namespace {

// The index has at least twice as many slots as entries, so probe runs stay short.
bool index_slots(std::int64_t capacity, std::uint64_t& slots) {
    slots = 1;
    while (slots < static_cast<std::uint64_t>(capacity) * 2) slots <<= 1;
    return slots <= SIZE_MAX / sizeof(std::uint32_t);
}

}  // namespace

bool allocate_table(PositionTable& t, std::int64_t capacity) {
    t = PositionTable{};
    if (capacity < 0 || capacity > 0xFFFFFFFELL) return false;
    if (static_cast<std::uint64_t>(capacity) > SIZE_MAX / sizeof(BookEntry)) return false;
    std::uint64_t slots = 0;
    if (!index_slots(capacity, slots)) return false;
    // Untouched until used: a generous size costs address space, not memory.
    t.entries = static_cast<BookEntry*>(
        std::malloc(static_cast<std::size_t>(capacity == 0 ? 1 : capacity) * sizeof(BookEntry)));
    t.index = static_cast<std::uint32_t*>(
        std::calloc(static_cast<std::size_t>(slots), sizeof(std::uint32_t)));
    if (t.entries == nullptr || t.index == nullptr) {
        release_table(t);
        return false;
    }
    t.capacity = capacity;
    t.index_mask = slots - 1;
    return true;
}

void release_table(PositionTable& t) {
    std::free(t.entries);
    std::free(t.index);
    t = PositionTable{};
}

BookEntry* find_or_add(PositionTable& t, std::uint64_t key) {
    // Keys are random bits already; the low ones spread well enough.
    std::uint64_t slot = key & t.index_mask;
    while (t.index[slot] != 0) {
        BookEntry& e = t.entries[t.index[slot] - 1];
        if (e.key == key) return &e;
        slot = (slot + 1) & t.index_mask;
    }
    if (t.count >= t.capacity) return nullptr;
    BookEntry& fresh = t.entries[t.count];
    fresh = BookEntry{};
    fresh.key = key;
    t.index[slot] = static_cast<std::uint32_t>(++t.count);
    return &fresh;
}

void sort_entries(PositionTable& t) {
    std::sort(t.entries, t.entries + t.count,
              [](const BookEntry& a, const BookEntry& b) { return a.key < b.key; });
}
