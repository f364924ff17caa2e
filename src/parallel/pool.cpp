#include "parallel/pool.h"

Searcher game_searcher;
Searcher searcher_pool[POOL_SIZE];

Searcher* take_pool_searcher() {
    for (Searcher& s : searcher_pool) {
        if (s.in_use != 0) continue;
        s.in_use = 1;
        return &s;
    }
    return nullptr;
}

int free_pool_searchers() {
    int n = 0;
    for (const Searcher& s : searcher_pool) n += s.in_use == 0 ? 1 : 0;
    return n;
}
