// The positions one side's moves reached while a book is built: a fixed number of entries,
// found by key through an open-addressing index.
#pragma once

#include <cstdint>

#include "book/book_entry.h"

struct PositionTable {
    BookEntry* entries = nullptr;    // filled from 0 up to count
    std::uint32_t* index = nullptr;  // slot -> entry number + 1, 0 for a free slot
    std::int64_t capacity = 0;
    std::int64_t count = 0;
    std::uint64_t index_mask = 0;
};

// Room for capacity entries; false when the memory cannot be had (nothing is kept then).
[[nodiscard]] bool allocate_table(PositionTable& t, std::int64_t capacity);
void release_table(PositionTable& t);

// The entry of key, appended fresh when new; nullptr when it is new and the table is full.
[[nodiscard]] BookEntry* find_or_add(PositionTable& t, std::uint64_t key);

// Entries in ascending key order, as the book file keeps them (the index is dropped).
void sort_entries(PositionTable& t);
