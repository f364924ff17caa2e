#include "parallel/pool.h"

Searcher searcher_pool[POOL_SIZE];

Searcher* take_pool_searcher() {
    // The root Searcher is never anybody's helper, in use or not.
    for (int i = 1; i < POOL_SIZE; ++i) {
        Searcher& s = searcher_pool[i];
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
