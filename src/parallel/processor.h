// Thread slots: each owns its Searcher reference, a state word and private hash tables.
#pragma once

#include <atomic>
#include <cstdint>

#include "board/searcher.h"

struct PawnHashEntry;
struct EvalHashEntry;

enum : std::uint32_t { STARTING = 0, PARKED = 1, IDLE = 2, WORKING = 3, STOPPED = 4, HANDED_BACK = 5 };

struct Processor {
    Searcher* searcher = nullptr;
    std::atomic<std::uint32_t> state{STOPPED};
    PawnHashEntry* pawn_hash = nullptr;
    EvalHashEntry* eval_hash = nullptr;
};

extern Processor processors[MAX_SLOTS];
extern int n_processors;
