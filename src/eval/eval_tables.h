// The evaluation's per-slot tables as a whole: start-up, slot start and stop, clearing and
// resizing every active slot at once.
#pragma once

#include <cstdint>

struct Processor;

// Slot 0's pawn and evaluation tables at the default sizes; false when out of memory.
[[nodiscard]] bool init_eval_tables();

// A slot being started gets tables of the current sizes; false (and no tables) when out of
// memory, in which case the slot must not search.
[[nodiscard]] bool alloc_slot_tables(Processor& slot);
// A slot being stopped gives its tables back.
void release_slot_tables(Processor& slot);

// Zero-fills the pawn and evaluation tables of every active slot (new game, cleared tables).
void clear_eval_tables();

// Resize every active slot's table to the entry count (0: keep the size). All slots change or,
// when memory runs out, none does and the result is false.
[[nodiscard]] bool resize_eval_tables(std::uint32_t entries);
[[nodiscard]] bool resize_pawn_tables(std::uint32_t entries);
