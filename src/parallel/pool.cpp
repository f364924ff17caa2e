#include "parallel/pool.h"

Searcher game_searcher;
Searcher searcher_pool[POOL_SIZE];
