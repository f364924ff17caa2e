// The pool of Searchers the search runs on.
#pragma once

#include "core/searcher.h"

inline constexpr int POOL_SIZE = 128;

extern Searcher searcher_pool[POOL_SIZE];  // searcher_pool[0] is the root Searcher

[[nodiscard]] inline Searcher& root_searcher() {
    return searcher_pool[0];
}

// The first free pool Searcher, marked in use; nullptr when all are taken. Under pool_lock.
[[nodiscard]] Searcher* take_pool_searcher();
// Pool Searchers not in use. Under pool_lock, or while no search runs.
[[nodiscard]] int free_pool_searchers();
