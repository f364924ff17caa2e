// The evaluation's per-thread tables as a whole: the main thread's at start-up, clearing and
// resizing those of every thread at once. A thread's own are opened and closed through
// core/thread_tables.h.
#pragma once

#include <cstdint>

#include "core/thread_tables.h"

// The main thread's pawn and evaluation tables afresh, at the current sizes; false when out of
// memory.
[[nodiscard]] bool init_eval_tables();

// Zero-fills the pawn and evaluation tables of every thread (new game, cleared tables).
void clear_eval_tables();

// Resizes every thread's table to the entry count (0: keep the size). All threads' tables
// change or, when memory runs out, none does and the result is false.
[[nodiscard]] bool resize_eval_tables(std::uint32_t entries);
[[nodiscard]] bool resize_pawn_tables(std::uint32_t entries);
